// SPDX-License-Identifier: MIT
// The U-value tool's case record, its colours and its calendar months.
#include "TUValueData.h"

#include "DayNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return r | (g << 8) | (b << 16);
}
constexpr int HourlyCapacity = 8760;
} // namespace

const std::array<uint32_t, 15> CaseColours = {
    Rgb(0, 0, 255), // blue
    Rgb(0, 255, 0), // lime
    Rgb(0, 255, 255), // aqua
    Rgb(255, 0, 0), // red
    Rgb(0, 0, 128), // navy
    Rgb(255, 255, 0), // yellow
    Rgb(0, 128, 0), // green
    Rgb(166, 202, 240), // sky blue
    Rgb(255, 0, 255), // fuchsia
    Rgb(128, 0, 0), // maroon
    Rgb(192, 220, 192), // money green
    Rgb(128, 128, 0), // olive
    Rgb(128, 0, 128), // purple
    Rgb(255, 255, 255), // white
    Rgb(0, 128, 128), // teal
};

TUValueData::TUValueData()
    : Times(HourlyCapacity)
    , HeatFlux(HourlyCapacity)
    , SurfaceDelta(HourlyCapacity)
    , AirDelta(HourlyCapacity)
    , RCurve(TRealKurve::CreateDefault())
    , UCurve(TRealKurve::CreateDefault())
{
}

uint32_t FirstFreeColour(std::span<const uint32_t> used)
{
    for (uint32_t colour : CaseColours)
        if (std::find(used.begin(), used.end(), colour) == used.end())
            return colour;
    return 0;
}

int MonthKey(double dateTime)
{
    // Outside the years 0..9999 there is no calendar month; such times never come out of a loaded case.
    constexpr double Limit = 3.0e6; // [d] about year 10100
    if (!(std::abs(dateTime) < Limit))
        return dateTime > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    const double seconds = std::round(dateTime * 86400.0);
    const int64_t day = int64_t(std::floor(seconds / 86400.0));
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    DateOfDateTimeDay(day, year, month, dayOfMonth);
    return year * 12 + month - 1;
}

void FindMonthStarts(TUValueData& data)
{
    data.MonthStarts.clear();
    const std::vector<double>& times = data.Times.Values();
    if (times.empty())
        return;
    data.MonthStarts.push_back(0);
    int current = MonthKey(times[0]);
    for (size_t q = 1; q < times.size(); ++q) {
        const int month = MonthKey(times[q]);
        if (month != current) {
            // Record q is the first of the new month's date (00:00 on the 1st for hourly records): it closes
            // the month before, which it averages the last hour of.
            data.MonthStarts.push_back(int(q) + 1);
            current = month;
        }
    }
    if (data.MonthStarts.back() != int(times.size()))
        data.MonthStarts.push_back(int(times.size()));
}
