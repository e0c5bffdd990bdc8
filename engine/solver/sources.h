// SPDX-License-Identifier: MIT
// Run-time heat, moisture and air-change sources of a layer, their master and the user source libraries.
#pragma once

#include "SolverMath.h"
#include "SourceDefinition.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The solver-side entry of one run-time source: its strengths per node of its range, handed to the solver.
struct TLinSource {
    int32_t layerSourceId = -1; // of the definition (TSourceDate), passed on for the set-up; -1 none
    std::string name;
    int32_t firstElement = 0; // node index
    int32_t lastElement = 0; // node index
    std::vector<double> values; // per node of the range: strength [W/m² heat, kg/(m²s) moisture]
    std::vector<double> requested; // the unlimited distribution of the same strength
    double total = 0.0; // sum of the values of the current computation
    double runTotal = 0.0; // accumulated over the run by the solver [J/m² or kg/m²]
};
using TLinSources = std::vector<TLinSource>;

class TSourceMaster;

// Saturation vapour pressure [Pa] (Magnus over water and ice, see SolverMath.h).
using solver_math::SaturationPressure;

// Saturation vapour density [kg/m³] with the real-gas correction factor f of moist air.
double SaturationVapourDensity(double theta);

namespace sources {

// Base of the run-time sources: range, element weights, surplus bookkeeping of limited sources and
// an optional user source library (loaded with the source, unloaded with it; its entry points are not
// called).
class TSource {
public:
    TSource(TSourceMaster& master, TSourceDate& record);
    virtual ~TSource();
    TSource(const TSource&) = delete;
    TSource& operator=(const TSource&) = delete;

    virtual void InitLinSource(TLinSource& entry);
    virtual void SetBoundary(double shortWaveSum, double drivingRain);
    virtual void Compute(const std::vector<double>& temperatures, const std::vector<double>& waterContents,
        const std::vector<double>& humidities, TLinSource& entry)
        = 0;

    int Identifier() const { return m_identifier; }
    bool IsMoisture() const { return m_isMoisture; }
    double RunningClippedTotal() const { return m_clippedTotal; }
    bool LibraryLoaded() const { return m_library != nullptr; }
    bool HasEntryPoint(int index) const
    {
        return m_entryPoints[index] != nullptr;
    } // 0 onSetSource .. 3 onUpdateBoundary

    void UndoStep() { m_clippedTotal = m_clippedAtStepStart; }
    void SaveForSubSteps() { m_clippedSaved = m_clippedTotal; }
    void RestoreSubStepState() { m_clippedTotal = m_clippedSaved; }

protected:
    void Distribute(TLinSource& entry, double strength);
    void DistributeLimited(
        TLinSource& entry, double limit, double strength, const std::vector<double>& waterContents);
    void MeanElementState(const std::vector<double>& temperatures, const std::vector<double>& humidities,
        double& meanTemperature, double& meanVapourDensity) const;

    TSourceMaster& m_master; // not owned; outlives the source
    int m_identifier = 0;
    void* m_library = nullptr; // dlopen handle, owned
    int32_t m_first = 0;
    int32_t m_last = 0;
    bool m_isMoisture = false;
    bool m_recompute = true;
    double m_surplus = 0.0; // [kg/m²] of the last limited distribution
    double m_clippedTotal = 0.0; // [kg/m²]
    double m_clippedAtStepStart = 0.0;
    double m_clippedSaved = 0.0;
    void* m_entryPoints[4] = { nullptr, nullptr, nullptr, nullptr };
    int32_t m_layerSourceId = -1; // of the definition, passed on to the solver-side entry
    std::string m_name;
    std::vector<double> m_weights; // per node of the range, summing to 1
    double m_width = 0.0; // [m]
};

// A course read from a text file ("time [h]  value" per line), repeated with its period.
class TFileSource : public TSource {
public:
    TFileSource(TSourceMaster& master, TSourceDate& record);
    void Compute(const std::vector<double>& temperatures, const std::vector<double>& waterContents,
        const std::vector<double>& humidities, TLinSource& entry) override;
    double CurrentValue() const;
    const std::vector<std::pair<double, double>>& Course() const { return m_course; }
    double Period() const { return m_period; }

    // Parses course text; exposed for the course-file tests. factor scales every value.
    static std::vector<std::pair<double, double>> ParseCourse(const std::string& text, double factor);

protected:
    std::string m_fileName;
    bool m_IP = false;
    std::vector<std::pair<double, double>> m_course; // (time [h], value)
    double m_period = 0.0; // [h]
    double m_limit = 0.0; // [kg/m³]
};

// Air exchange of the range with the exterior or interior air (one heat and one moisture instance per
// definition).
class TAirChangeRate : public TFileSource {
public:
    TAirChangeRate(TSourceMaster& master, TSourceDate& record);
    void Compute(const std::vector<double>& temperatures, const std::vector<double>& waterContents,
        const std::vector<double>& humidities, TLinSource& entry) override;

private:
    double m_rate = 0.0; // [1/h]
    bool m_courseDriven = false;
    int32_t m_origin = 0; // 0 exterior, other interior
};

// A fraction of the short-wave radiation (heat) or of the driving rain (moisture).
class TFractionOfBC : public TSource {
public:
    TFractionOfBC(TSourceMaster& master, TSourceDate& record);
    void SetBoundary(double shortWaveSum, double drivingRain) override;
    void Compute(const std::vector<double>& temperatures, const std::vector<double>& waterContents,
        const std::vector<double>& humidities, TLinSource& entry) override;
    double Strength() const { return m_strength; }

private:
    double m_fraction = 0.0;
    double m_limit = 0.0;
    double m_strength = 0.0; // [W/m² or kg/(m²s)]
};

// Interior air infiltrating the range, driven by stack effect and overpressure; condenses at the coldest
// element.
class TInfiltrationQOR : public TSource {
public:
    TInfiltrationQOR(TSourceMaster& master, TSourceDate& record);
    void Compute(const std::vector<double>& temperatures, const std::vector<double>& waterContents,
        const std::vector<double>& humidities, TLinSource& entry) override;

private:
    double m_limit = 0.0;
    double m_rateFactor = 0.0; // q50 / 15 / 50 / 3600
    double m_stackFactor = 0.0; // stack height × 12.753 / 2
    double m_overpressure = 0.0; // [Pa]
};

// A yearly moisture load spread evenly over the months that the mask marks.
class TMoistureLoad : public TSource {
public:
    TMoistureLoad(TSourceMaster& master, TSourceDate& record);
    void Compute(const std::vector<double>& temperatures, const std::vector<double>& waterContents,
        const std::vector<double>& humidities, TLinSource& entry) override;
    double CurrentValue() const;
    double Strength() const { return m_strength; }

private:
    double m_limit = 0.0;
    std::string m_mask;
    double m_strength = 0.0; // [kg/(m²s)] while a month is active
};

} // namespace sources

// Builds the run-time sources of a source definition array.
class TSourceFactory {
public:
    static void CreateSources(TSourceMaster& master, TSourceData& data);
};

// Owns the run-time sources of a run, keeps the boundary state of the current step, the run time and the
// source totals. One per run; the solver holds a non-owning pointer to it.
class TSourceMaster {
public:
    // Boundary state of the current step.
    double exteriorPressure = 0.0; // [Pa]
    double exteriorTemperature = 0.0; // [°C]
    double exteriorHumidity = 0.0; // [-]
    double interiorTemperature = 0.0; // [°C]
    double interiorHumidity = 0.0; // [-]
    double shortWaveSum = 0.0; // [W/m²]
    double drivingRain = 0.0; // [kg/(m²h)]
    double wind = 0.0;

    double accumulatedTime = 0.0; // [s]
    double stepLength = 0.0; // [s]
    double savedTime = 0.0; // [s]
    double startOffset = 0.0; // [s] from 1 January 00:00 of the start year
    std::vector<double> cellWidth; // [m], index 1 = first element; [0] unused
    std::vector<double> elementPosition; // [m]
    double heatSourceSum = 0.0; // iteration sum of the heat source strengths
    double moistureSourceSum = 0.0; // iteration sum of the moisture source strengths
    // Run totals kept by the solver [kg/m²]: what the moisture sources delivered to the component, the part
    // of it delivered between its first and its last inner face, and what they asked for beyond what they
    // delivered (cut back by a limit or where a node neared saturation).
    double totalMoistureSource = 0.0;
    double innerMoistureSource = 0.0;
    double totalClippedMoistureSource = 0.0;

    TSourceMaster();
    ~TSourceMaster();

    // projectFile: the project's file name; course files are looked up beside it when not found as given.
    // nodePositions: element count + 1 face coordinates [m]; n: the highest element index (element count).
    void Prepare(const std::string& projectFile, const std::vector<double>& nodePositions,
        TLinSources& moistureSources, TLinSources& heatSources, int n, double startOffsetS,
        TSourceData& data);
    void SetBoundaryData(double dt, double pressure, double tExt, double phiExt, double tInt, double phiInt,
        double shortWave, double rain, double windValue);
    void ComputeHeatSources(const std::vector<double>& t, const std::vector<double>& w,
        const std::vector<double>& phi, TLinSources& heat);
    void ComputeMoistureSources(const std::vector<double>& t, const std::vector<double>& w,
        const std::vector<double>& phi, TLinSources& moisture);
    double MoistureSourceSum() const;
    void UndoStep();
    void BeginSubSteps();
    void RestoreState();

    bool HasSources() const { return !m_heat.empty() || !m_moisture.empty(); }
    std::vector<std::unique_ptr<sources::TSource>>& HeatList() { return m_heat; }
    std::vector<std::unique_ptr<sources::TSource>>& MoistureList() { return m_moisture; }
    const std::string& ProjectFile() const { return m_projectFile; }
    // Texts of problems met while loading user source libraries (the host shows them).
    std::vector<std::string>& Messages() { return m_messages; }
    std::string LocateFile(const std::string& fileName) const;

private:
    std::vector<std::unique_ptr<sources::TSource>> m_heat;
    std::vector<std::unique_ptr<sources::TSource>> m_moisture;
    std::string m_projectFile;
    std::vector<std::string> m_messages;
};
