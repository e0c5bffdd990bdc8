// SPDX-License-Identifier: MIT
// What the result writers read of the solver's current state; the solver implements it.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>

// One material as the solver took it over (SI values).
struct WriterMaterial {
    std::string name; // UTF-8; may be empty
    int32_t colour = 0;
    double bulkDensity = 0.0; // [kg/m³]
    double porosity = 0.0; // [m³/m³]
    double heatCapacity = 0.0; // specific heat capacity [J/kgK]
    double freeWaterSaturation = 0.0; // w_f [kg/m³]
};

// The eight transport and model switches of the numerics, in the film's order.
struct WriterSwitches {
    bool heatTransport = false;
    bool moistureTransport = false;
    bool capillaryTransport = false;
    bool increasedAccuracy = false;
    bool adaptedConvergence = false;
    bool clearedSwitch = false; // the switch the calculation set-up always clears
    bool latentHeatOfEvaporation = false;
    bool latentHeatOfFusion = false;
};

// One surface as the solver's surface callback gave it.
struct WriterSurface {
    double heatTransferCoefficient = 0.0; // [W/m²K]
    double sdValue = 0.0; // [m]
    double shortWaveAbsorptivity = 0.0; // [-]
    double longWaveEmissivity = 0.0; // [-]
    double rainAbsorptionFactor = 0.0; // [-]
    bool explicitRadiationBalance = false;
};

// The exterior climate block of the film header.
struct WriterClimate {
    std::string name; // UTF-8; written as a short string of at most 255 characters
    uint8_t formatByte = 2;
    uint8_t fileType = 8; // ClimateFileTypeId
};

// Values of the step just computed (at the initial output dt is 0).
struct WriterStepValues {
    double dt = 0.0; // [s]
    double convergenceFailures = 0.0; // of the step's last iteration (0 or 1)
    double convergenceTolerance = 0.0; // [-]
    double largestTemperatureChange = 0.0; // of the last iteration [K]
    double largestHumidityChange = 0.0; // of the last iteration [-]
    double rainAbsorbed = 0.0; // at the exterior surface in the step [kg/m²]
    double rainOffered = 0.0; // to the exterior surface in the step [kg/m²]
    double exteriorShortWave = 0.0; // [W/m²]
    double interiorShortWave = 0.0; // [W/m²]
    double exteriorRainLoad = 0.0; // the step's rain load times the rain absorption factor [kg/(m²h)]
    double interiorRainLoad = 0.0; // the same for the interior [kg/(m²h)]
};

// Read-only view of the solver for the result writers. Node numbering: node 1 is the exterior air, nodes
// 2..N the unknowns, node N + 1 the interior air; face i lies between nodes i and i + 1. Every node and face
// array is handed whole with indices 0..N + 1 (index 0 unused). Units: °C, relative humidity as a fraction,
// water content kg/m³, heat flux W/m², moisture fluxes kg/(m²s). The writer keeps a reference to the view
// and reads it at every operation; the view must outlive the writer.
class WriterSolverAccess {
public:
    virtual ~WriterSolverAccess() = default;

    virtual int32_t NodeCount() const = 0; // N (>= 2)
    virtual int32_t MaterialCount() const = 0; // M (>= 1)
    virtual std::span<const double> Coordinates() const = 0; // x(i) [m], i = 1..N
    virtual std::span<const int> NodeMaterials() const = 0; // material number of node i, i = 2..N

    virtual WriterMaterial Material(int32_t m) const = 0; // m = 1..M
    // Points of a material's function table kind 1..5 as completed by the solver; point = 1..count;
    // x, y and (kind 1 only) the third column.
    virtual int32_t TablePointCount(int32_t m, int kind) const = 0;
    virtual std::array<double, 3> TablePoint(int32_t m, int kind, int32_t point) const = 0;

    virtual WriterSwitches Switches() const = 0;
    virtual WriterSurface Surface(int side) const = 0; // 0 exterior, 1 interior
    virtual WriterClimate Climate() const = 0;
    // The start date of the numerics (day number, climate-year calendar); the XML writer dates its steps
    // from it.
    virtual double NumericsStartDate() const = 0;

    virtual std::span<const double> Temperatures() const = 0; // [°C]
    virtual std::span<const double> RelativeHumidities() const = 0; // [-], may exceed 1
    virtual std::span<const double> WaterContents() const = 0; // [kg/m³]
    virtual std::span<const double> HeatFluxes() const = 0; // per face [W/m²]
    virtual std::span<const double> VapourFluxes() const = 0; // per face [kg/(m²s)]
    virtual std::span<const double> LiquidFluxes() const = 0; // per face [kg/(m²s)]
    virtual WriterStepValues StepValues() const = 0;

    // Lets the owner of the run add its own data to the film header (nothing by default).
    virtual void WriteExtraData(std::ostream& out) { }
};
