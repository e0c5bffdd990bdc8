// SPDX-License-Identifier: MIT
// The climate analysis: one year of an exterior climate condensed into statistics, horizontal and oriented
// short-wave sums, rain sums and driving rain on walls, with the geometry of the radiation rose. Values
// are SI (sums in kW h/m² once finished, rain in mm); plain values, copied with Assign.
#pragma once

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <array>
#include <cstdint>

class IClimateData;

// Running statistics of one quantity.
class TMeanValue {
public:
    TMeanValue() { Reset(); }
    // Count 0, Mean 0, Min 2147483647, Max −2147483647, Empty.
    void Reset();
    void Add(double x);
    // Empty, or Min, Max and Mean all equal (a constant, such as a fall-back value, tells nothing).
    bool IsEmptyForDisplay() const;

    double Min;
    double Max;
    double Mean;
    int32_t Count;
    bool Empty;
};

inline constexpr int kOrientations = 16; // o = 0..15: azimuth o·22.5° from south, positive west
inline constexpr int kInclinations = 6; // n = 1..6: n·15° from the horizontal, 6 a vertical wall

// The azimuth of orientation o and the inclination of n [rad].
double OrientationAzimuth(int o);
double InclinationAngle(int n);

// Base of the two sums over orientations.
class TOrientedSum {
public:
    virtual ~TOrientedSum() = default;
    virtual void Clear() = 0;
    virtual bool IsEmpty() const = 0;
    virtual void Finish() { }
    // Axis increment for the largest of the 16 orientation values: 200 above 1000, 150 above 700, 100
    // above 500, 75 above 300, 50 above 100, 10 above 50, else 4; in IP divided by 25.
    double AxisStep() const;

protected:
    // The value of orientation o that the axis is scaled for.
    virtual double OrientationValue(int o) const = 0;
};

// Rain on the horizontal and driving rain on vertical walls [mm].
class TRainSum final : public TOrientedSum {
public:
    TRainSum() { Clear(); }
    void Clear() override;
    bool IsEmpty() const override { return !(NormalRain > 0); }
    // The 16 points of the rain rose: (angle [°] of a polar chart whose 0 is at the top and which runs
    // clockwise, radius in the current unit system as quantity 41). As on a compass and as in the
    // radiation rose, north is at the top and east on the right: orientation o lies at o·22.5° + 180°.
    std::array<QPointF, kOrientations> PolarPoints() const;

    double NormalRain; // sum of the hourly rain on a horizontal surface [mm]
    std::array<double, kOrientations> DrivingRain; // driving rain on a vertical wall of orientation o [mm]

protected:
    double OrientationValue(int o) const override { return DrivingRain[static_cast<size_t>(o)]; }
};

// Short-wave sums on the horizontal and on 16 × 6 oriented surfaces, and the horizontal long-wave sum;
// W h/m² while filled, kW h/m² after Finish.
class TRadiationSum final : public TOrientedSum {
public:
    TRadiationSum() { Clear(); }
    // Zeroes the sums and the table; HasLongWave stays.
    void Clear() override;
    bool IsEmpty() const override { return !(ShortWave > 0); }
    // W h → kW h.
    void Finish() override;
    // The sum drawn in cell (o, n): ShortWave for n = 0, else Table[o][n].
    double CellValue(int o, int n) const;
    // Colour of cell (o, n) on the scale black, red, yellow, green, cyan over 0..2400 kW h/m²;
    // `emptyColour` when the sums are empty.
    QColor CellColour(int o, int n, const QColor& emptyColour) const;

    double ShortWave; // horizontal short-wave sum
    double LongWave; // horizontal long-wave sum
    std::array<std::array<double, kInclinations + 1>, kOrientations> Table; // [o][n], n = 1..6; [o][0] unused
    bool HasLongWave = false; // the analysed climate provides long-wave data

protected:
    double OrientationValue(int o) const override { return Table[static_cast<size_t>(o)][kInclinations]; }
};

// The analysis of one climate year.
class TAnalysis {
public:
    TAnalysis() { Clear(); }
    // Resets the statistics, clears both sums and makes Finish possible again.
    void Clear();
    // Adds the stream's current hour: the statistics, the horizontal sums and the 96 oriented surfaces.
    // Failures of the stream pass.
    void AddHour(IClimateData& stream);
    // Finishes both sums. Runs once: a second call would divide the sums again, so it does nothing.
    void Finish();
    bool IsFinished() const { return m_finished; }
    // Copies the six parts and the finished state; the variant switch stays.
    void Assign(const TAnalysis& source);

    // The viewer's variant: rain and wind speed are added every hour without asking the stream whether it
    // has them.
    bool AddsRainAndWindEveryHour = false;

    TMeanValue TemperatureStats; // [°C]
    TMeanValue HumidityStats; // [%]
    TMeanValue CloudIndexStats; // [-]
    TMeanValue WindStats; // [m/s]
    TRadiationSum RadiationSums;
    TRainSum RainSums;

private:
    bool m_finished = false;
};

// The top of the radiation rose's colour scale [kW h/m²]: sums from there up take its last colour.
inline constexpr double kRadiationColourTop = 2400.0;
// The colour of an annual radiation sum [kW h/m²] on the rose's scale: black, red, yellow, green, cyan
// over 0..2400 in four even bands; outside the range the colour of the nearer end.
QColor RadiationColour(double sum);

// Geometry of the radiation rose: a client area of 330 × 330 pixels, centre (165, 165), outer radius 135.
// Inclination 0 is the centre and 90° the outer ring; azimuth 0 (south) points down, 90° (west) left,
// 180° (north) up, 270° (east) right.
inline constexpr int kRoseSize = 330; // [px]
inline constexpr int kRoseRadius = 135; // [px]
inline constexpr int kRoseCentre = 165; // [px]

QPoint PolarToClient(double azimuth, double inclination); // [rad]
void ClientToPolar(QPoint point, double& azimuth, double& inclination); // azimuth 0..2π [rad]
// The cell (o, n) under a client point; False outside the outer ring.
bool RoseCellAt(QPoint point, int& o, int& n);
