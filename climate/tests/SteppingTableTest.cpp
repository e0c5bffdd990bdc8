// SPDX-License-Identifier: MIT
// Stepping an EPW climate through the exported functions with steps of several lengths, with and without
// averaging, with and without a zero-length opening step: at every clock time the values are those of
// the file's rows for the interval the library names, read here with a reader of its own, and the sun
// stands at the middle of that interval (computed here with other fits than the library's).
#include "Sorvane.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;

std::string StockClimate(const char* name)
{
    return std::string(VELM_TEST_SOURCE_DIR) + "/../data/climate/" + name;
}

// The columns of an EPW file that the test compares, one entry per hourly record (29 February left
// out), and the site of its first line.
struct EpwColumns {
    std::vector<double> temperature; // dry bulb [°C], field 7
    std::vector<double> relHumidity; // [0..1], field 9
    std::vector<double> global; // global horizontal radiation [W/m²], field 14 (9999 missing: 0)
    double latitude = 0.0, longitude = 0.0, timeZone = 0.0;
};

std::vector<std::string> SplitCommas(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream s(line);
    for (std::string f; std::getline(s, f, ',');)
        fields.push_back(f);
    return fields;
}

double Number(const std::string& text)
{
    return std::stod(text); // the file's numbers are plain decimals ("C" locale of the test process)
}

EpwColumns ReadEpw(const std::string& file)
{
    EpwColumns c;
    std::ifstream in(file);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> f = SplitCommas(line);
        if (n == 1) {
            c.latitude = Number(f.at(6));
            c.longitude = Number(f.at(7));
            c.timeZone = Number(f.at(8));
            continue;
        }
        if (n <= 8 || f.size() < 16)
            continue;
        if (Number(f[1]) == 2 && Number(f[2]) == 29)
            continue;
        c.temperature.push_back(Number(f[6]));
        c.relHumidity.push_back(Number(f[8]) / 100.0);
        const double global = Number(f[13]);
        c.global.push_back(global >= 9999.0 ? 0.0 : global);
    }
    return c;
}

// Hour-weighted mean of a column over [a, b] hours after the first record (records repeat each year).
double MeanOver(const std::vector<double>& column, double a, double b)
{
    const int n = static_cast<int>(column.size());
    double sum = 0.0;
    for (int k = static_cast<int>(std::floor(a)); k < b; ++k) {
        const double w = std::min(double(k + 1), b) - std::max(double(k), a);
        if (w > 0.0)
            sum += w * column[static_cast<size_t>(((k % n) + n) % n)];
    }
    return sum / (b - a);
}

// Sun height and azimuth (from south, west positive) [rad] at a time of the 365-day year given in hours
// after 1 January 0:00 local standard time, with Spencer's series for the declination and the equation of
// time.
void SunAt(const EpwColumns& site, double hoursOfYear, double* height, double* azimuth)
{
    const double day = std::floor(hoursOfYear / 24.0); // 0 for 1 January
    const double hour = hoursOfYear - 24.0 * day;
    const double g = 2.0 * kPi * day / 365.0;
    const double declination = 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g)
        - 0.006758 * std::cos(2 * g) + 0.000907 * std::sin(2 * g) - 0.002697 * std::cos(3 * g)
        + 0.00148 * std::sin(3 * g);
    const double equationMinutes = 229.18
        * (0.000075 + 0.001868 * std::cos(g) - 0.032077 * std::sin(g) - 0.014615 * std::cos(2 * g)
            - 0.040849 * std::sin(2 * g));
    const double solarHour = hour + equationMinutes / 60.0 + (site.longitude - 15.0 * site.timeZone) / 15.0;
    const double omega = 15.0 * (solarHour - 12.0) * kRad;
    const double lat = site.latitude * kRad;
    const double sinH
        = std::sin(lat) * std::sin(declination) + std::cos(lat) * std::cos(declination) * std::cos(omega);
    *height = std::asin(sinH);
    *azimuth = std::atan2(std::sin(omega) * std::cos(declination),
        std::cos(omega) * std::cos(declination) * std::sin(lat) - std::sin(declination) * std::cos(lat));
}

ClimateId Open(const std::string& file)
{
    int count = 0;
    int ids[36] = {};
    getParamInfo(file.c_str(), &count, ids);
    const std::vector<double> params(static_cast<size_t>(count), 0.0);
    ClimateId id = -1;
    EXPECT_EQ(setClimateFile(&id, file.c_str(), count, params.data()), 0);
    return id;
}

struct StepCase {
    double dt; // [h]
    bool average;
    bool opening; // a step of 0 h right after the start, then "query, step"; else "step, query"
};

struct StartCase {
    int month, day;
    double hour;
    double clock; // the start: hours from 1 January 0:00
    int clockTimes; // how many clock times are compared (0: one climate year)
};

class SteppingTable : public ::testing::Test {
protected:
    void TearDown() override { finalizeClimate(); }
};

} // namespace

// The cases: steps of 0.5, 1, 2 and 3 h, each with and without averaging and with and without the
// opening step, on both stock files, from 1 January 0:00 through one year, and from 21 June 6:00 and
// 21 June 12:30 (a start within an hour) for 500 clock times. At the k-th clock time t (k steps after the
// start, the opening step not counted) the values are those of the record that covers t (the record
// t .. t + 1 h for whole hours, the record 12 .. 13 h at 12:30), or with averaging the hour-weighted means
// over t .. t + dt; the sun stands at the middle of that interval. A zero-length opening step with
// averaging leaves the start's record (no interval to average over). The hour of the year counts whole
// hours at the start (12:30 is hour 13 of its day) and follows the clock exactly after the first move.
TEST_F(SteppingTable, DataClockAndSunStayTogether)
{
    const StepCase steps[] = { { 0.5, false, true }, { 0.5, false, false }, { 0.5, true, true },
        { 0.5, true, false }, { 1, false, true }, { 1, false, false }, { 1, true, true }, { 1, true, false },
        { 2, false, true }, { 2, false, false }, { 2, true, true }, { 2, true, false }, { 3, false, true },
        { 3, false, false }, { 3, true, true }, { 3, true, false } };
    const StartCase starts[] = { { 1, 1, 0.0, 0.0, 0 }, { 6, 21, 6.0, (171 * 24) + 6.0, 500 },
        { 6, 21, 12.5, (171 * 24) + 12.5, 500 } };
    for (const char* name : { "USA_CA_San_Francisco_TMY3.epw", "DEU_NW_Aachen.105010_TMYx.epw" }) {
        const std::string file = StockClimate(name);
        const EpwColumns epw = ReadEpw(file);
        ASSERT_EQ(epw.temperature.size(), 8760u) << file;
        for (const StartCase& start : starts) {
            for (const StepCase& step : steps) {
                SCOPED_TRACE(std::string(name) + " from " + std::to_string(start.month) + "/"
                    + std::to_string(start.day) + " " + std::to_string(start.hour) + " h, dt "
                    + std::to_string(step.dt) + " h, averaging " + std::to_string(step.average)
                    + ", opening step " + std::to_string(step.opening));
                const ClimateId id = Open(file);
                ASSERT_GT(id, 0);
                ASSERT_EQ(startCalcS(id, 2010, start.month, start.day, start.hour), 0);
                const int flag = step.average ? 1 : 0;
                if (step.opening) {
                    ASSERT_EQ(nextTimeStepS(id, 0.0, flag), 0);
                }
                const int n
                    = start.clockTimes > 0 ? start.clockTimes : static_cast<int>(8760 / step.dt + 0.5);
                int faults = 0;
                for (int k = 0; k < n && faults < 5; ++k) {
                    if (!step.opening) {
                        ASSERT_EQ(nextTimeStepS(id, step.dt, flag), 0);
                    }
                    const double t = start.clock + k * step.dt; // clock [h after 1 January 0:00]
                    // The interval the values describe.
                    double a = std::floor(t), b = a + 1.0;
                    if (step.average && !(step.opening && k == 0)) {
                        a = t;
                        b = t + step.dt;
                    }
                    double hourOfYear = 0.0, pressure = 0.0, temperature = 0.0, relHumidity = 0.0,
                           global = 0.0;
                    ASSERT_EQ(getValue(id, ValueHourOfYear, &hourOfYear), 0);
                    ASSERT_EQ(getClimateData(id, &pressure, &temperature, &relHumidity), 0);
                    ASSERT_EQ(getValue(id, 11, &global), 0);
                    double height = 0.0, azimuth = 0.0, expectedHeight = 0.0, expectedAzimuth = 0.0;
                    ASSERT_EQ(getSunAngles(id, &height, &azimuth), 0);
                    SunAt(epw, 0.5 * (a + b), &expectedHeight, &expectedAzimuth);
                    const double expectedT = MeanOver(epw.temperature, a, b);
                    const double expectedRh = MeanOver(epw.relHumidity, a, b);
                    const double expectedGlobal = MeanOver(epw.global, a, b);
                    // The fits of the sun differ by a few hundredths of a degree in the declination and
                    // a few seconds in the equation of time; a quarter of an hour moves the sun by up
                    // to 3.75 degrees (0.065 rad).
                    const bool sunAgrees = std::fabs(height - expectedHeight) < 0.01
                        && (expectedHeight < 0.1 || expectedHeight > 1.3
                            || std::fabs(std::remainder(azimuth - expectedAzimuth, 2 * kPi)) < 0.02);
                    const double expectedHourOfYear = (k == 0 ? std::floor(t) : t) + 1.0;
                    const bool ok = std::fabs(hourOfYear - expectedHourOfYear) < 1e-9
                        && std::fabs(temperature - expectedT) < 1e-3
                        && std::fabs(relHumidity - expectedRh) < 1e-5
                        && std::fabs(global - expectedGlobal) < 1e-3 + 1e-6 * expectedGlobal && sunAgrees;
                    if (!ok) {
                        ++faults;
                        ADD_FAILURE()
                            << "clock " << t << " h (step " << k << "): hour of the year " << hourOfYear
                            << "; temperature " << temperature << " expected " << expectedT << ", humidity "
                            << relHumidity << " expected " << expectedRh << ", global " << global
                            << " expected " << expectedGlobal << " (interval " << a << " .. " << b
                            << " h); sun height " << height << " azimuth " << azimuth << ", expected "
                            << expectedHeight << " and " << expectedAzimuth;
                    }
                    if (step.opening) {
                        ASSERT_EQ(nextTimeStepS(id, step.dt, flag), 0);
                    }
                }
                finalizeClimateS(id);
            }
        }
    }
}
