// SPDX-License-Identifier: MIT
// Solver frame: pseudo-thread, set-up chain, time loop, output and end-of-run callbacks, balances.
#include "TVELMCalc1D.h"

#include "SolverWriterView.h"
#include "TOFBin1.h"
#include "TOFBin2.h"
#include "TOFXML.h"
#include "TVELMCalc1DLookups.h"

#include <algorithm>

void TThread::Resume()
{
    if (!Suspended)
        return;
    Suspended = false;
    // Resumed from inside the running loop (a callback of the message pump): that loop simply goes on.
    if (m_executing)
        return;
    Execute();
}

void TThread::Terminate()
{
    Terminated = true;
    Resume();
}

namespace {
// Marks the loop as running for the duration of Execute, also when a callback throws.
struct ExecutingGuard {
    bool& flag;
    explicit ExecutingGuard(bool& f)
        : flag(f)
    {
        flag = true;
    }
    ~ExecutingGuard() { flag = false; }
};
} // namespace

TVELMCalc1D::TVELMCalc1D(bool createSuspended, TVELMCalc1DCallbacks callbacks, bool keepSnapshot)
    : TThread(createSuspended)
    , m_cb(std::move(callbacks))
    , m_keepSnapshot(keepSnapshot)
{
}

TVELMCalc1D::~TVELMCalc1D()
{
    m_writer.reset(); // reads the view and the arrays while completing its file
    m_heatSources.clear();
    m_moistureSources.clear();
    FreeArrays();
}

// ---- set-up chain
// ------------------------------------------------------------------------------------------

void TVELMCalc1D::SetUpNumerics()
{
    m_numerics = NumericsSettings {};
    if (m_cb.OnGetNumerics)
        m_cb.OnGetNumerics(*this, m_numerics);
    m_atsc.reset();
    m_ownSubSteps = false;
    if (m_numerics.adaptiveStepControl && m_numerics.maxStageCount > 0)
        m_atsc = std::make_unique<TATSC>(m_numerics.stepsPerLevel, m_numerics.maxStageCount);
    else if (m_numerics.moistureTransport) {
        // Without the step control a step whose moisture iteration does not converge is still taken again
        // in sub-steps (thirds, down to five levels): a wetting front that crosses several elements of a
        // fine layer within one step (rain on a render near its free saturation) keeps the coupled
        // iteration switching between neighbouring states, which a shorter step resolves. Only a step
        // that fails at the deepest level counts as a convergence failure.
        m_atsc = std::make_unique<TATSC>(kSubStepsPerLevel, kSubStepLevels);
        m_ownSubSteps = true;
    }
}

void TVELMCalc1D::SetUpSurfaces()
{
    for (int side = 0; side < 2; ++side) {
        m_surface[side] = SurfaceParameters {};
        if (m_cb.OnGetSurface)
            m_cb.OnGetSurface(*this, side, m_surface[side]);
    }
    m_alphaE = m_surface[0].heatTransfer;
    m_alphaI = m_surface[1].heatTransfer;
}

void TVELMCalc1D::SetUpInitialState()
{
    std::fill(T.begin(), T.end(), 0.0);
    std::fill(phi.begin(), phi.end(), 0.0);
    m_limitedInitial.assign(std::size_t(M + 1), 0.0);
    if (m_cb.OnGetInitialState) {
        // The converter notes the water contents it had to limit, so that the host can tell the user.
        const std::function<double(int32_t, double)> converter = [this](int32_t m, double wv) {
            if (m >= 1 && m <= M && wv > 0.0 && wv >= StorageCurveEnd(m))
                m_limitedInitial[std::size_t(m)] = std::max(m_limitedInitial[std::size_t(m)], wv);
            return InitElementState(m, wv);
        };
        m_cb.OnGetInitialState(*this, 2, N, converter, T, phi);
    }
    if (T.size() != std::size_t(N + 2) || phi.size() != std::size_t(N + 2))
        throw SolverError("initial state: the callback resized the state arrays");
    for (int i = 2; i <= N; ++i)
        if (!std::isfinite(T[std::size_t(i)]) || !std::isfinite(phi[std::size_t(i)]))
            throw SolverError("initial state of node " + std::to_string(i) + " is not a number");
    const std::size_t n = std::size_t(N), n1 = std::size_t(N + 1);
    T[1] = T[2];
    phi[1] = phi[2];
    T[n1] = T[n];
    phi[n1] = phi[n];
    w[1] = w[n1] = 0.0;
    ps[1] = SaturationPressure(T[1]);
    ps[n1] = SaturationPressure(T[n1]);
    for (int i = 2; i <= N; ++i) {
        w[std::size_t(i)] = StorageAt(i, phi[std::size_t(i)]);
        ps[std::size_t(i)] = SaturationPressure(T[std::size_t(i)]);
    }
    m_start = Now();
    m_bc.exteriorTemperature = T[1];
    m_bc.exteriorHumidity = phi[1];
    m_bc.interiorTemperature = T[n1];
    m_bc.interiorHumidity = phi[n1];
    UpdateLayerWaterContents();
}

void TVELMCalc1D::CreateWriter()
{
    m_writer.reset();
    if (!m_cb.OnCreateWriter)
        return;
    WriterSettings settings;
    m_cb.OnCreateWriter(*this, settings);
    if (settings.kind == 0)
        return;
    if (settings.kind > 3)
        throw SolverError("film writer kind " + std::to_string(settings.kind) + ": expected 1, 2 or 3");
    m_climate = WriterClimate { settings.climateName, settings.formatByte, settings.climateFileType };
    if (!m_writerView)
        m_writerView = MakeWriterView(*this);
    WriterSolverAccess& view = *m_writerView;
    if (settings.ownedStream) {
        switch (settings.kind) {
        case 1:
            m_writer = std::make_unique<TOFBin1>(view, std::move(settings.ownedStream));
            break;
        case 2:
            m_writer = std::make_unique<TOFBin2>(view, std::move(settings.ownedStream));
            break;
        default:
            m_writer = std::make_unique<TOFXML>(view, std::move(settings.ownedStream));
            break;
        }
    } else {
        switch (settings.kind) {
        case 1:
            m_writer = std::make_unique<TOFBin1>(view, settings.stream);
            break;
        case 2:
            m_writer = std::make_unique<TOFBin2>(view, settings.stream);
            break;
        default:
            m_writer = std::make_unique<TOFXML>(view, settings.stream);
            break;
        }
    }
    m_writer->SetStartDate(settings.startDate);
    m_writer->SetTitle(settings.caseName);
    m_writer->SetStamp(settings.runStamp);
    m_writer->WriteHeader();
}

void TVELMCalc1D::SetUp()
{
    m_balVap2 = m_balLiq2 = m_balVapN = m_balLiqN = m_balMoistE = m_balMoistI = m_balSrcM = m_balSrcH
        = m_balHeatE = m_balHeatI = m_balRunoffE = 0.0;
    m_runoffActive = false;
    m_runoffE = 0.0;
    m_totalIterations = 0;
    m_totalSolves = 0;
    m_lastStepDt = m_trendDt = 0.0;
    m_hasTrend = false;
    m_diverged = false;
    m_retry = false;
    m_raining = false; // the run's first rain step is one where rain begins
    m_stepStatus = 0.0;
    m_p = 0.0;
    SetUpGrid();
    SetUpMaterials();
    SetUpNumerics();
    SetUpSurfaces();
    PrepareConstants();
    SetUpInitialState();
    m_hasSnapshot = false;
    if (m_keepSnapshot)
        SaveSnapshot();
    CreateWriter();
    const double keptDt = dt;
    dt = 0.0;
    if (m_writer)
        m_writer->Rewind();
    OutputStep();
    dt = keptDt;
    m_initialised = true;
}

void TVELMCalc1D::Initialize()
{
    m_initialised = false;
    m_finished = false;
    Terminated = false;
    Suspended = true;
    SetUp();
    if (m_writer)
        m_writer->BeginElement("output");
    UpdateLayerWaterContents();
    m_layerW0 = m_layerWmin = m_layerWmax = m_layerW;
    m_totalWater0 = m_totalWaterMax = m_totalWaterMin = m_totalWater;
    m_innerMean0 = m_innerMean;
}

void TVELMCalc1D::SaveSnapshot()
{
    m_snapshot.clear();
    for (const auto* v : { &T, &phi, &w, &ps })
        m_snapshot.insert(m_snapshot.end(), v->begin(), v->end());
    m_hasSnapshot = true;
}

void TVELMCalc1D::RestoreSnapshot()
{
    const std::size_t n = T.size(), n1 = std::size_t(N + 1);
    const double t1 = T[1], p1 = phi[1], tn = T[n1], pn = phi[n1];
    std::size_t pos = 0;
    for (auto* v : { &T, &phi, &w, &ps }) {
        std::copy(m_snapshot.begin() + std::ptrdiff_t(pos), m_snapshot.begin() + std::ptrdiff_t(pos + n),
            v->begin());
        pos += n;
    }
    m_start.phi = phi;
    m_start.T = T;
    m_start.w = w;
    T[1] = t1;
    phi[1] = p1;
    T[n1] = tn;
    phi[n1] = pn;
    UpdateLayerWaterContents();
}

// ---- time loop
// ---------------------------------------------------------------------------------------------

void TVELMCalc1D::Execute()
{
    ExecutingGuard guard(m_executing);
    if (!m_initialised)
        Initialize();
    for (;;) {
        if (Suspended || m_finished)
            return; // a later Resume continues with the next step
        const bool goOn = Step();
        if (m_cb.PumpMessages)
            m_cb.PumpMessages(*this);
        if (!goOn)
            break;
    }
}

bool TVELMCalc1D::NextStep()
{
    if (!m_cb.OnNextStep || !m_cb.OnNextStep(*this, m_bc))
        return false;
    // A step of zero or negative length, or a pressure that is not positive, has no meaning in the
    // equations (storage divides by dt, vapour diffusion by p): refuse it rather than iterate on it.
    if (!(m_bc.dt > 0.0) || !std::isfinite(m_bc.dt))
        throw SolverError("time step of " + std::to_string(m_bc.dt) + " s: must be positive");
    if (!(m_bc.airPressure > 0.0))
        throw SolverError("air pressure of " + std::to_string(m_bc.airPressure) + " Pa: must be positive");
    dt = m_bc.dt;
    m_rdt = 1.0 / dt;
    m_dtH = dt / 3600.0;
    m_p = m_bc.airPressure;
    const std::size_t n1 = std::size_t(N + 1);
    T[1] = m_bc.exteriorTemperature;
    phi[1] = m_bc.exteriorHumidity;
    T[n1] = m_bc.interiorTemperature;
    phi[n1] = m_bc.interiorHumidity;
    m_rainE = m_bc.exteriorRain * m_surface[0].rainAbsorptionFactor;
    m_rainI = m_bc.interiorRain * m_surface[1].rainAbsorptionFactor;
    SurfaceTransfer(0);
    SurfaceTransfer(1);
    // λ_f r equals the transfer coefficient at the two surface faces.
    lambdaF[1] = m_alphaE * 0.5 * (x[2] - x[1]);
    lambdaF[std::size_t(N)] = m_alphaI * 0.5 * (x[std::size_t(N)] - x[std::size_t(N - 1)]);
    return true;
}

void TVELMCalc1D::AddStepFluxes(double weight)
{
    if (weight == 0.0) {
        std::fill(m_fluxes.qh.begin(), m_fluxes.qh.end(), 0.0);
        std::fill(m_fluxes.gv.begin(), m_fluxes.gv.end(), 0.0);
        std::fill(m_fluxes.gl.begin(), m_fluxes.gl.end(), 0.0);
        m_fluxes.heatE = m_fluxes.heatI = m_fluxes.runoffE = 0.0;
        m_fluxes.sourceDelivered = m_fluxes.sourceInner = m_fluxes.sourceCutBack = 0.0;
        m_fluxes.sourceEach.assign(m_moistureSources.size(), 0.0);
        return;
    }
    for (int i = 1; i <= N; ++i) {
        const std::size_t u = std::size_t(i);
        m_fluxes.qh[u] += weight * qh[u];
        m_fluxes.gv[u] += weight * gv[u];
        m_fluxes.gl[u] += weight * gl[u];
    }
    constexpr double sigma = 5.67e-8;
    const std::size_t n = std::size_t(N);
    // Heat entering through the exterior surface: latent heat of the vapour, convection, absorbed radiation,
    // minus the surface's own emission with an explicit radiation balance.
    double e = LatentHeatOfEvaporation(0, T[1], w[1]) * gv[1] + qh[1] + m_qrE;
    if (m_surface[0].explicitRadiation)
        e -= m_surface[0].longWaveEmissivity * sigma * std::pow(T[2] + 273.15, 4);
    // Heat entering through the interior surface: the mirror image (face fluxes count towards the interior).
    double in = -(LatentHeatOfEvaporation(mat[n], T[n], w[n]) * gv[n] + qh[n]) + m_qrI;
    if (m_surface[1].explicitRadiation)
        in -= m_surface[1].longWaveEmissivity * sigma * std::pow(T[n] + 273.15, 4);
    m_fluxes.heatE += weight * e;
    m_fluxes.heatI += weight * in;
    m_fluxes.runoffE += weight * m_runoffE;
    // The sources' balance terms of the solve the step (or sub-step) ended on, weighted like its fluxes.
    m_fluxes.sourceDelivered += weight * m_srcDelivered;
    m_fluxes.sourceInner += weight * m_srcInner;
    m_fluxes.sourceCutBack += weight * m_srcCutBack;
    for (std::size_t k = 0; k < m_fluxes.sourceEach.size() && k < m_srcEach.size(); ++k)
        m_fluxes.sourceEach[k] += weight * m_srcEach[k];
}

bool TVELMCalc1D::Step()
{
    if (m_finished)
        return false;
    const bool ok = !Terminated && NextStep();
    if (ok) {
        if (m_hasSnapshot)
            RestoreSnapshot();
        m_start = Now();
        // The previous step's start and length give the trend that the first iterate of this one follows.
        m_trendT.swap(m_stepStartT);
        m_trendPhi.swap(m_stepStartPhi);
        m_stepStartT = T;
        m_stepStartPhi = phi;
        m_hasTrend = m_lastStepDt > 0.0 && !m_hasSnapshot && m_trendT.size() == T.size();
        m_trendDt = m_lastStepDt;
        m_lastStepDt = dt;
        const int32_t rainBefore = m_totalRainFailures;
        m_extrapolate = true;
        Iterate();
        m_extrapolate = false;
        AddStepFluxes(0.0);
        AddStepFluxes(1.0);
        m_stepHeatSource = m_stepMoistSource = 0.0;
        for (std::size_t k = 0; k < m_moistureSources.size(); ++k) {
            m_amounts.moisture[k] = m_moistureSources[k].total * dt;
            m_stepMoistSource += m_moistureSources[k].total * dt;
        }
        for (std::size_t k = 0; k < m_heatSources.size(); ++k) {
            m_amounts.heat[k] = m_heatSources[k].total * dt;
            m_stepHeatSource += m_heatSources[k].total * dt;
        }
        if (m_convFailures > 0 && m_atsc && m_atsc->Start()) {
            const bool wholeStepDiverged = m_diverged;
            SubSteps();
            // Giving up restores the whole step's result: a diverged result stays diverged.
            if (m_convFailures > 0 && wholeStepDiverged)
                m_diverged = true;
        }
        m_stepStatus = 0.0;
        if (m_convFailures > 0) {
            m_totalConvFailures += m_convFailures;
            m_stepStatus = 2.0;
        }
        if (m_totalRainFailures > rainBefore)
            m_stepStatus = double(int(std::lround(m_stepStatus)) | 1);
        for (auto& v : m_amounts.heat)
            v /= dt;
        for (auto& v : m_amounts.moisture)
            v /= dt;
        const std::size_t n = std::size_t(N);
        m_balVap2 += m_fluxes.gv[2] * dt;
        m_balLiq2 += m_fluxes.gl[2] * dt;
        m_balVapN += m_fluxes.gv[n - 1] * dt;
        m_balLiqN += m_fluxes.gl[n - 1] * dt;
        // Condensate running off the exterior surface leaves the wall there.
        m_balMoistE += (m_fluxes.gv[1] + m_fluxes.gl[1] - m_fluxes.runoffE) * dt;
        m_balRunoffE += m_fluxes.runoffE * dt;
        m_balMoistI += (m_fluxes.gv[n] + m_fluxes.gl[n]) * dt;
        m_balSrcM += m_stepMoistSource;
        m_balHeatE += m_fluxes.heatE * dt;
        m_balHeatI += m_fluxes.heatI * dt;
        m_balSrcH += m_stepHeatSource;
        for (std::size_t k = 0; k < m_heatSources.size(); ++k)
            m_heatSources[k].runTotal += m_amounts.heat[k] * dt;
        // A moisture source's run total is what it delivered (its balance term), so that the sources' totals
        // add up to the delivered total of all of them.
        for (std::size_t k = 0; k < m_moistureSources.size(); ++k)
            m_moistureSources[k].runTotal
                += (k < m_fluxes.sourceEach.size() ? m_fluxes.sourceEach[k] : 0.0) * dt;
        if (m_diverged)
            Terminate(); // no output for a diverged step; the next step finishes the run
        else
            OutputStep();
    }
    m_totalIterations += m_iterations;
    if (!ok) {
        FinishRun();
        Terminate();
    }
    return ok;
}

void TVELMCalc1D::OutputStep()
{
    UpdateLayerWaterContents();
    if (!m_cb.OnStepDone)
        return;
    for (std::size_t i = 0; i < phi.size(); ++i)
        m_phiOut[i] = std::min(phi[i], 1.0);
    if (m_sourceMaster) {
        m_sourceMaster->totalMoistureSource += m_fluxes.sourceDelivered * dt;
        m_sourceMaster->innerMoistureSource += m_fluxes.sourceInner * dt;
        m_sourceMaster->totalClippedMoistureSource += m_fluxes.sourceCutBack * dt;
    }
    StepOutput out;
    out.dt = dt;
    out.temperature = T;
    out.humidity = m_phiOut;
    out.waterContent = w;
    out.heatFlux = m_fluxes.qh;
    out.vapourFlux = m_fluxes.gv;
    out.liquidFlux = m_fluxes.gl;
    out.layerWaterContent = m_layerW;
    out.heatSourceAmounts = m_amounts.heat;
    out.moistureSourceAmounts = m_amounts.moisture;
    if (m_writer)
        out.layerStartIndices = m_writer->LayerStartFaces();
    out.totalWaterContent = m_totalWater;
    out.airPressure = m_p;
    out.exteriorHeatTransfer = m_alphaE;
    out.interiorHeatTransfer = m_alphaI;
    out.exteriorVapourTransfer = df[1] * r[1];
    out.interiorVapourTransfer = df[std::size_t(N)] * r[std::size_t(N)];
    out.largestTemperatureChange = m_dT;
    out.StepStatus = m_stepStatus;
    out.iterations = double(m_iterations);
    out.exteriorRunoff = m_fluxes.runoffE;
    bool stop = false, writeStep = true;
    m_cb.OnStepDone(*this, out, stop, writeStep);
    if (writeStep) {
        if (m_writer)
            m_writer->WriteStep();
        if (m_keepSnapshot)
            SaveSnapshot();
    }
    if (stop)
        Terminate();
}

void TVELMCalc1D::FinishRun()
{
    // The run ends exactly once, however often the host terminates or resumes afterwards.
    if (m_finished)
        return;
    m_finished = true;
    UpdateLayerWaterContents();
    RunStatistics& s = m_stats;
    s.convergenceFailures = m_totalConvFailures;
    s.rainFailures = m_totalRainFailures;
    s.diverged = m_diverged;
    s.vapourFirstInnerFace = m_balVap2;
    s.liquidFirstInnerFace = m_balLiq2;
    s.vapourLastInnerFace = m_balVapN;
    s.liquidLastInnerFace = m_balLiqN;
    s.moistureSourceTotal = m_balSrcM;
    // The inner part's width: from the first to the last inner face (the nodes 3..N - 1 between them), the
    // width its mean water content is taken over (UpdateLayerWaterContents).
    const double innerDistance = x[std::size_t(N - 1)] - x[2];
    s.initialInnerWater = m_innerMean0 * innerDistance;
    s.finalInnerWater = m_innerMean * innerDistance;
    s.exteriorMoisture = m_balMoistE;
    s.interiorMoisture = m_balMoistI;
    s.exteriorRunoff = m_balRunoffE;
    s.exteriorHeat = m_balHeatE;
    s.interiorHeat = m_balHeatI;
    s.heatSourceTotal = m_balSrcH;
    s.totalWaterInitial = m_totalWater0;
    s.totalWaterCurrent = m_totalWater;
    s.totalWaterMinimum = m_totalWaterMin;
    s.totalWaterMaximum = m_totalWaterMax;
    s.layerInitial = m_layerW0;
    s.layerCurrent = m_layerW;
    s.layerMinimum = m_layerWmin;
    s.layerMaximum = m_layerWmax;
    if (m_cb.OnRunFinished)
        m_cb.OnRunFinished(*this, s);
    if (m_writer) {
        // The writer leaves with the run even when completing its file fails; the failure reaches the host.
        // A writer whose stream already failed (the failure that ended the run, reported by the host) is
        // not completed: that would only fail again and report the same cause a second time.
        std::unique_ptr<TWRITER1D> writer = std::move(m_writer);
        if (!writer->Failed()) {
            writer->EndElement();
            writer->Finish();
        }
    }
}

void TVELMCalc1D::WriteExtraData(std::ostream& stream)
{
    if (m_cb.OnWriteExtraData)
        m_cb.OnWriteExtraData(*this, stream);
}
