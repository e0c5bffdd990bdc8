// SPDX-License-Identifier: MIT
// A synthetic run for the writer tests: a small grid whose profiles change with every step.
#pragma once

#include "TWRITER1D.h"
#include "WriterSolverAccess.h"

#include <cmath>
#include <string>
#include <vector>

namespace writertest {

// A synthetic run: a small grid with profiles that change with every step. It records what each step showed
// so the test can compute the expected film independently of the writer.

struct Snapshot {
    double dt = 0.0;
    std::vector<double> theta, phi, w, qh, gv, gl;
    WriterStepValues values;
};

class SyntheticRun : public WriterSolverAccess {
public:
    // materialsOfNodes: material of nodes 2..N
    explicit SyntheticRun(std::vector<int> materialsOfNodes, int32_t materialCount = 2)
        : m_m(materialCount)
    {
        m_n = static_cast<int32_t>(materialsOfNodes.size()) + 1;
        m_x.assign(m_n + 2, 0.0);
        double pos = 0.0;
        for (int32_t i = 2; i <= m_n; ++i) {
            pos += 0.01 * (i % 3 + 1); // uneven elements of 1..3 cm
            m_x[i] = pos;
        }
        m_x[m_n + 1] = m_x[m_n];
        m_mat.assign(m_n + 2, 0);
        for (int32_t i = 2; i <= m_n; ++i)
            m_mat[i] = materialsOfNodes[i - 2];
        SetStep(0, 0.0);
    }

    // The state of step k (k = 0 is the initial state).
    void SetStep(int k, double dt)
    {
        Snapshot s;
        s.dt = dt;
        const auto size = static_cast<std::size_t>(m_n) + 2;
        s.theta.assign(size, 0.0);
        s.phi.assign(size, 0.0);
        s.w.assign(size, 0.0);
        s.qh.assign(size, 0.0);
        s.gv.assign(size, 0.0);
        s.gl.assign(size, 0.0);
        for (int32_t i = 1; i <= m_n + 1; ++i) {
            s.theta[i] = 5.0 + 0.7 * i + 3.0 * std::sin(0.9 * k + i);
            s.phi[i] = 0.55 + 0.3 * std::sin(0.4 * k + 0.5 * i);
            s.w[i] = i == 1 || i == m_n + 1 ? 0.0 : 20.0 + 5.0 * std::cos(0.3 * k + i);
            s.qh[i] = 12.0 * std::sin(k + 0.2 * i) - 3.0;
            s.gv[i] = 1e-7 * std::cos(k + 0.3 * i);
            s.gl[i] = -2e-7 * std::sin(0.5 * k + i);
        }
        if (saturatedNode > 0) // above saturation at every step: the per-node minimum stays above 1
            s.phi[saturatedNode] = 1.05 + 0.01 * k;
        if (k == 2) { // condensation at node 3: above saturation, capped in the records and maxima
            s.phi[3] = 1.07;
            s.phi[1] = 1.2;
        }
        s.values.dt = dt;
        s.values.convergenceFailures = k % 2;
        s.values.convergenceTolerance = 1e-5;
        s.values.largestTemperatureChange = 1e-3 * k;
        s.values.largestHumidityChange = 2e-4 * k;
        s.values.rainAbsorbed = 0.01 * k;
        s.values.rainOffered = 0.02 * k;
        s.values.exteriorShortWave = 100.0 + k;
        s.values.interiorShortWave = 3.0 * k;
        s.values.exteriorRainLoad = 0.35 * k;
        s.values.interiorRainLoad = 0.1 * k;
        m_current = s;
        history.push_back(std::move(s));
    }

    int32_t NodeCount() const override { return m_n; }
    int32_t MaterialCount() const override { return m_m; }
    std::span<const double> Coordinates() const override { return m_x; }
    std::span<const int> NodeMaterials() const override { return m_mat; }
    WriterMaterial Material(int32_t m) const override
    {
        WriterMaterial mat;
        mat.name = m == 1 ? "Kalkm\xC3\xB6rtel \xE2\x82\xAC" : ""; // "Kalkmörtel €"; the second has no name
        mat.colour = 0x00112233 * m;
        mat.bulkDensity = 1600.0 + m;
        mat.porosity = 0.3 / m;
        mat.heatCapacity = 850.0 + m;
        mat.freeWaterSaturation = 250.0 / m;
        return mat;
    }
    int32_t TablePointCount(int32_t m, int kind) const override { return (m + kind) % 4; }
    std::array<double, 3> TablePoint(int32_t m, int kind, int32_t point) const override
    {
        return { 0.1 * point + kind, 10.0 * m + point, kind == 1 ? 0.5 * point : 0.0 };
    }
    WriterSwitches Switches() const override { return { true, true, false, true, false, false, true, true }; }
    WriterSurface Surface(int side) const override
    {
        return side == 0 ? WriterSurface { 17.0, 0.05, 0.6, 0.9, 0.7, true }
                         : WriterSurface { 8.0, 0.0, 0.4, 0.8, 0.0, false };
    }
    WriterClimate Climate() const override { return { "Holzkirchen \xC3\xA4", 2, 7 }; }
    double NumericsStartDate() const override { return numericsStartDate; }
    std::span<const double> Temperatures() const override { return m_current.theta; }
    std::span<const double> RelativeHumidities() const override { return m_current.phi; }
    std::span<const double> WaterContents() const override { return m_current.w; }
    std::span<const double> HeatFluxes() const override { return m_current.qh; }
    std::span<const double> VapourFluxes() const override { return m_current.gv; }
    std::span<const double> LiquidFluxes() const override { return m_current.gl; }
    WriterStepValues StepValues() const override { return m_current.values; }
    void WriteExtraData(std::ostream& out) override { out << extraData; }

    int32_t saturatedNode = 0; // set before the first SetStep; the constructor's initial state ignores it
    std::vector<Snapshot> history;
    std::string extraData;
    double numericsStartDate = 0.0;
    std::vector<double> m_x;
    std::vector<int> m_mat;

private:
    int32_t m_n = 0;
    int32_t m_m = 0;
    Snapshot m_current;
};

struct RunSettings {
    std::string caseName = "Wall \xC3\x96st"; // "Wall Öst"
    double startDate = 738000.5;
    double stamp = 45123.25;
};

// The solver's call sequence: settings, header, rewind, time 0, the steps, finish.
inline void DriveRun(
    TWRITER1D& writer, SyntheticRun& run, const std::vector<double>& dts, const RunSettings& settings = {})
{
    writer.SetStartDate(settings.startDate);
    writer.SetTitle(settings.caseName);
    writer.SetStamp(settings.stamp);
    writer.WriteHeader();
    writer.Rewind();
    writer.WriteStep(); // time 0: the run's initial state
    for (std::size_t k = 0; k < dts.size(); ++k) {
        run.SetStep(static_cast<int>(k) + 1, dts[k]);
        writer.WriteStep();
    }
    writer.Finish();
}

} // namespace writertest
