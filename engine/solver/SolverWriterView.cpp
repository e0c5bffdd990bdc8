// SPDX-License-Identifier: MIT
// The result writers' read-only view of the solver's current state.
#include "SolverWriterView.h"

#include "TVELMCalc1D.h"

// Reads the solver's members directly; the writer calls it at every header and step it writes.
class SolverWriterView : public WriterSolverAccess {
public:
    explicit SolverWriterView(TVELMCalc1D& solver)
        : s(solver)
    {
    }

    int32_t NodeCount() const override { return s.N; }
    int32_t MaterialCount() const override { return s.M; }
    // The spans refer to the solver's own storage and copy no values, so a span the writer keeps
    // shows whatever the solver holds at the time it is read.
    std::span<const double> Coordinates() const override { return s.x; }
    std::span<const int> NodeMaterials() const override { return s.mat; }

    // The index m is used as given, without a range check. The free saturation wF comes from the
    // solver's material, the other values from its props.
    WriterMaterial Material(int32_t m) const override
    {
        const SolverMaterial& mt = s.m_materials[std::size_t(m)];
        return WriterMaterial { mt.props.name, mt.props.colour, mt.props.bulkDensity, mt.props.porosity,
            mt.props.heatCapacity, mt.wF };
    }
    int32_t TablePointCount(int32_t m, int kind) const override
    {
        return s.m_materials[std::size_t(m)].tables[std::size_t(kind)].n;
    }
    // Only kind 1 hands on the third column; for the other kinds the third value is 0.0 whatever
    // the table's point holds. The point index goes to the table unshifted, so callers count as
    // the table does.
    std::array<double, 3> TablePoint(int32_t m, int kind, int32_t point) const override
    {
        const auto& p = s.m_materials[std::size_t(m)].tables[std::size_t(kind)].p[std::size_t(point)];
        return { p.x, p.y, kind == 1 ? p.z : 0.0 };
    }
    // The values are matched by position, so their order here has to follow the members of
    // WriterSwitches.
    WriterSwitches Switches() const override
    {
        const NumericsSettings& n = s.m_numerics;
        return WriterSwitches { n.heatTransport, n.moistureTransport, n.capillaryTransport,
            n.increasedAccuracy, n.adaptedConvergence, n.cleared, n.latentHeatOfEvaporation,
            n.latentHeatOfFusion };
    }
    // Side 0 is the exterior: the film writer pairs its rain absorption factor with the exterior
    // rain load.
    WriterSurface Surface(int side) const override
    {
        const SurfaceParameters& p = s.m_surface[side];
        return WriterSurface { p.heatTransfer, p.sd, p.shortWaveAbsorptivity, p.longWaveEmissivity,
            p.rainAbsorptionFactor, p.explicitRadiation };
    }
    WriterClimate Climate() const override { return s.m_climate; }
    double NumericsStartDate() const override { return s.m_numerics.startDate; }

    // The film writers read the node arrays at indices up to N + 1 and reject a span of fewer than
    // N + 2 values.
    std::span<const double> Temperatures() const override { return s.T; }
    std::span<const double> RelativeHumidities() const override { return s.phi; }
    std::span<const double> WaterContents() const override { return s.w; }
    std::span<const double> HeatFluxes() const override { return s.m_fluxes.qh; }
    std::span<const double> VapourFluxes() const override { return s.m_fluxes.gv; }
    std::span<const double> LiquidFluxes() const override { return s.m_fluxes.gl; }
    // Returned by value, so unlike the spans it is a snapshot that stays as it was when the solver
    // moves on. The rain loads are handed over as the solver holds them, after absorption.
    WriterStepValues StepValues() const override
    {
        WriterStepValues v;
        v.dt = s.dt;
        v.convergenceFailures = s.m_convFailures;
        v.convergenceTolerance = s.m_eps;
        v.largestTemperatureChange = s.m_dT;
        v.largestHumidityChange = s.m_dPhi;
        v.rainAbsorbed = s.m_rainAbsorbed;
        v.rainOffered = s.m_rainOffered;
        v.exteriorShortWave = s.m_bc.exteriorShortWave;
        v.interiorShortWave = s.m_bc.interiorShortWave;
        v.exteriorRainLoad = s.m_rainE;
        v.interiorRainLoad = s.m_rainI;
        return v;
    }
    // The one call of the view that is not const; the solver writes straight into the given
    // stream.
    void WriteExtraData(std::ostream& out) override { s.WriteExtraData(out); }

private:
    TVELMCalc1D& s;
};

std::unique_ptr<WriterSolverAccess> MakeWriterView(TVELMCalc1D& solver)
{
    return std::make_unique<SolverWriterView>(solver);
}
