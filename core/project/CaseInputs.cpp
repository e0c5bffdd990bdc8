// SPDX-License-Identifier: MIT
// The input check of the current case before a calculation.
#include "CaseInputs.h"

#include "DatabaseServices.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "TBauteil_LSR.h"
#include "TInfo.h"
#include "TKlima_LSR.h"
#include "TSteuerParameter_LSR.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"
#include "WarningList.h"

#include <QFileInfo>
#include <array>
#include <cmath>
#include <exception>

namespace {

constexpr int kErrorKind = 31;
constexpr double kHuge = 1e30;

using S = TOberflacheUbergang_LSR;

// What the exterior stream tells about its data; all False without a stream.
struct ExteriorData {
    bool wind = false;
    bool longWave = false;
    bool rain = false;
};

// The side counts as an outdoor climate: a database file, or sine curves of the outdoor moisture class.
bool IsOutdoor(const IClimate& side)
{
    return (side.GetClimateTypeID() == 0 && side.GetClimateSelectTypeID() == 0)
        || (side.GetClimateTypeID() == 1 && side.GetWTAMoistureLoadID() == 3);
}

// The side is exempt from the outdoor/indoor warnings: a user's file, or the user's own sine curves.
bool IsExempt(const IClimate& side)
{
    return (side.GetClimateTypeID() == 0 && side.GetClimateSelectTypeID() == 1)
        || (side.GetClimateTypeID() == 1 && side.GetWTAMoistureLoadID() == 4);
}

// Binds both climate objects to the case and opens them, exterior first; the first failure is stored.
ExteriorData OpenClimates(TVariante_LSR& variant)
{
    TInfo& info = MessageInfo();
    ExteriorData data;
    for (int side = 0; side < 2; ++side) {
        IClimate& climate = side == 0 ? ExteriorClimate() : InteriorClimate();
        climate.SetRecord(&variant.Climate());
        const QString sideText = TranslateText(
            side == 0 ? QStringLiteral("Exterior (Left Side)") : QStringLiteral("Interior (Right Side)"));
        std::shared_ptr<IClimateDataExt> stream;
        try {
            stream = CallClimateConnector(climate);
            if (!stream)
                info.SetMessage(kErrorKind,
                    TranslateText(QStringLiteral("No Climate File selected")) + QStringLiteral("; ")
                        + sideText,
                    true);
        } catch (const std::exception& e) {
            info.SetMessage(kErrorKind, QString::fromUtf8(e.what()) + QStringLiteral("; ") + sideText, true);
        }
        if (side == 0 && stream) {
            data.wind = stream->HasWindData();
            data.longWave = stream->HasLongWaveData();
            data.rain = stream->HasRainData();
        }
    }
    return data;
}

// Without wind data a wind-dependent exterior heat transfer keeps only its convective part:
// h_c = h_e - h_r (h_r only counts when the radiation balance is explicit); it must not be negative.
void CheckConvectivePart(TBauteil_LSR& component)
{
    S& surface = component.Surface;
    double radiative = 0;
    // A text that is no number reads as 1.0, as the range parser answers.
    if (!qstr::ParseFloatRange(surface.GetString(S::fLongWavePart), radiative, 0, kHuge))
        radiative = 1.0;
    surface.PrepareCalcData(component.GetString(TBauteil_LS::fInclination));
    double convective = surface.SurfaceValues[0].value;
    if (surface.IsExplicitRadiationBalance())
        convective -= radiative;
    if (convective >= 0)
        return;
    const QString what = SurfaceTransferCaption(0, surface.IsCoefficientForm()).caption + QLatin1Char(' ')
        + TranslateText(QStringLiteral("Exterior")) + QStringLiteral(".\n(")
        + TranslateText(QStringLiteral("Surface Transfer Coefficients")) + QStringLiteral(").\n")
        + TranslateText(QStringLiteral("Convective Heat Transfer coefficient is below zero."));
    MessageInfo().SetMessage(kErrorKind, TranslateFormat(QStringLiteral("Invalid input for %s"), what), true);
}

void AddWarnings(TBauteil_LSR& component, const ExteriorData& data)
{
    TranslateInputCheckTexts();
    const std::array<QString, 6>& texts = InputCheckTexts();
    const IClimate& exterior = ExteriorClimate();
    const IClimate& interior = InteriorClimate();
    S& surface = component.Surface;
    const bool explicitRadiation = surface.IsExplicitRadiationBalance();

    double inclination = 0;
    if (exterior.GetClimateTypeID() == 0 && !explicitRadiation
        && qstr::ParseFloatRange(component.GetString(TBauteil_LS::fInclination), inclination, 0, 90)
        && inclination < 90)
        AddWarning(
            TranslateFormat(QStringLiteral("Explicit Radiation Balance disabled but Inclination is %d°."),
                static_cast<int>(std::lround(inclination))));

    if (!IsOutdoor(exterior) && !IsExempt(exterior))
        AddWarning(texts[0]);
    if (IsOutdoor(interior) && !IsExempt(interior))
        AddWarning(texts[1]);

    if (!data.wind) {
        if (surface.GetBoolean(S::fWindDependent))
            AddWarning(texts[2]);
        // The rain load cannot follow the wind: only the constant part is left.
        if (component.RainCoefficient2 > 0) {
            component.RainCoefficient2 = 0;
            component.RainCoefficient1 = 1.0;
            AddWarning(texts[3]);
        }
    }

    if (!data.longWave && explicitRadiation && exterior.GetClimateTypeID() == 0) {
        const std::array<FormatArg, 1> cloud { FormatArg(surface.GetString(S::fCloudIndex)) };
        AddWarning(FormatText(texts[5], cloud));
    }

    // The factor the calculation reads: a "GN" computed from the construction kind and the inclination.
    double rainFactor = 0;
    if (!surface.GetBoolean(S::fNoRainAbsorption)
        && qstr::ParseFloatRange(
            surface.CalculationRainFactorText(component.GetString(TBauteil_LS::fInclination)), rainFactor,
            -kHuge, kHuge)
        && rainFactor > 0 && !data.rain)
        AddWarning(texts[4]);
}

// A linked interior takes the left side's climate file even when the left side itself uses a kind that
// is no file (sine curves or a derived model): the run then derives the interior from that file.
void AddLinkedFileWarning(const TKlima_LSR& climate)
{
    const int exteriorKind = climate.GetLongInt(TKlima_LSR::fClimateTypeID);
    const int interiorKind = climate.GetLongInt(TKlima_LSR::fClimateTypeID + 1);
    if (!climate.GetBoolean(TKlima_LSR::fUseClimateFileLink) || exteriorKind == 0 || interiorKind == 1)
        return;
    static const char* const kinds[] = { "Map/File", "Sine Curves", "EN 13788", "EN 15026", "ASHRAE 160" };
    const QString kind = exteriorKind > 0 && exteriorKind < 5 ? TranslateText(kinds[exteriorKind])
                                                              : QString::number(exteriorKind);
    const QString file = QFileInfo(ExteriorClimate().GetClimateFileName()).fileName();
    AddWarning(
        TranslateFormat(QStringLiteral("The exterior climate uses %s, but the interior climate is derived "
                                       "from the exterior's climate file%s (Use Left Climate)."),
            kind, file.isEmpty() ? QString() : QLatin1Char(' ') + file));
}

} // namespace

bool CheckCaseInputs()
{
    TInfo& info = MessageInfo();
    TVariante_LSR* variant = CurrentCase();
    if (!variant)
        return false;
    TBauteil_LSR* current = CurrentProgramContext().currentComponent;
    TBauteil_LSR& component = current ? *current : variant->Component();

    component.CheckInputs();
    if (info.Stopped())
        return false;
    variant->ControlParameters().Numerik().Validate();
    if (info.Stopped())
        return false;
    variant->ControlParameters().Validate();
    if (info.Stopped())
        return false;

    const ExteriorData data = OpenClimates(*variant);
    if (!data.wind && component.Surface.GetBoolean(S::fWindDependent))
        CheckConvectivePart(component);
    if (info.Stopped())
        return false;

    AddWarnings(component, data);
    AddLinkedFileWarning(variant->Climate());
    return true;
}
