// SPDX-License-Identifier: MIT
// Generated hourly outdoor climates (vac files) and hand formulas shared by the indoor climate tests.
#pragma once

#include "TestFiles.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace indoortest {

namespace fs = std::filesystem;

// One hourly row of a generated outdoor climate; floats, as the row store keeps them.
struct Row {
    float temperature; // [°C]
    float relHumidity; // [0..1]
    float pressure; // [hPa]
};

using climatetest::TempDir;

inline std::string Text(float v)
{
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

// An hourly ASCII climate file with the columns TA, HREL and PSTA, beginning with the first hour of the year.
inline std::string WriteVac(const std::string& name, const std::vector<Row>& rows)
{
    std::string s = "Sorvane vac2\n10\nGenerated station\n-\n6.0\n50.8\n200\n1\n1\n"
        + std::to_string(rows.size()) + "\n3\nTA HREL PSTA\n";
    for (const Row& r : rows)
        s += Text(r.temperature) + " " + Text(r.relHumidity) + " " + Text(r.pressure) + "\n";
    return climatetest::WriteTestFile(name, s);
}

// Twelve blocks of 730 hours with constant temperature, humidity and pressure: inside a block, at least half
// a window away from its edges, every running mean equals the block's value.
constexpr int kBlockRows = 730;
constexpr float kBlockTemperature[12] = { -20, -10, 0, 5, 10, 15, 20, 25, 30, 15, 5, -5 };
constexpr float kBlockRelHumidity[12]
    = { 0.9f, 0.85f, 0.8f, 0.75f, 0.7f, 0.65f, 0.6f, 0.55f, 0.5f, 0.7f, 0.8f, 0.85f };

inline float BlockPressure(int b)
{
    return 1000.0f + float(b);
} // [hPa]

inline std::vector<Row> BlockYear()
{
    std::vector<Row> rows;
    for (int b = 0; b < 12; ++b)
        for (int k = 0; k < kBlockRows; ++k)
            rows.push_back(Row { kBlockTemperature[b], kBlockRelHumidity[b], BlockPressure(b) });
    return rows;
}

// The middle row of a block: its 24-hour and 730-hour windows lie inside the block.
inline int MiddleRow(int block)
{
    return block * kBlockRows + kBlockRows / 2;
}

// A year whose every hour differs: annual and daily waves plus a weekly saw tooth.
inline std::vector<Row> VariedYear(int count = 8760)
{
    std::vector<Row> rows;
    for (int k = 0; k < count; ++k) {
        const double year = 2.0 * M_PI * k / 8760.0;
        const double dayWave = 2.0 * M_PI * k / 24.0;
        rows.push_back(Row { float(8.0 - 10.0 * std::cos(year) + 4.0 * std::sin(dayWave) + 0.1 * (k % 7)),
            float(0.7 + 0.15 * std::cos(year) - 0.1 * std::sin(dayWave)),
            float(990.0 + 10.0 * std::sin(year) + 0.01 * (k % 11)) });
    }
    return rows;
}

// Month, day and hour of a row of data that begin at 1 January, 0:00 (365-day year).
struct RowDate {
    int month;
    int day;
    int hour;
};

inline RowDate DateOfRow(int row)
{
    static constexpr int kDays[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    int dayOfYear = row / 24; // from 0
    int m = 0;
    while (dayOfYear >= kDays[m]) {
        dayOfYear -= kDays[m];
        ++m;
    }
    return RowDate { m + 1, dayOfYear + 1, row % 24 };
}

// Centred cyclic mean of window w at row k, summed directly: mean of v[(k - w/2 + j) mod n], j = 0 .. w-1.
template <typename F> double CentredMean(int n, int w, int k, F value)
{
    double sum = 0.0;
    for (int j = 0; j < w; ++j)
        sum += value((((k - w / 2 + j) % n) + n) % n);
    return sum / w;
}

// Hand formulas of the standards.
inline double Psat(double t) // [Pa], Magnus over water / ice
{
    return t >= 0 ? 610.78 * std::exp(17.08 * t / (234.18 + t)) : 610.71 * std::exp(22.44 * t / (272.44 + t));
}

inline double Nu(double t, double phi) // vapour density [g/m³]
{
    const double z = t >= 0 ? 1 - ((0.1 * t + 1) * (0.1 * t + 1) + 4) * 1e-4
                            : 1 - 2e-5 * std::pow(0.1 * (t + 60) - 1, 2);
    return phi * Psat(t) / (z * 461.51 * (t + 273.15)) * 1000.0;
}

inline bool Near(double a, double b, double rtol = 1e-9, double atol = 1e-9)
{
    return std::fabs(a - b) <= rtol * std::fabs(b) + atol;
}

} // namespace indoortest
