// SPDX-License-Identifier: MIT
// An in-memory film of known values for the viewer's tests.
#pragma once

#include "FilmDayNumbers.h"
#include "TFilmDataSource.h"

#include <algorithm>
#include <cmath>

// A film held in memory: one layer of three elements 1, 2 and 3 cm wide, one record per hour from 0 to
// Hours; element i has at record k the temperature 10 + i + slope x k, 50 % humidity and the water content
// 100 + 10 i + k [kg/m³].
class RampSource : public TFilmDataSource {
public:
    static constexpr int Hours = 10;

    explicit RampSource(double slope)
        : TFilmDataSource(nullptr)
        , m_slope(slope)
    {
        ElementCount = 3;
        LayerCount = 1;
        HasLayerInfo = true;
        Layers = { TFilmLayer { QStringLiteral("Brick"), 6.0, 1800.0, 3, 0x00804020 } };
        ElementBounds = { 0.0f, 1.0f, 3.0f, 6.0f };
        ElementCentres = { 0.5f, 2.0f, 4.5f };
        ElementDensity = { 1800.0f, 1800.0f, 1800.0f };
        StartDateTime = 36892.0; // 1 January 2001, 0:00
        LengthHours = Hours;
        LastRecordIndex = Hours;
        AllocateRecord();
        SetDefaultAxes(6.0, 1.0);
        Opened = true;
        ReadRecord();
    }

    void ReadRecord() override
    {
        std::fill(Record.begin(), Record.end(), 0.0f);
        Record[0] = static_cast<float>(m_index);
        for (int i = 0; i < ElementCount; ++i) {
            const std::size_t at = FirstElementIndex + 3 * static_cast<std::size_t>(i);
            Record[at] = static_cast<float>(Temperature(i, m_index));
            Record[at + 1] = static_cast<float>(WaterContent(i, m_index));
            Record[at + 2] = 50.0f;
        }
    }
    bool AtEnd(bool backward) override { return backward ? m_index <= 0 : m_index >= Hours; }
    bool JumpTo(double dateTime) override
    {
        const double hours = dateTime > 1e10 ? Hours : HoursBetween(dateTime, StartDate());
        m_index = std::clamp(static_cast<int>(std::lround(hours)), 0, Hours);
        ReadRecord();
        NotifyIdle();
        return true;
    }
    void Rewind() override
    {
        m_index = 0;
        ReadRecord();
    }
    void Next() override
    {
        if (AtEnd(false))
            return;
        ++m_index;
        ReadRecord();
    }
    void Prior() override
    {
        if (AtEnd(true))
            return;
        --m_index;
        ReadRecord();
    }

    double Temperature(int element, int record) const { return 10.0 + element + m_slope * record; }
    static double WaterContent(int element, int record) { return 100.0 + 10.0 * element + record; }

private:
    double m_slope;
    int m_index = 0;
};
