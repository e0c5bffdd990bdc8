// SPDX-License-Identifier: MIT
// Automatic y axes of result pictures: fixed round ranges for the common quantities, a general scaling
// for the rest.
#include "GraphPages.h"
#include "NumericHelpers.h"
#include "TGrafika_TypLS.h"
#include "UnitSystem.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

using B = TBild_TypLS;

constexpr int kKindTemperature = 1;
constexpr int kKindRelativeHumidity = 2;
constexpr int kKindVolumeWaterContent = 3;
constexpr int kKindRadiation = 6;
constexpr int kKindAreaWaterContent = 7;
constexpr int32_t kQuantityWaterContent = 6; // [kg/m³]
constexpr int32_t kQuantityAreaWaterContent = 15; // [kg/m²]
constexpr int32_t kQuantityRadiation = 21; // [W/m²]

struct Axis {
    double start = 0;
    double end = 0;
    double step = 0;
    // Decimals of a general scaling; none for a preset, written as its plain decimal text.
    std::optional<int32_t> decimals;
};

// printf's "%.*g": at most `precision` significant digits (0 counts as 1), trailing zeros removed.
QString GeneralText(double value, int precision)
{
    if (value == 0)
        value = 0; // no "-0"
    std::array<char, 64> buffer {};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
        std::chars_format::general, std::max(1, precision));
    return QString::fromLatin1(buffer.data(), int(result.ptr - buffer.data()));
}

// The shortest decimal text that reads back as the value: -10, 0.25, 1000.
QString PlainText(double value)
{
    if (value == 0)
        value = 0;
    std::array<char, 64> buffer {};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return QString::fromLatin1(buffer.data(), int(result.ptr - buffer.data()));
}

// A value of a general scaling shown to its decimals. The significant digits are the integer digits plus
// those decimals, so that an axis end of 1200 with no decimals stays 1200 (a bare "%.0g" would give 1e+03,
// an axis end below the curves' maximum); beyond 15 digits the exponent form takes over.
QString ScaledText(double value, int32_t decimals)
{
    const double magnitude = std::fabs(value);
    const int integerDigits
        = magnitude >= 1 && std::isfinite(magnitude) ? int(std::floor(std::log10(magnitude))) + 1 : 1;
    return GeneralText(value, std::clamp(integerDigits + std::max(0, decimals), 1, 15));
}

Axis General(int tickCount, double lo, double hi)
{
    const AxisScale s = CalcAxisScale(tickCount, lo, hi);
    return Axis { s.start, s.end, s.step, s.decimals };
}

Axis Preset(double start, double end, double step)
{
    return Axis { start, end, step, std::nullopt };
}

// One row of the water content presets: the SI end and step, then those of the two kinds in IP.
struct WaterRow {
    double hiLimit; // the row applies while hi is below it (the last row: up to it)
    double siEnd, siStep;
    double volumeIpEnd, volumeIpStep;
    double areaIpEnd, areaIpStep;
};

constexpr WaterRow kWaterRows[] = {
    { 8, 8, 2, 0.5, 0.1, 2, 0.5 }, { 20, 20, 5, 1.25, 0.25, 5, 1 }, { 40, 40, 10, 2.5, 0.5, 10, 2 },
    { 80, 80, 20, 5, 1, 20, 5 }, { 100, 100, 25, 8, 2, 25, 5 }, { 200, 200, 50, 15, 3, 50, 10 },
    { 400, 400, 100, 25, 5, 100, 20 }, { 800, 800, 200, 50, 10, 200, 50 },
    { 1000, 1000, 250, 80, 20, 250, 50 }, // up to 1000 inclusive
};

Axis WaterContentAxis(int kind, int tickCount, double lo, double hi, bool ip)
{
    const int rows = int(std::size(kWaterRows));
    for (int r = 0; r < rows; ++r) {
        const WaterRow& row = kWaterRows[r];
        const bool last = r == rows - 1;
        if (!(last ? hi <= row.hiLimit : hi < row.hiLimit))
            continue;
        if (!ip)
            return Preset(0, row.siEnd, row.siStep);
        return kind == kKindVolumeWaterContent ? Preset(0, row.volumeIpEnd, row.volumeIpStep)
                                               : Preset(0, row.areaIpEnd, row.areaIpStep);
    }
    if (!ip)
        return General(tickCount, lo, hi);
    const double factor = QuantityFactor(
        false, kind == kKindVolumeWaterContent ? kQuantityWaterContent : kQuantityAreaWaterContent);
    return General(tickCount, lo * factor, hi * factor);
}

Axis RadiationAxis(int tickCount, double lo, double hi, bool ip)
{
    struct Row {
        double hiBelow;
        double siEnd, siStep, ipEnd, ipStep;
    };
    static constexpr Row rows[] = {
        { 400, 400, 100, 150, 30 },
        { 800, 800, 200, 300, 60 },
        { 1000, 1000, 250, 320, 80 },
        { 1600, 1600, 400, 550, 110 },
    };
    for (const Row& row : rows)
        if (hi < row.hiBelow)
            return ip ? Preset(0, row.ipEnd, row.ipStep) : Preset(0, row.siEnd, row.siStep);
    const double factor = ip ? QuantityFactor(false, kQuantityRadiation) : 1.0;
    return General(tickCount, lo * factor, hi * factor);
}

Axis TemperatureAxis(int tickCount, double lo, double hi, bool ip)
{
    if (lo > -10 && hi < 30)
        return ip ? Preset(10, 90, 20) : Preset(-10, 30, 10);
    if (lo > -20 && hi < 60)
        return ip ? Preset(-10, 150, 40) : Preset(-20, 60, 20);
    if (ip)
        return General(tickCount, CelsiusToFahrenheit(lo), CelsiusToFahrenheit(hi));
    return General(tickCount, lo, hi);
}

Axis RelativeHumidityAxis(int tickCount, double lo, double hi)
{
    if (hi < 40)
        return Preset(0, 40, 10);
    if (hi < 80)
        return Preset(0, 80, 20);
    if (hi <= 100)
        return Preset(0, 100, 25);
    return General(tickCount, lo, hi);
}

void WriteAxis(B& picture, const Axis& axis)
{
    const auto text
        = [&](double value) { return axis.decimals ? ScaledText(value, *axis.decimals) : PlainText(value); };
    picture.SetString(B::fYMin, text(axis.start));
    picture.SetString(B::fYMax, text(axis.end));
    picture.SetString(B::fStepY, text(axis.step));
}

} // namespace

void AutoScaleY(TBild_TypLS& picture, int tickCount)
{
    tickCount = std::max(1, tickCount); // a step needs at least one interval
    picture.UpdateRange();
    const double lo = picture.RangeMin; // SI values
    const double hi = picture.RangeMax;
    const bool ip = IsIPUnits();
    Axis axis;
    switch (picture.CurveUnitKind()) {
    case kKindTemperature:
        axis = TemperatureAxis(tickCount, lo, hi, ip);
        break;
    case kKindRelativeHumidity:
        axis = RelativeHumidityAxis(tickCount, lo, hi);
        break;
    case kKindVolumeWaterContent:
    case kKindAreaWaterContent:
        axis = WaterContentAxis(picture.CurveUnitKind(), tickCount, lo, hi, ip);
        break;
    case kKindRadiation:
        axis = RadiationAxis(tickCount, lo, hi, ip);
        break;
    default:
        axis = General(tickCount, lo, hi);
        break;
    }
    WriteAxis(picture, axis);
}

void FormatAxisText(TBild_TypLS& picture, bool automatic, int tickCount)
{
    tickCount = std::max(1, tickCount);
    picture.UpdateRange();
    if (automatic) {
        AutoScaleY(picture, tickCount);
        return;
    }
    const double start = picture.RangeMin;
    const double end = picture.RangeMax;
    picture.SetString(B::fYMin, GeneralText(start, 3));
    picture.SetString(B::fYMax, GeneralText(end, 3));
    picture.SetString(B::fStepY, GeneralText((end - start) / tickCount, 3));
}
