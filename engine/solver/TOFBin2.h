// SPDX-License-Identifier: MIT
// Writer of the film file: indexed header with grid, materials and initial state, range block, step records.
#pragma once

#include "TOFBin1.h"

#include <vector>

// Writes the film file (little-endian; texts Windows-1252). File order:
//   signature: short string "@VELM-SOFT:VELMSIMULATION VERSION:3.3.4" (40 bytes);
//   header index at offset 40: Int32 extra-data position, Int64 extra-data length, Int64 length from offset
//   40
//     to the first step record, Int64 range-block position;
//   Word, Word: lengths of the case name and the film title; 255 bytes: both names, cut together to 255
//     characters, rest zero (the case name is cut to 255 first, the title gets what is left);
//   258 bytes climate block: climate name as short string of 255 characters, format byte, climate file type;
//   Int32 N; N Singles node coordinates [m]; N - 1 Int32 material numbers of nodes 2..N; Int32 M;
//   per material: Int32 length and name, Int32 colour, 4 Singles (bulk density, porosity, heat capacity, free
//     water saturation), the moisture storage table (Int32 n, n × 3 Singles) and the tables of suction,
//     redistribution, thermal conductivity and diffusion resistance (Int32 n, n × 2 Singles each);
//   8 switch bytes; exterior and interior surface (6 Singles, 3 zero bytes, 1 byte each);
//   Int32 N - 1; initial temperatures and relative humidities of nodes 2..N (Singles);
//   range block: 8 Doubles (overall minimum and maximum temperature, water content, relative humidity [%],
//     largest heat and moisture flux at the layer start faces), Int64 B = 4 (N + 1), six per-node Single
//     arrays of nodes 1..N + 1 (minimum and maximum temperature, minimum and maximum relative humidity,
//     minimum and maximum water content), 4 Doubles (time [h] at the start of the last written step, start
//     date, current date, run stamp);
//   extra data; step records to the end: Part A, 3N + 13 Singles; Part B as the older format.
// The per-node relative humidity extremes are fractions (1 = saturation), not percent: the maximum is capped
// at 1, the minimum follows the uncapped value. Only the overall humidity extremes of the range block are
// percent. Before the first step the per-node minima hold 2147483648 and the maxima -2147483648.
class TOFBin2 : public TOFBin1 {
public:
    static constexpr std::string_view Version = "3.3.4";

    TOFBin2(WriterSolverAccess& solver, std::ostream* stream);
    TOFBin2(WriterSolverAccess& solver, std::unique_ptr<std::ostream> stream);
    ~TOFBin2() override;

    void WriteHeader() override;
    void WriteFooter() override { }
    void WriteStep() override;
    // Writes the range block at its reserved place; returns the stream position after it.
    virtual std::streamoff WriteRanges();
    // Copies what the solver's owner writes as extra data.
    virtual void WriteExtraData();

protected:
    void Complete() override;

private:
    void InitNodeExtremes();
    void AppendHeaderFields(LittleEndianBytes& out);

    std::streamoff m_indexPosition = 0;
    std::streamoff m_rangePosition = 0;
    // Per node 1..N + 1 (index 0 unused), over all written steps.
    std::vector<float> m_nodeMinTemperature, m_nodeMaxTemperature; // [°C]
    std::vector<float> m_nodeMinHumidity, m_nodeMaxHumidity; // [-]
    std::vector<float> m_nodeMinWaterContent, m_nodeMaxWaterContent; // [kg/m³]
};
