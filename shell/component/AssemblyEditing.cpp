// SPDX-License-Identifier: MIT
#include "AssemblyEditing.h"

#include "LayerThickness.h"
#include "NumericHelpers.h"
#include "NumericText.h"
#include "TBauteil_LS.h"
#include "TDB_BT.h"
#include "TDB_Material.h"
#include "TPQTable.h"
#include "TSchicht.h"
#include "TextTranslation.h"
#include "UnitSystem.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace assembly {

namespace {

    QString CapitaliseFirst(QString text)
    {
        // The empty test comes first because front() must not be called on an empty string. Only
        // the first letter changes, so "automatic (I)" becomes "Automatic (I)".
        if (!text.isEmpty() && text.front().isLower())
            text[0] = text.front().toUpper();
        return text;
    }

    QString Trimmed(double value, int width, int decimals)
    {
        return QString::fromStdString(FloatToTrimmedText(value, width, decimals, true, false));
    }

} // namespace

std::vector<QString> GridListItems()
{
    // The word is translated once and the suffixes are added outside the translation. The order of
    // the three items must match kManualGridPosition and kEnhancedGridPosition, because the list
    // index is what ApplyGridChoice receives.
    const QString automatic = TranslateText(QStringLiteral("automatic"));
    return { CapitaliseFirst(TranslateText(QStringLiteral("User Defined"))),
        CapitaliseFirst(automatic + QStringLiteral(" (I)")),
        CapitaliseFirst(automatic + QStringLiteral(" (II)")) };
}

int GridChoicePosition(const TBauteil_LS& component)
{
    // The automatic flag is tested first, so a set fEnhancedGridGenerator has no effect on the
    // answer for a manual grid.
    if (!component.GetBoolean(TBauteil_LS::fIsAutoGrid))
        return kManualGridPosition;
    if (component.GetBoolean(TBauteil_LS::fEnhancedGridGenerator))
        return kEnhancedGridPosition;
    // The plain automatic grid sits between the two named positions, at index 1.
    return kEnhancedGridPosition - 1;
}

bool ApplyGridChoice(TBauteil_LS& component, int position)
{
    // Both flags are written on each call, so none is left from an earlier choice: 0 stores
    // false/false, 1 stores true/false and 2 stores true/true, which GridChoicePosition maps back
    // to the same positions. A negative index, as a list without a selection reports, counts as
    // manual.
    const bool automatic = position > kManualGridPosition;
    component.SetBoolean(TBauteil_LS::fIsAutoGrid, automatic);
    component.SetBoolean(TBauteil_LS::fEnhancedGridGenerator, position == kEnhancedGridPosition);
    return automatic;
}

GridCountView SyncGridCount(const TBauteil_LS& component)
{
    static constexpr int kFixed[] = { 40, 70, 100 };
    GridCountView view;
    const int id = component.GetSmallInt(TBauteil_LS::fGridID);
    // Only 0 to 2 may index kFixed. Any other stored id, negative ones included, is shown as the
    // user-defined entry at position 3 with the component's own count, and the edit becomes
    // writable.
    if (id >= 0 && id <= 2) {
        view.position = id;
        view.countText = QString::number(kFixed[id]);
        view.readOnly = true;
    } else {
        view.position = 3;
        view.countText = QString::number(component.GetSmallInt(TBauteil_LS::fNumberOfGridElements));
        view.readOnly = false;
    }
    return view;
}

bool StoreUserGridCount(TBauteil_LS& component, const QString& text, QString& replacement)
{
    replacement.clear();
    // The programs' whole-number reader: no group separators ("1,500" is 1.5, no count of elements). Digits
    // beyond its 32 bits are a number above the limit all the same.
    const QString trimmed = text.trimmed();
    int32_t value = 0;
    // The full 32-bit range is accepted here so that the limit and the sign can be judged
    // separately below.
    if (!qstr::ParseIntRange(
            std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), trimmed, value)) {
        const QString digits = trimmed.startsWith(QLatin1Char('+')) ? trimmed.mid(1) : trimmed;
        // The emptiness test is needed because all_of is true for an empty range. "99999999999"
        // passes as digits only and is later cut to 1500, while "-99999999999", "12a" and a lone
        // "+" are refused without storing anything.
        if (digits.isEmpty()
            || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return false;
        value = std::numeric_limits<int32_t>::max();
    }
    // The limit is applied before the narrowing to 16 bits. What reaches the last cast lies
    // between 0 and 1500, so the cast cannot change the number; zero is stored like any other
    // count.
    if (value > kMaxUserGridElements) {
        replacement = QString::number(kMaxUserGridElements);
        component.SetSmallInt(TBauteil_LS::fNumberOfGridElements, int16_t(kMaxUserGridElements));
        return true;
    }
    // A negative count has no meaning for the grid and is not stored.
    if (value < 0)
        return false;
    component.SetSmallInt(TBauteil_LS::fNumberOfGridElements, static_cast<int16_t>(value));
    return true;
}

LayerButtons LayerButtonStates(bool hasComponent, int layerCount)
{
    if (!hasComponent)
        return {};
    LayerButtons b;
    // The last layer cannot be removed, in line with AssignConstruction, which also leaves a
    // component with at least one.
    b.remove = layerCount > 1;
    b.duplicate = layerCount < kLayerLimit;
    b.newLayer = layerCount < kLayerLimit;
    return b;
}

RowButtons SubdivisionButtonStates(
    bool hasComponent, bool manualGrid, bool monitorTable, int subdivisionCount, int monitorCount)
{
    if (!hasComponent)
        return {};
    // The monitor table is decided before the grid kind is looked at, since monitor rows can be
    // added and removed on an automatic grid too. The subdivision limit does not apply to them.
    if (monitorTable)
        return { true, monitorCount >= 1 };
    if (!manualGrid)
        return {};
    // With 9 rows no more can be added, and with a single row it cannot be removed, so a manual
    // grid keeps one row.
    return { subdivisionCount < kMaxSubdivisions, subdivisionCount >= 2 };
}

bool CopyGridButtonEnabled(bool hasComponent, bool tableMode, bool monitorTable, bool automaticGrid)
{
    // There is something to copy only while the subdivision table shows an automatic grid.
    return hasComponent && tableMode && !monitorTable && automaticGrid;
}

QString RowCaption(int layerNumber, int row)
{
    return QString::number(layerNumber) + u'.' + QString::number(row);
}

QString FormatDepth(double value)
{
    // The C locale fixes the decimal sign as a point, which the trimming below searches for. 0.015
    // is first "0.01500" and then "0.015"; 1 goes from "1.00000" through "1." to "1".
    QString text = QLocale::c().toString(value, 'f', 5);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A tiny negative depth such as -0.000001 rounds to "-0.00000" and is trimmed to "-0".
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text;
}

bool MoveLayer(TBauteil_LS& component, int from, int to)
{
    const int n = component.Layers.Count();
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return false;
    // The layer leaves the list before it is inserted, so `to` counts in the shortened list and is
    // the final index. Moving 0 to 2 in A, B, C gives B, C and then B, C, A; the largest allowed
    // `to` equals the shortened length and appends.
    std::unique_ptr<TLS_Typ> layer = component.Layers.Take(from);
    component.Layers.Insert(to, std::move(layer));
    return true;
}

bool ToggleMonitorPosition(TSchicht& layer, int elementIndex, double centreDepth)
{
    TunterteilungEl* element = layer.Elements.At(elementIndex);
    if (element == nullptr)
        return false;
    // The element's flag alone decides between removing and adding; the position list is not
    // consulted for that.
    const bool had = element->GetBoolean(TunterteilungEl::fHasMonitorPosition);
    bool added = false;
    if (had) {
        const QString id = QString::number(elementIndex + 1);
        // Running backwards keeps the indices still to be visited valid after a deletion.
        for (int i = layer.MonitorPositions.Count() - 1; i >= 0; --i) {
            const Tmonitorpos* m = layer.MonitorPositions.At(i);
            // A position belongs to the element when either its index or its one-based text
            // matches: for element index 2 that is ElementIndex 2 or the text "3".
            if (m->ElementIndex == elementIndex || m->GetString(Tmonitorpos::fElementID).trimmed() == id)
                layer.MonitorPositions.Delete(i);
        }
    } else {
        auto position = std::make_unique<Tmonitorpos>();
        const QString depth = FormatDepth(centreDepth);
        position->SetString(Tmonitorpos::fDepthInLayer, depth);
        position->SetString(Tmonitorpos::fRealDepthInLayer, depth);
        position->SetString(Tmonitorpos::fElementID, QString::number(elementIndex + 1));
        // The index counts from 0 and the id text from 1; both are set so that the next toggle
        // finds this position again.
        position->ElementIndex = elementIndex;
        layer.MonitorPositions.Add(std::move(position));
        added = true;
    }
    element->SetBoolean(TunterteilungEl::fHasMonitorPosition, !had);
    return added;
}

void CopyAutoGridToManual(TBauteil_LS& component)
{
    for (int i = 0; i < component.Layers.Count(); ++i) {
        TSchicht* layer = component.Layer(i);
        layer->AutoSubdivisions.CopyTo(layer->ManualSubdivisions);
        // The copied thicknesses are texts rounded for the table, and a manual grid must fill its layer
        // within 1e-7: the last run takes what the others' texts leave of the layer, so that the copy
        // runs unchanged.
        TkolUnterteilung_LS& runs = layer->ManualSubdivisions;
        double thickness = 0;
        // Without runs, or with a layer thickness that cannot be read, there is nothing to balance
        // and the plain copy stands.
        if (runs.Count() == 0 || !ParseLayerThickness(layer->GetString(TSchicht::fThickness), thickness))
            continue;
        double others = 0;
        bool read = true;
        // The last run is left out of the sum, and the first unreadable text ends the loop and
        // keeps the copied last run unchanged.
        for (int j = 0; j + 1 < runs.Count() && read; ++j) {
            double t = 0;
            read = qstr::ParseFloatRange(runs.At(j)->GetString(Tunterteilung::fThickness), t, 0, 1e10);
            others += t;
        }
        // For a layer of 0.1 with three runs shown as 0.03333, the first two make 0.06666 and the
        // last becomes 0.03334. A single run takes the whole layer. The remainder is written with
        // 9 decimals, fine enough for the 1e-7 limit, and only when it is positive.
        const double last = thickness - others;
        if (read && last > 0)
            runs.At(runs.Count() - 1)
                ->SetString(Tunterteilung::fThickness,
                    qstr::FloatToTrimmedText(last, 14, 9, true, SystemDecimalComma()));
    }
}

double AssignmentThickness(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0;
    double value = 0;
    // The 1 stands in for unreadable or out-of-range text such as "abc" or "7". Being nonzero, it
    // keeps AssignMaterial off the branch that writes the thickness without asking.
    if (!qstr::ParseFloatRange(text, value, 0, 5))
        return 1;
    return value;
}

void LoadLayerMaterial(TDB_Material& target, int number, const MaterialLoader& load)
{
    // Loaded into a record of its own: a load fills only what the database holds for the material, so
    // loading over the layer's record would leave values and tables of the material it replaces.
    TDB_Material loaded;
    load(loaded, number);
    // The layer keeps the name in the current language only.
    loaded.Language.ClearItems();
    loaded.KopiujNaP(target);
}

void AssignMaterial(TSchicht& layer, const MaterialRow& row, const MaterialLoader& load, const Question& ask)
{
    // The material is replaced before any thickness rule is applied, so it stays assigned even
    // when the question is answered with No.
    LoadLayerMaterial(layer.Material, row.number, load);

    const QString layerText = layer.GetString(TSchicht::fThickness);
    const double t = AssignmentThickness(layerText);
    if (!row.hasThickness)
        return;
    // The database value is brought into the current unit system, because it is compared with the
    // layer's text and shown beside it.
    const double d = IsIPUnits() ? ConvertFromSI(0, row.thicknessSI) : row.thicknessSI;
    const QString shown = Trimmed(d, 10, 5);
    // An empty text and a typed zero both arrive here as 0 and are filled without a question.
    if (t == 0) {
        layer.SetString(TSchicht::fThickness, LayerThicknessText(d, 5));
        return;
    }
    // The database thickness is compared as it is shown (5 decimals), so a value equal to the layer's
    // text does not ask.
    double shownValue = d;
    // With 0.0123456 in the database, the shown text is "0.01235", and a layer holding 0.01235
    // counts as equal. If the text could not be read back, the unrounded value would remain in
    // use.
    qstr::ParseFloatRange(shown, shownValue, -1e300, 1e300);
    // A database thickness that shows as zero never replaces an existing one. The tolerance is
    // absolute up to 1 and relative above it.
    if (shownValue == 0 || std::abs(shownValue - t) <= 1e-12 * std::max(1.0, std::abs(t)))
        return;
    const QString unit = PQUnitText(0, GetUnitSystem(), false);
    const QString question
        = TranslateFormat(QStringLiteral("Overwrite current thickness of Layer (%s) with %s?"),
            layerText.trimmed() + u' ' + unit, shown + u' ' + unit);
    if (ask(question))
        layer.SetString(TSchicht::fThickness, LayerThicknessText(d, 5));
}

void AssignConstruction(TBauteil_LS& component, const QString& name,
    const std::vector<ConstructionLayer>& layers, const MaterialLoader& load)
{
    component.Layers.ClearItems();
    component.SetString(TBauteil_LS::fName, name);
    int number = 1;
    for (const ConstructionLayer& row : layers) {
        // Layers are numbered from 1 in the order of the rows. Each is filled completely before
        // its ownership passes to the component.
        auto layer = std::make_unique<TSchicht>(number++);
        LoadLayerMaterial(layer->Material, row.materialNumber, load);
        layer->SetString(TSchicht::fThickness, row.thickness);
        component.Layers.Add(std::move(layer));
    }
    if (component.Layers.Count() == 0)
        component.Layers.Add(std::make_unique<TSchicht>(1));
}

std::vector<ConstructionLayer> ReadConstructionLayers(int number)
{
    TDB_BT construction;
    construction.LoadFromDB(number, false, false);
    std::vector<ConstructionLayer> rows;
    for (int i = 0; i < construction.Layers.Count(); ++i) {
        const TSchichtDB* layer = construction.Layers.Layer(i);
        // The values are copied into plain rows because the database record is local and ends with
        // this call. A construction without layers gives an empty list, for which
        // AssignConstruction creates one new layer.
        rows.push_back(
            { layer->GetLongInt(TSchichtDB::fMaterialNr), layer->GetString(TSchichtDB::fThickness) });
    }
    return rows;
}

} // namespace assembly
