// SPDX-License-Identifier: MIT
// The component of a case: recomputation, input check, unit switches, orientation and its tree node.
#include "TBauteil_LSR.h"

#include "LayerSources.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "TInfo.h"
#include "TextTranslation.h"
#include "UnitSystem.h"
#include "WarningList.h"

#include <QFileInfo>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int32_t kQuantityTemperature = 14;
constexpr int32_t kQuantityAngle = 43;

const std::array<OrientationEntry, OrientationCount> kOrientations { {
    { "South", 0 },
    { "South-East", -45 },
    { "South-West", 45 },
    { "East", -90 },
    { "West", 90 },
    { "North-East", -135 },
    { "North-West", 135 },
    { "North", 180 },
    { "Horizontal", 0 },
} };

const char* const kPageCaptions[4]
    = { "Assembly/Monitor Positions", "Orientation", "Surface Transfer Coeff.", "Initial Conditions" };

bool Parse(const TLS_Typ& record, int field, double& value, double minimum, double maximum)
{
    return qstr::ParseFloatRange(record.GetString(field), value, minimum, maximum);
}

// Reports a blocking problem of the input check.
bool Fail(const QString& message)
{
    MessageInfo().SetMessage(31, message, true);
    return false;
}

} // namespace

const OrientationEntry& Orientation(int index)
{
    return kOrientations[size_t(index >= 0 && index < OrientationCount ? index : 0)];
}

QString OrientationText(const TBauteil_LSR& component)
{
    return TranslateText(Orientation(component.GetSmallInt(TBauteil_LS::fOrientationID)).name)
        + QStringLiteral(" / ") + component.GetString(TBauteil_LS::fInclination) + QLatin1Char(' ')
        + QuantityUnitText(kQuantityAngle);
}

void UpdateComponent(TBauteil_LSR& c)
{
    c.ExteriorCoating = c.InteriorCoating = false;
    const int count = c.Layers.Count();
    double sum = 0;
    bool allValid = true;
    for (int i = 0; i < count; ++i) {
        TSchicht& layer = *c.Layer(i);
        if (layer.CheckThickness())
            sum += layer.ThicknessValue;
        else
            allValid = false;
    }
    // Without any valid thickness the component is taken as 1 thick; invalid layers get an even share.
    if (sum == 0)
        sum = 1.0;
    c.TotalThickness = 0;
    for (int i = 0; i < count; ++i) {
        TSchicht& layer = *c.Layer(i);
        if (!layer.ThicknessValid)
            layer.ThicknessValue = sum / count;
        c.TotalThickness += layer.ThicknessValue;
    }
    c.GridValid = false;
    if (allValid) {
        QString ignored;
        GenerateGrid(c, ignored);
    }
    c.Surface.PrepareCalcData(c.GetString(TBauteil_LS::fInclination));
    const auto& values = c.Surface.SurfaceValues;
    c.ExteriorCoating = values[1].valid && values[1].value > 0;
    c.InteriorCoating = values[6].valid && values[6].value > 0;
    MarkGridElements(c);
}

void PrepareLayerMaterials(TBauteil_LSR& component)
{
    const bool moisture = CurrentCaseMoistureTransport();
    for (int i = 0; i < component.Layers.Count(); ++i) {
        TDB_Material& m = component.Layer(i)->Material;
        m.GenerateFunctions();
        m.Validate(false, false, !moisture);
    }
}

bool TBauteil_LSR::CheckInputs()
{
    // 1. Layers: thickness, initial water content, material.
    TotalThickness = 0;
    const bool withWaterContent = GetSmallInt(fInitialRHID) == 1;
    for (int i = 0; i < Layers.Count(); ++i) {
        TSchicht& layer = *Layer(i);
        if (!layer.CheckLayer(withWaterContent))
            return Fail(layer.ErrorText);
        TotalThickness += layer.ThicknessValue;
    }

    // 2. Grid and sources. A source error is reported with the stop flag like any other, so that no run
    // starts on the source data of an earlier check; the check still goes on and fills its members.
    // A grid that could not be defined blocks the run with its message: the element lists would
    // otherwise be those of an earlier generation, or none.
    bool ok = true;
    QString gridError;
    const bool gridOk = GenerateGrid(*this, gridError);
    MarkGridElements(*this);
    if (!gridOk)
        return Fail(gridError);
    QString sourceError;
    BuildSourceData(Layers, true, sourceError);
    if (!sourceError.isEmpty()) {
        if (TSchicht* last = Layer(Layers.Count() - 1))
            last->ErrorText = sourceError;
        ok = Fail(sourceError);
    }

    // 3. Orientation.
    Azimuth = Orientation(GetSmallInt(fOrientationID)).azimuthDegrees * std::numbers::pi / 180.0;

    // 4. Inclination.
    double degrees = 0;
    if (!Parse(*this, fInclination, degrees, 0, 90))
        return Fail(TranslateText("Invalid input for Inclination."));
    Inclination = degrees * std::numbers::pi / 180.0;
    SinInclination = std::sin(Inclination);
    CosInclination = std::cos(Inclination);
    const double cosHalf = std::cos(Inclination / 2);
    CosHalfInclinationSquared = cosHalf * cosHalf;

    // 5. Rain load.
    if (GetBoolean(fIsASHRAE160)) {
        RainCoefficient1 = 0;
        double exposure = 0, deposition = 0;
        if (!Parse(*this, fRainExposureFactor, exposure, 0, 1e30))
            return Fail(TranslateText("invalid input") + QStringLiteral(" (")
                + TranslateText("rain exposure factor") + QLatin1Char(')'));
        RainCoefficient2 = 0.2 * exposure;
        if (!Parse(*this, fRainDepositionFactor, deposition, 0, 1e30))
            return Fail(TranslateText("invalid input") + QStringLiteral(" (")
                + TranslateText("rain deposition factor") + QLatin1Char(')'));
        RainCoefficient2 *= deposition;
        if (Inclination + 1e-6 < std::numbers::pi / 2)
            AddWarning(TranslateText("Orientation/Inclination/Height") + QStringLiteral(": ")
                + TranslateText(
                    "Driving rain according to ASHRAE not validated for inclined constructions."));
    } else {
        if (!Parse(*this, fR1, RainCoefficient1, 0, 1e30))
            return Fail(TranslateText("Invalid input (coefficient R1)."));
        if (!Parse(*this, fR2, RainCoefficient2, 0, 1e30))
            return Fail(TranslateText("Invalid input (coefficient R2)."));
    }

    // 6. Surfaces.
    QString surfaceMessage;
    if (!Surface.Validate(surfaceMessage, GetString(fInclination)))
        return Fail(surfaceMessage);

    // 7. Constant initial conditions.
    // The range is -100..100 °C whatever the unit system: in IP the text is in °F and converted first.
    if (GetSmallInt(fInitialTempID) == 0
        && (!Parse(*this, fInitialTemperature, InitialTemperature, -1e30, 1e30)
            || std::abs(CurrentToSI(kQuantityTemperature, InitialTemperature)) > 100))
        return Fail(TranslateText("Invalid input for Initial Temperature"));
    if (GetSmallInt(fInitialRHID) == 0 && !Parse(*this, fInitialRH, InitialRH, 0, 1))
        return Fail(TranslateText("Invalid input for Initial Moisture."));

    // 8. Initial conditions from files.
    auto missingFile = [&](int field) {
        return Fail(TranslateText("Initial Conditions") + QStringLiteral(": ")
            + TranslateFormat(QStringLiteral("File \"%s\" does not exist."), GetString(field)));
    };
    if (GetSmallInt(fInitialTempID) == 1 && !QFileInfo(GetString(fFileInitialTemp)).isFile())
        return missingFile(fFileInitialTemp);
    if (GetSmallInt(fInitialRHID) == 2 && !QFileInfo(GetString(fFileInitialRH)).isFile())
        return missingFile(fFileInitialRH);
    MarkGridElements(*this);
    return ok;
}

void TBauteil_LSR::ConvertUnits()
{
    ConvertFieldUnits(fInitialTemperature, kQuantityTemperature, 4);
    for (int i = 0; i < Layers.Count(); ++i)
        Layer(i)->ConvertUnits();
    Surface.ConvertUnits();
}

void TBauteil_LSR::SyncSurfaceUnits()
{
    Surface.SyncForm();
}

void InstallCurrentComponentSurfaceDefaults(TDBdata& lookups)
{
    InstallSurfaceTransferDefaults(lookups, []() -> TOberflacheUbergang_LSR* {
        TBauteil_LSR* component = CurrentProgramContext().currentComponent;
        return component ? &component->Surface : nullptr;
    });
}

void ConvertComponentsUnits(Tlista_TBauteilR& components)
{
    for (int i = 0; i < components.Count(); ++i)
        components.At(i)->ConvertUnits();
}

void SyncSurfaceUnitsAll(Tlista_TBauteilR& components)
{
    for (int i = 0; i < components.Count(); ++i)
        components.At(i)->SyncSurfaceUnits();
}

void TBauteil_LSR::BuildTreeNode(int nodeIndex, TreeNodeHandle parent)
{
    NodeIndex = nodeIndex;
    ApplicationShell& shell = Shell();
    Node = shell.AddChild(parent, QString(), 7, 7, this);
    NodeAction(1);
    for (const char* caption : kPageCaptions)
        shell.AddChild(Node, TranslateText(caption), 10, 10, nullptr);
}

void TBauteil_LSR::ShowInputPage()
{
    InputPage& editor = Shell().InputPageOf(InputPageKind::Component);
    // Shown already for this component: its sub-page changes only. Shown for another case's component, it
    // is bound to this one.
    if (editor.IsVisible() && editor.BoundRecord() == this)
        return;
    ProgramContext& context = CurrentProgramContext();
    if (context.currentInputPage)
        context.currentInputPage->Hide();
    editor.Bind(this);
    context.currentInputPage = &editor;
    ::ShowInputPage();
}

void TBauteil_LSR::NodeAction(int actionCode)
{
    ApplicationShell& shell = Shell();
    switch (actionCode) {
    case ShowPageNodeAction: {
        ShowInputPage();
        const std::vector<TreeNodeHandle> children = shell.Children(Node);
        if (!children.empty())
            shell.SelectNode(children.front());
        shell.ClearProjectPopupMenu();
        return;
    }
    case 1: {
        const QString name = GetString(fName);
        shell.SetNodeCaption(Node,
            TranslateFormat(
                QStringLiteral("Component%s"), name.isEmpty() ? QString() : QStringLiteral(": ") + name));
        return;
    }
    case HelpNodeAction:
        CurrentProgramContext().helpContextId
            = shell.InputPageOf(InputPageKind::Component).ActivePageIndex() + 200;
        return;
    default:
        break;
    }
    if (actionCode >= SubPageNodeAction && actionCode <= SubPageNodeAction + 3) {
        const int page = actionCode - SubPageNodeAction;
        ShowInputPage();
        shell.InputPageOf(InputPageKind::Component).SetActivePageIndex(page);
        const std::vector<TreeNodeHandle> children = shell.Children(Node);
        if (size_t(page) < children.size())
            shell.SelectNode(children[size_t(page)]);
    }
}
