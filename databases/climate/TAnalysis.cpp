// SPDX-License-Identifier: MIT
// The climate analysis and the geometry of the radiation rose.
#include "TAnalysis.h"

#include "IClimate.h"
#include "TPQTable.h"
#include "UnitSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kQuantityRainSum = 41;

// Driving rain of the analysis: r1 = 0 and r2 = 0.2 s/m, kind 2 (with the long-wave terms).
OrientedClimateQuery Query(double azimuth, double inclination)
{
    OrientedClimateQuery query;
    query.radiationMode = 2;
    query.azimuth = azimuth;
    query.inclination = inclination;
    query.rainCoefficient1 = 0.0;
    query.rainCoefficient2 = 0.2;
    return query;
}

double ShortWave(const OrientedClimate& c)
{
    return c.direct + c.diffuse + c.reflected;
}

} // namespace

void TMeanValue::Reset()
{
    Count = 0;
    Mean = 0;
    Min = 2147483647.0;
    Max = -2147483647.0;
    Empty = true;
}

void TMeanValue::Add(double x)
{
    if (!(x >= Min))
        Min = x;
    if (x > Max)
        Max = x;
    // Running mean: (x + n·mean) / (n + 1).
    Mean = (x + Count * Mean) / (Count + 1);
    ++Count;
    Empty = false;
}

bool TMeanValue::IsEmptyForDisplay() const
{
    return Empty || (Min == Max && Max == Mean);
}

double OrientationAzimuth(int o)
{
    return o * kPi / 8.0;
}

double InclinationAngle(int n)
{
    return n * kPi / 12.0;
}

double TOrientedSum::AxisStep() const
{
    double largest = OrientationValue(0);
    for (int o = 1; o < kOrientations; ++o)
        largest = std::max(largest, OrientationValue(o));
    double step = 4;
    if (largest > 1000)
        step = 200;
    else if (largest > 700)
        step = 150;
    else if (largest > 500)
        step = 100;
    else if (largest > 300)
        step = 75;
    else if (largest > 100)
        step = 50;
    else if (largest > 50)
        step = 10;
    // The step is one of millimetres; 25 of them make about an inch.
    return IsIPUnits() ? step / 25.0 : step;
}

void TRainSum::Clear()
{
    NormalRain = 0;
    DrivingRain.fill(0.0);
}

std::array<QPointF, kOrientations> TRainSum::PolarPoints() const
{
    std::array<QPointF, kOrientations> points;
    for (int o = 0; o < kOrientations; ++o) {
        // As on a compass: north at the top, clockwise. The azimuth o·22.5° from south, positive west,
        // is the bearing o·22.5° + 180° clockwise from north.
        const double angle = std::fmod(o * 22.5 + 180.0, 360.0);
        double radius = DrivingRain[static_cast<size_t>(o)];
        PQConvert(kQuantityRainSum, radius, kSystemSI, kFormDirect, GetUnitSystem(), kFormDirect, radius);
        points[static_cast<size_t>(o)] = QPointF(angle, radius);
    }
    return points;
}

void TRadiationSum::Clear()
{
    ShortWave = 0;
    LongWave = 0;
    for (auto& row : Table)
        row.fill(0.0);
}

void TRadiationSum::Finish()
{
    ShortWave /= 1000.0;
    LongWave /= 1000.0;
    for (auto& row : Table)
        for (double& v : row)
            v /= 1000.0;
}

double TRadiationSum::CellValue(int o, int n) const
{
    if (n <= 0)
        return ShortWave;
    return Table[static_cast<size_t>(std::clamp(o, 0, kOrientations - 1))]
                [static_cast<size_t>(std::min(n, kInclinations))];
}

QColor TRadiationSum::CellColour(int o, int n, const QColor& emptyColour) const
{
    if (IsEmpty())
        return emptyColour;
    // d = round(min(v, 2400) / 2400 · 1020): four bands of 255 steps, black → red → yellow → green → cyan.
    // A negative sum cannot arise from radiation; it is drawn as 0.
    return RadiationColour(CellValue(o, n));
}

QColor RadiationColour(double sum)
{
    const double v = std::clamp(sum, 0.0, kRadiationColourTop);
    const int d = static_cast<int>(std::lround(v / kRadiationColourTop * 1020.0));
    if (d <= 255)
        return QColor(d, 0, 0);
    if (d <= 510)
        return QColor(255, d - 255, 0);
    if (d <= 765)
        return QColor(765 - d, 255, 0);
    return QColor(0, 255, d - 765);
}

void TAnalysis::Clear()
{
    TemperatureStats.Reset();
    HumidityStats.Reset();
    CloudIndexStats.Reset();
    WindStats.Reset();
    RadiationSums.Clear();
    RainSums.Clear();
    m_finished = false;
}

void TAnalysis::AddHour(IClimateData& stream)
{
    const OrientedClimate horizontal = stream.GetOrientedData(Query(0.0, 0.0));
    TemperatureStats.Add(stream.GetTemperature());
    HumidityStats.Add(stream.GetRelativeHumidity() * 100.0);
    RadiationSums.ShortWave += ShortWave(horizontal);
    if (AddsRainAndWindEveryHour || stream.HasRainData())
        RainSums.NormalRain += stream.GetRain();
    if (stream.HasLongWaveData())
        RadiationSums.LongWave += horizontal.counterRadiation + horizontal.groundCounterRadiation
            + horizontal.reflectedCounterRadiation;
    if (AddsRainAndWindEveryHour || stream.HasWindData())
        WindStats.Add(stream.GetWindSpeed());
    CloudIndexStats.Add(stream.GetCloudIndex());
    for (int n = 1; n <= kInclinations; ++n) {
        for (int o = 0; o < kOrientations; ++o) {
            const OrientedClimate c
                = stream.GetOrientedData(Query(OrientationAzimuth(o), InclinationAngle(n)));
            RadiationSums.Table[static_cast<size_t>(o)][static_cast<size_t>(n)] += ShortWave(c);
            if (n == kInclinations)
                RainSums.DrivingRain[static_cast<size_t>(o)] += c.drivingRain;
        }
    }
}

void TAnalysis::Finish()
{
    if (m_finished)
        return;
    RadiationSums.Finish();
    RainSums.Finish();
    m_finished = true;
}

void TAnalysis::Assign(const TAnalysis& source)
{
    TemperatureStats = source.TemperatureStats;
    HumidityStats = source.HumidityStats;
    CloudIndexStats = source.CloudIndexStats;
    WindStats = source.WindStats;
    RadiationSums = source.RadiationSums;
    RainSums = source.RainSums;
    m_finished = source.m_finished;
}

QPoint PolarToClient(double azimuth, double inclination)
{
    const double r = inclination * 2.0 / kPi * kRoseRadius;
    return QPoint(kRoseCentre - static_cast<int>(std::lround(std::sin(azimuth) * r)),
        kRoseCentre + static_cast<int>(std::lround(std::cos(azimuth) * r)));
}

void ClientToPolar(QPoint point, double& azimuth, double& inclination)
{
    const double dx = kRoseCentre - point.x();
    const double dy = point.y() - kRoseCentre;
    inclination = std::sqrt(dx * dx + dy * dy) / kRoseRadius * kPi / 2.0;
    if (dy != 0) {
        azimuth = std::atan(dx / dy);
        if (dy < 0)
            azimuth += kPi;
        else if (dx < 0)
            azimuth += 2.0 * kPi;
    } else {
        azimuth = dx > 0 ? kPi / 2.0 : 3.0 * kPi / 2.0;
    }
}

bool RoseCellAt(QPoint point, int& o, int& n)
{
    double azimuth = 0;
    double inclination = 0;
    ClientToPolar(point, azimuth, inclination);
    if (inclination > kPi / 2.0)
        return false;
    // The cell of orientation 0 spans both sides of south, so the last half sector belongs to it.
    o = azimuth < 15.5 * kPi / 8.0 ? static_cast<int>(std::lround(azimuth / (kPi / 8.0))) : 0;
    n = static_cast<int>(std::lround(inclination * 12.0 / kPi));
    return true;
}
