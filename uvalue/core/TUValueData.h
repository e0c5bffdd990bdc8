// SPDX-License-Identifier: MIT
// One case of the U-value tool: hourly courses handed over by VELM and the monthly R- and U-values made from
// them.
#pragma once

#include "Curves.h"

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

// One loaded case; owned by the window's case list, never shared. Date-times are days since
// 30 December 1899 0:00, the fraction the time of day.
class TUValueData {
public:
    TUValueData();
    TUValueData(const TUValueData&) = delete;
    TUValueData& operator=(const TUValueData&) = delete;

    QString CaseName;
    QString CaseID; // the host's case id ("<process id>_<case number>"); empty when not given
    uint32_t Colour = 0; // Windows colour value, red in the low byte
    double RDry = -1.0; // steady-state R of the dry component [m²K/W]; -1 when not given
    double RU80 = -1.0; // ... at 80 % relative humidity [m²K/W]
    double RTyp = -1.0; // ... at typical built-in moisture [m²K/W]
    bool HasSurfaceData = false; // exterior and interior surface temperature columns both given
    bool HasAirData = false; // outdoor and indoor air temperature columns both given
    bool IsCurrent = true; // false once the host reports new data for this case or its closing

    TVektor Times; // date-time of every record
    TVektor HeatFlux; // heat flux at the interior surface [W/m²]; negative while heat leaves the room
    TVektor SurfaceDelta; // interior minus exterior surface temperature [K]; only with HasSurfaceData
    TVektor AirDelta; // indoor minus outdoor air temperature [K]; only with HasAirData

    // Record indices that start the months, then the record count: month i spans
    // MonthStarts[i] .. MonthStarts[i + 1] - 1.
    std::vector<int> MonthStarts;
    double StartDate = 0; // "StartOfCalculation"
    double EndDate = 0; // the last record's date-time

    TRealKurve RCurve; // (date-time of the 15th, R [m²K/W]) per calculated month
    TRealKurve UCurve; // (date-time of the 15th, U [W/m²K]) per calculated month
    QString Rating = QStringLiteral("N"); // "None", "Green", "Yellow", "Red"; "N" before the first rating
    bool RNegative = false; // a month gave a negative or undefined R, which was set to 0
    bool UNegative = false; // likewise for U

    int MonthCount() const { return MonthStarts.empty() ? 0 : int(MonthStarts.size()) - 1; }
};

// The 15 case colours in the order they are handed out (Windows colour values).
extern const std::array<uint32_t, 15> CaseColours;

// The first entry of CaseColours that none of `used` holds; 0 when all are taken.
uint32_t FirstFreeColour(std::span<const uint32_t> used);

// Year * 12 + month - 1 of a date-time, judged on the date-time rounded to the second, so that a record
// time computed as start + hours / 24 that lands a hair below midnight keeps its calendar day. Beyond the
// calendar (about ±8000 years from 1900) the largest or smallest int.
int MonthKey(double dateTime);

// Fills MonthStarts from Times: a record stamped 00:00 on the 1st still closes the previous month,
// so the first record of a month is the one after the first record with that month's date.
void FindMonthStarts(TUValueData& data);
