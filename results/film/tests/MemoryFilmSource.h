// SPDX-License-Identifier: MIT
// A small film held in memory for the frame and canvas tests.
#pragma once

#include "DayNumbers.h"
#include "TFilmDataSource.h"

#include <vector>

// Two layers (brick 10 cm in 5 elements, insulation 8 cm in 4); record r at noon of day r + 1 holds
// temperatures 20 - 2 i - r °C over the elements i, water contents 30 + i kg/m³, humidity 50 %, air
// temperatures 21 and 2 °C, humidities 60 and 80 %, heat fluxes 10, 20, 30 W/m² and moisture fluxes
// -1e-7, -2e-7, -3e-7 kg/(m²s) at the three layer boundaries.
class MemorySource : public TFilmDataSource {
public:
    explicit MemorySource(int records = 3)
        : TFilmDataSource(nullptr)
    {
        LayerCount = 2;
        ElementCount = 9;
        Layers = { TFilmLayer { QStringLiteral("Brick (solid, old)"), 10, 1800, 5, 0x2040B0 },
            TFilmLayer { QStringLiteral("Mineral wool, 035"), 8, 60, 4, 0x30E0F0 } };
        ElementBounds.clear();
        for (int i = 0; i <= 5; ++i)
            ElementBounds.push_back(2.0f * i);
        for (int i = 1; i <= 4; ++i)
            ElementBounds.push_back(10.0f + 2.0f * i);
        for (int i = 0; i < 9; ++i) {
            ElementCentres.push_back((ElementBounds[i] + ElementBounds[i + 1]) / 2);
            ElementDensity.push_back(i < 5 ? 1800.0f : 60.0f);
        }
        HasLayerInfo = true;
        HeatFluxScale = 50;
        MoistureFluxScale = 1e-6;
        StartDateTime = EncodeDateTime(2001, 1, 1, 0);
        LengthHours = 24.0 * records;
        SetDefaultAxes(18, 2);
        AllocateRecord();
        for (int r = 0; r < records; ++r) {
            std::vector<float> record(Record.size(), 0.0f);
            record[0] = 12.0f + 24.0f * r; // noon of each day
            for (int i = 0; i < 9; ++i) {
                record[16 + 3 * i] = 20.0f - 2.0f * i - r;
                record[16 + 3 * i + 1] = 30.0f + i;
                record[16 + 3 * i + 2] = 50.0f;
            }
            record[12] = 21; // air temperatures outside and inside
            record[13] = 2;
            record[14] = 60; // humidities outside and inside
            record[15] = 80;
            const std::size_t flux = 16 + 3 * 9;
            for (int b = 0; b < 3; ++b) {
                record[flux + 2 * b] = 10.0f * (b + 1);
                record[flux + 2 * b + 1] = -1e-7f * (b + 1);
            }
            records_.push_back(record);
        }
        Opened = true;
        ReadRecord();
    }
    void ReadRecord() override { Record = records_[static_cast<std::size_t>(current_)]; }
    bool AtEnd(bool backward) override
    {
        return backward ? current_ == 0 : current_ + 1 >= static_cast<int>(records_.size());
    }
    bool JumpTo(double) override { return false; }
    void Rewind() override
    {
        current_ = 0;
        ReadRecord();
    }
    void Next() override
    {
        if (!AtEnd(false))
            ++current_;
        ReadRecord();
    }
    void Prior() override
    {
        if (!AtEnd(true))
            --current_;
        ReadRecord();
    }
    std::vector<std::vector<float>> records_;
    int current_ = 0;
};
