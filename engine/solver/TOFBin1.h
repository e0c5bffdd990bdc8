// SPDX-License-Identifier: MIT
// Writer of the older film format: step records after a short signature, the film parameter block at the end.
#pragma once

#include "TWRITER1D.h"

#include <array>
#include <string>
#include <vector>

// Writes the older film format. Layout (little-endian; texts Windows-1252):
//   short string "@QOR-Soft:VELM-SIMULATION" (26 bytes), Int32 position of the parameter block (offset 26),
//   step records from offset 30: Part A, 3N + 4 Singles (elapsed time [h], exterior short-wave radiation,
//   exterior rain load before the absorption factor, temperatures of nodes 1 and N + 1, their relative
//   humidities [%], then for node i = 2..N at 3i + 1..3i + 3 temperature, water content and relative
//   humidity [%]); Part B, per layer start face its heat flux and vapour plus liquid flux (Singles);
//   then the parameter block (see WriteParameters).
// Relative humidities in the records are capped at 100 %. The value ranges of the parameter block cover the
// component nodes 2..N: the humidity minimum follows the uncapped value, the maximum the capped one, both
// [%]. The parameter block's layers carry the name of their material ("Material" and its number when empty);
// the film title is the case name, or "ein test" while the case name is empty. It is also the base of the
// current film writer, which shares the parameter block's state.
class TOFBin1 : public TWRITER1D {
public:
    TOFBin1(WriterSolverAccess& solver, std::ostream* stream);
    TOFBin1(WriterSolverAccess& solver, std::unique_ptr<std::ostream> stream);
    ~TOFBin1() override;

    void WriteHeader() override;
    void WriteFooter() override;
    void SetTitle(const std::string& caseName) override;
    void SetStartDate(double startDate) override;
    void SetStamp(double stamp) override;
    // Appends the parameter block and patches its position into the header.
    void WriteParameters() override;
    void BeginElement(const std::string& name) override { }
    void EndElement() override { }
    void WriteStep() override;

    // A layer of the parameter block.
    struct Layer {
        std::string name; // the material's name, UTF-8
        double thickness = 0.0; // [cm]
        int32_t elementCount = 0;
    };
    const std::vector<Layer>& Layers() const { return m_layers; }
    const std::string& FilmTitle() const { return m_filmTitle; }

protected:
    // Appends Part B (heat flux, vapour plus liquid flux of every layer start face) and raises the largest
    // absolute fluxes.
    void AppendFluxPart(LittleEndianBytes& record);
    // The solver's node array, checked to hold indices 0..N + 1.
    std::span<const double> NodeArray(std::span<const double> values, const char* what) const;
    // What every step record of both formats reads of the solver, with its node arrays checked.
    struct StepNodes {
        int32_t n = 0; // nodes 1..n + 1
        std::span<const double> theta; // [°C]
        std::span<const double> phi; // [-]
        std::span<const double> w; // [kg/m³]
        WriterStepValues step;
    };
    // Reads the step from the solver, advances the elapsed time and starts the record with it.
    StepNodes BeginStepRecord();
    // Appends the air temperatures and humidities of both sides, then θ, w and φ [%] of nodes 2..N.
    void AppendNodeStates(const StepNodes& s);
    // The rain load before the absorption factor; none where the factor vanishes.
    static double RainBeforeAbsorption(double absorbedLoad, double factor)
    {
        return factor <= 1e-25 ? 0.0 : absorbedLoad / factor;
    }
    static double CappedPercent(double humidity) { return (humidity > 1.0 ? 1.0 : humidity) * 100.0; }

    static constexpr double NoMinimum = 2147483647.0;
    static constexpr double NoMaximum = -2147483647.0;

    std::string m_filmTitle = "ein test"; // UTF-8
    std::array<uint8_t, 8> m_displaySwitches { 1, 1, 1, 1, 1, 1, 1, 0 };
    std::array<std::string, 13> m_axisTexts; // at most 10 characters each
    std::array<std::string, 2> m_shortTexts; // at most 4 and 5 characters
    double m_minTemperature = NoMinimum, m_maxTemperature = NoMaximum; // [°C]
    double m_minWaterContent = NoMinimum, m_maxWaterContent = NoMaximum; // [kg/m³]
    double m_minHumidity = NoMinimum, m_maxHumidity = NoMaximum; // [%]
    double m_maxHeatFlux = NoMaximum; // largest absolute heat flux at a layer start face [W/m²]
    double m_maxMoistureFlux = NoMaximum; // largest absolute vapour plus liquid flux there [kg/(m²s)]
    double m_lastElementPosition = 0.0; // [cm]
    double m_filmStartDate = 1.0; // day number
    double m_filmCurrentDate = 2.0; // day number
    double m_filmStamp = 0.0;
    std::vector<Layer> m_layers;
    std::vector<double> m_elementPositions; // midpoints of consecutive node coordinates [cm]
    LittleEndianBytes m_record; // reused for every step record

private:
    void BuildParameterState();
    static constexpr std::streamoff ParameterPositionOffset = 26;
    static constexpr std::size_t MaxAxisText = 10;
};
