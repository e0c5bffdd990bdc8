// SPDX-License-Identifier: MIT
// One-dimensional coupled heat and moisture transport solver, driven entirely through callbacks.
#pragma once

#include "AdaptiveTimeStepControl.h"
#include "AndersonMixing.h"
#include "SolverVectorMath.h"
#include "TWRITER1D.h"
#include "WriterSolverAccess.h"
#include "sources.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// A set-up error of the solver (bad grid, unusable material); the message names what the user can fix.
class SolverError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Cooperative pseudo-thread: two flags and a loop run in the calling thread. No operating-system thread.
class TThread {
public:
    explicit TThread(bool createSuspended)
        : Suspended(createSuspended)
    {
    }
    virtual ~TThread() = default;

    // Runs Execute in the calling thread when suspended. Inside a running Execute (a callback resuming from
    // the message pump) it only clears the flag, so that the running loop goes on: the loop is never entered
    // twice.
    void Resume();
    void Suspend() { Suspended = true; }
    bool GetSuspended() const { return Suspended; }
    // Sets Terminated and resumes, so that a suspended run is finished by its next step.
    void Terminate();
    bool GetTerminated() const { return Terminated; }

protected:
    virtual void Execute() = 0;

    bool Suspended = false;
    bool Terminated = false;
    bool m_executing = false; // Execute is running further up the call stack
};

class TVELMCalc1D;

// What the host hands over for the film writer: its kind, stream and header values.
struct WriterSettings {
    uint8_t kind = 0; // 1 TOFBin1, 2 TOFBin2, 3 TOFXML; 0: the run writes no film
    std::unique_ptr<std::ostream> ownedStream; // used when set (the writer owns it)
    std::ostream* stream = nullptr; // otherwise borrowed; must outlive the run
    std::string caseName;
    double startDate = 0.0; // day number
    std::string climateName;
    uint8_t climateFileType = 0;
    uint8_t formatByte = 2;
    double runStamp = 0.0;
};

// Basic properties of one material.
struct MaterialProperties {
    std::string name;
    int32_t colour = 0;
    double bulkDensity = 0.0; // [kg/m³]
    double porosity = 0.0; // [m³/m³]
    double heatCapacity = 0.0; // [J/(kg K)]
    bool MoistureLocked = false;
};

// One surface (side 0 exterior, 1 interior).
struct SurfaceParameters {
    double heatTransfer = 0.0; // [W/(m²K)]
    double longWavePart = 0.0; // [W/(m²K)]
    double sd = 0.0; // [m]; negative: |sd| is the effective diffusion-equivalent thickness
    double shortWaveAbsorptivity = 0.0;
    double longWaveEmissivity = 0.0;
    double rainAbsorptionFactor = 0.0;
    bool explicitRadiation = false;
};

// Switches and numerical settings of a run.
struct NumericsSettings {
    bool heatTransport = true;
    bool moistureTransport = true;
    bool capillaryTransport = true;
    bool increasedAccuracy = false;
    bool adaptedConvergence = false;
    bool cleared = false;
    bool latentHeatOfEvaporation = true;
    bool latentHeatTempDependency = true;
    bool latentHeatOfFusion = true;
    bool adaptiveStepControl = false;
    int32_t stepsPerLevel = 0;
    int32_t maxStageCount = 0;
    int32_t reserved = 0;
    double R0 = -1.0; // [m] cylinder radius; <= 0 plane geometry
    double startDate = 0.0; // day number
    // Tests and benchmarks only (no project or user setting): the coupled iteration without its
    // acceleration, the under-relaxed fixed-point iteration alone, to compare the two.
    bool plainIteration = false;
    // Tests and benchmarks only, for references converged beyond the run's own test: the tolerance of the
    // stopping test (0: the run's own) and the least number of solves of every step (0: the run's own).
    double tolerance = 0.0;
    int32_t leastSolves = 0;
};

// Boundary values of one time step (OnNextStep fills them).
struct StepBoundary {
    double dt = 3600.0; // [s]
    double airPressure = 101325.0; // [Pa]
    double exteriorHumidity = 0.8; // [-]
    double exteriorTemperature = 0.0; // [°C]
    double exteriorShortWave = 0.0; // [W/m²]
    double exteriorLongWave = 0.0; // [W/m²]
    double exteriorRain = 0.0; // [kg/(m²h)]
    double exteriorHeatTransfer = 17.0; // [W/(m²K)]
    double exteriorLongWavePart = 0.0; // [W/(m²K)]
    double wind = 0.0; // the climate's wind value (speed [m/s]); the solver only passes it to the sources
    double interiorHumidity = 0.5; // [-]
    double interiorTemperature = 20.0; // [°C]
    double interiorShortWave = 0.0; // [W/m²]
    double interiorLongWave = 0.0; // [W/m²]
    double interiorRain = 0.0; // [kg/(m²h)]
    double interiorHeatTransfer = 8.0; // [W/(m²K)]
    double interiorLongWavePart = 4.5; // [W/(m²K)]
    double reserved = 0.0;
};

// What OnStepDone receives after every step and once at time 0. Node and face arrays have indices 0..N + 1.
struct StepOutput {
    double dt = 0.0; // [s]; 0 at the initial output
    std::span<const double> temperature; // [°C]
    std::span<const double> humidity; // [-], clamped to at most 1
    std::span<const double> waterContent; // [kg/m³]
    std::span<const double> heatFlux; // [W/m²] per face, positive towards the interior
    std::span<const double> vapourFlux; // [kg/(m²s)] per face
    std::span<const double> liquidFlux; // [kg/(m²s)] per face
    std::span<const double> layerWaterContent; // [kg/m³] per material 1..M
    std::span<const double> heatSourceAmounts; // per heat source [W/m²]
    std::span<const double> moistureSourceAmounts; // per moisture source [kg/(m²s)]
    std::span<const int32_t> layerStartIndices; // of the writer; empty without one
    double totalWaterContent = 0.0; // [kg/m²]
    double airPressure = 0.0; // [Pa]
    double exteriorHeatTransfer
        = 0.0; // [W/(m²K)] as used in the step (convective part with explicit radiation)
    double interiorHeatTransfer = 0.0; // [W/(m²K)] likewise
    double exteriorVapourTransfer = 0.0; // [kg/(m²s Pa)] surface face permeability over half the distance
    double interiorVapourTransfer = 0.0; // [kg/(m²s Pa)] likewise
    double largestTemperatureChange = 0.0; // [-] last iteration's change, scaled to count like a humidity
    double reserved = 0.0;
    double StepStatus = 0.0; // 0; 1 rain failure, 2 convergence failure, 3 both
    double iterations = 0.0; // of the step's last Iterate call
    // [kg/(m²s)] condensate the saturated exterior surface node could not take: it runs off the surface and
    // leaves the wall (vapourFlux[1] + liquidFlux[1] - exteriorRunoff is what the wall receives there)
    double exteriorRunoff = 0.0;
};

// End-of-run statistics (OnRunFinished).
struct RunStatistics {
    int32_t convergenceFailures = 0;
    int32_t rainFailures = 0;
    bool diverged = false;
    double vapourFirstInnerFace = 0.0; // [kg/m²] across face 2, positive towards the interior
    double liquidFirstInnerFace = 0.0; // [kg/m²] across face 2
    double vapourLastInnerFace = 0.0; // [kg/m²] across face N - 1
    double liquidLastInnerFace = 0.0; // [kg/m²] across face N - 1
    double moistureSourceTotal = 0.0; // what the moisture sources handed to the solver [kg/m²]
    double initialInnerWater = 0.0; // [kg/m²]
    double finalInnerWater = 0.0; // [kg/m²]
    double exteriorMoisture = 0.0; // vapour + liquid across the exterior surface, less the runoff [kg/m²]
    double exteriorRunoff = 0.0; // condensate that ran off the saturated exterior surface [kg/m²]
    double interiorMoisture = 0.0; // [kg/m²] across the interior surface, positive towards the interior
    double exteriorHeat = 0.0; // heat entering through the exterior surface [J/m²]
    double interiorHeat = 0.0; // heat entering through the interior surface [J/m²]
    double heatSourceTotal = 0.0; // [J/m²]
    double totalWaterInitial = 0.0, totalWaterCurrent = 0.0, totalWaterMinimum = 0.0,
           totalWaterMaximum = 0.0; // [kg/m²]
    std::span<const double> layerInitial, layerCurrent, layerMinimum,
        layerMaximum; // [kg/m³] per material 1..M
};

// The callbacks by which the host supplies a run and receives its results. Every callback gets the solver.
struct TVELMCalc1DCallbacks {
    std::function<void(TVELMCalc1D&, int32_t& nodeCount, int32_t& materialCount)> OnGetGridSize;
    std::function<void(TVELMCalc1D&, int32_t index, double& coordinate, int32_t& material)> OnGetElement;
    std::function<void(TVELMCalc1D&, int32_t material, std::array<int32_t, 8>& counts)> OnGetTableSizes;
    std::function<void(TVELMCalc1D&, int32_t material, MaterialProperties&)> OnGetMaterial;
    std::function<void(TVELMCalc1D&, int32_t material, int32_t kind, int32_t point, double& x, double& y)>
        OnGetFunctionPoint;
    std::function<void(TVELMCalc1D&, int32_t side, SurfaceParameters&)> OnGetSurface;
    // converter(material, water content) gives the relative humidity; arrays have N + 2 entries, fill 2..N.
    std::function<void(TVELMCalc1D&, int32_t first, int32_t last,
        const std::function<double(int32_t, double)>& converter, std::vector<double>& temperature,
        std::vector<double>& humidity)>
        OnGetInitialState;
    std::function<void(TVELMCalc1D&, NumericsSettings&)> OnGetNumerics;
    std::function<bool(TVELMCalc1D&, StepBoundary&)> OnNextStep;
    // Names the writer kind and its stream; kind 0 (or no callback) runs without a film.
    std::function<void(TVELMCalc1D&, WriterSettings&)> OnCreateWriter;
    std::function<void(TVELMCalc1D&, const StepOutput&, bool& stop, bool& writeStep)> OnStepDone;
    std::function<void(TVELMCalc1D&, const RunStatistics&)> OnRunFinished;
    std::function<void(TVELMCalc1D&, std::ostream& stream)> OnWriteExtraData;
    // Empties the host's message queue after every step; the host may Suspend, Resume or Terminate from here.
    std::function<void(TVELMCalc1D&)> PumpMessages;
};

// One point of a material function table: x, y and the computed third column (slope or ln y).
struct TablePoint {
    double x = 0.0, y = 0.0, z = 0.0;
    double rdx = 0.0; // 1 / (x of the next point - x), set once the table is complete
};

// A material function table with points 1..n ([0] unused), copied at set-up; strictly increasing x.
struct FunctionTable {
    int32_t n = 0;
    std::vector<TablePoint> p;
};

// One material of the grid, copied from the callbacks at set-up.
struct SolverMaterial {
    MaterialProperties props;
    double wMax = 0.0; // [kg/m³]
    double wF = 0.0; // free water saturation [kg/m³]
    std::array<FunctionTable, 9> tables; // kinds 1..8; [0] unused
    // The tables' intervals for look-ups of many nodes at once (none where a table has too many points).
    std::array<solver_math::TableIntervals, 9> intervals;
};

// The solver's per-node arrays, grouped by concern into value structs of arrays (each loop over the nodes
// reads a few whole arrays). Node arrays are indexed 0..N + 1, face arrays 1..N ([0] unused). The solver
// derives from the groups so that its numerical code keeps the short names of its equations; each group
// sizes all of its arrays in one Resize.

// A layer as the solver walks it: the nodes first..last (of 2..N) of one material, the runs being maximal.
struct NodeRun {
    int32_t first = 0, last = 0, material = 0;
};

// Geometry of the grid, fixed at set-up.
struct SolverGrid {
    std::vector<double>
        x; // [m] coordinates 1..N of the element faces as the set-up gives them; x(N + 1) = x(N)
    std::vector<int32_t> mat; // material number per node; 0 for the two air nodes
    std::vector<double> c; // [m] node position, the middle of its element
    std::vector<double> f; // [-] weight of node i in the values of its east face i
    std::vector<double> r; // [1/m] 1 / (c(j + 1) - c(j)) per face
    std::vector<double> V; // [m] control volume per unit area: the element width (half at the surfaces)
    std::vector<double> a, b; // [-] cylinder factors of the east and west face conductances (1 when plane)
    std::vector<std::array<int32_t, 9>> m_hint; // per node, the last table interval per kind
    std::vector<char> m_locked; // per node: its material is MoistureLocked (0 for the air nodes)
    bool m_anyLocked = false; // some node is
    std::vector<NodeRun> m_runs; // nodes 2..N in runs of one material, in order

    void Resize(std::size_t n);
};

// What a step starts from and ends on, and what the adaptive sub-steps keep and put back.
struct NodeState {
    std::vector<double> T; // [°C]
    std::vector<double> phi; // [-], 1 = saturation
    std::vector<double> w; // [kg/m³]
    std::vector<double> ps; // [Pa] saturation vapour pressure
    std::vector<double> df; // [kg/(m s Pa)] vapour permeability per face (its upwind choice reads gv)
    std::vector<double> gv; // [kg/(m² s)] vapour flux per face, positive towards the interior

    void Resize(std::size_t n);
};

// Heat coefficients of the current iteration.
struct HeatArrays {
    std::vector<double> C; // [J/(m³K)] volumetric heat capacity (secant over the step)
    std::vector<double> lambda; // [W/(m K)] per node
    std::vector<double> lambdaF; // [W/(m K)] per face; at the surface faces α times half the cell
    std::vector<double> L, Lprev; // [W/m²] explicit latent term of this and of the previous iteration
    std::vector<double> H; // [J Pa/(kg K)] latent coefficient h_ev φ dp_sat/dθ (times the vapour conductance)
    std::vector<double> hev; // [J/kg] latent heat of evaporation per node
    std::vector<double> dps; // [Pa/K] slope of the saturation pressure per node
    std::vector<double> qh; // [W/m²] heat flux per face, positive towards the interior

    void Resize(std::size_t n);
};

// Moisture coefficients of the current iteration.
struct MoistureArrays {
    std::vector<double> xi; // [kg/m³] storage slope dw/dφ
    std::vector<double> Cm; // [kg/m³] moisture capacity of the step (pore air plus storage secant)
    // [kg/m³] with the tangent as capacity: the step's storage change at the iterate beyond Cm (φ - φ°), so
    // that the solve stores w(φ') - w° + Cm (φ - φ') for the iterate φ'; 0 with the secant
    std::vector<double> CmOffset;
    std::vector<double> Dw; // [m²/s] liquid transport coefficient
    std::vector<double> dp; // [kg/(m s Pa)] vapour permeability per node
    std::vector<double> K; // [kg/(m s)] liquid conductivity per face; K(1) rain absorption
    std::vector<double> psf; // [Pa] saturation pressure at the face
    std::vector<double> gl; // [kg/(m² s)] liquid flux per face, positive towards the interior
    std::vector<double> m_muExp; // e^x of the resistance factor exponents (nodes whose m_muKind is 1)
    std::vector<int32_t> m_muKind; // per node: 1 where m_mu holds ln μ before its exponential
    std::vector<double> m_dwExp; // e^x of the liquid coefficient exponents (nodes whose kind is 2)
    std::vector<double> m_tkPow; // (θ + 273.15)^0.81 of the current iterate, for the vapour diffusivity
    std::vector<double> m_rhoSat; // [kg/m³] saturation vapour density of the current iterate
    // StorageWithSlopeAt of the humidity the last moisture solve left in each node, taken with the storage
    // that solve needs anyway; the next coefficient pass reuses it while φ is still that value (NaN: none).
    std::vector<double> m_storePhi, m_storeW, m_storeSlope;
    std::vector<int32_t> O; // per node: above free saturation (int, not char: a char store may alias all)
    std::vector<int32_t> m_liquidKind; // per node: 0 no liquid transport, 1 D_w held, 2 ln D_w held
    std::vector<double> m_mu; // [-] vapour diffusion resistance factor per node

    void Resize(std::size_t n);
};

// The tridiagonal system D X_i - W X_i-1 - E X_i+1 = R of one solve and its work arrays.
struct TridiagonalArrays {
    std::vector<double> TW, TE, TD, TR; // coefficients W, E, D and right-hand side R
    std::vector<double> TP, TQ; // elimination: X_i = P_i X_i+1 + Q_i (top) or P_i X_i-1 + Q_i (bottom)
    std::vector<double> TT; // the pivots' leading minors of the elimination
    std::vector<double> Rstore; // storage part of R (moisture)
    std::vector<double> Z; // moisture source coefficient per node
    std::vector<double> prevX; // the unknowns before the solve
    std::vector<double> prevT; // [°C] the temperatures before the heat solve
    // The coupled solve of temperatures and humidities: per node the 2 x 2 blocks D, W and E (row-major),
    // the right-hand side R (temperature, humidity) and the elimination's blocks P and Q.
    std::vector<double> BD, BW, BE, BR, BP, BQ;

    void Resize(std::size_t n);
};

// Fluxes of a step: its mean when it was split into sub-steps (each weighted by its length).
struct StepFluxes {
    std::vector<double> qh; // [W/m²] per face, positive towards the interior
    std::vector<double> gv; // [kg/(m² s)] per face
    std::vector<double> gl; // [kg/(m² s)] per face
    double heatE = 0.0; // [W/m²] heat entering through the exterior surface
    double heatI = 0.0; // [W/m²] heat entering through the interior surface
    double runoffE = 0.0; // [kg/(m² s)] condensate running off the exterior surface
    // [kg/(m² s)] What the moisture sources delivered to the nodes of their ranges (the surface nodes too),
    // the part of it delivered to the inner nodes (between the first and the last inner face), what they
    // asked for beyond what they delivered (their unlimited distribution less the delivered part: cut back
    // by a limit, or where a node neared saturation), and what each source delivered (in the order of the
    // moisture sources): the source balance terms of the step.
    double sourceDelivered = 0.0;
    double sourceInner = 0.0;
    double sourceCutBack = 0.0;
    std::vector<double> sourceEach;

    void Resize(std::size_t n);
};

// Amount of every source in a step: per heat source [W/m²], per moisture source [kg/(m² s)] (rates times
// dt while a step is summed up).
struct SourceAmounts {
    std::vector<double> heat, moisture;
};

// Callbacks a test installs to watch or disturb the iteration; a run outside the tests has none.
struct SolverTestHooks {
    std::function<void(TVELMCalc1D&)> afterCoefficients; // after every coefficient evaluation
    std::function<void(TVELMCalc1D&)> beforeIterate; // at the start of every Iterate call
    std::function<void(TVELMCalc1D&)> afterIterate; // at its end
};

// The solver of one run. It owns its grid, material tables, state arrays and the film writer; the host keeps
// the source master and supplies everything else through the callbacks, in SI units. Node arrays are indexed
// 0..N + 1: node 1 carries the exterior air, nodes 2..N are the unknowns, node N + 1 the interior air;
// face i lies between nodes i and i + 1 ([0] unused).
class TVELMCalc1D : public TThread,
                    private SolverGrid,
                    private NodeState,
                    private HeatArrays,
                    private MoistureArrays,
                    private TridiagonalArrays {
public:
    // Table kinds.
    enum : int {
        kStorage = 1,
        kSuction = 2,
        kRedistribution = 3,
        kLambdaW = 4,
        kMu = 5,
        kLambdaT = 6,
        kEnthalpy = 7,
        kSorptionEnthalpy = 8
    };

    TVELMCalc1D(bool createSuspended, TVELMCalc1DCallbacks callbacks, bool keepSnapshot = false);
    ~TVELMCalc1D() override;
    TVELMCalc1D(const TVELMCalc1D&) = delete;
    TVELMCalc1D& operator=(const TVELMCalc1D&) = delete;

    TVELMCalc1DCallbacks& Callbacks() { return m_cb; }
    // The run-time sources (not owned); null runs without sources. Set before Initialize.
    void SetSourceMaster(TSourceMaster* master) { m_sourceMaster = master; }
    TLinSources& HeatSources() { return m_heatSources; }
    TLinSources& MoistureSources() { return m_moistureSources; }

    // Prepares a run: set-up chain and the output at time 0. Throws SolverError for an unusable set-up.
    void Initialize();
    void SetPressure(double) { }
    bool Finished() const { return m_finished; }
    bool Initialised() const { return m_initialised; }

    // ---- material lookups (m material number; no interval memory) ----
    double MoistureStorage(int m, double phi) const;
    void MoistureStorageWithSlope(int m, double phi, double& w, double& slope) const;
    double LiquidTransportCoefficient(int selector, int m, double w) const;
    double DiffusionResistance(int m, double phi) const;
    double ThermalConductivity(int m, double w, double theta) const;
    double Enthalpy(int m, double theta) const;
    double EnthalpySlope(int m, double theta) const;
    double InterpolateTable(int m, double w) const;
    double LatentHeatOfEvaporation(int m, double theta, double w) const;
    // The relative humidity of an initial water content w [kg/m³] of material m: the inverse of the storage
    // curve the run uses, so that the run starts from w itself. Only a water content at or beyond the end of
    // the curve (StorageCurveEnd), where the curve no longer tells a humidity, is limited to
    // InitialWaterContentLimit.
    double InitElementState(int m, double w) const;
    // [kg/m³] The end of material m's storage curve: its largest water content, the pores filled (w_f where
    // the curve reaches the pore volume at saturation, w_max where it rises beyond w_f up to φ = 1.01).
    double StorageCurveEnd(int m) const;
    // [kg/m³] What an initial water content at or beyond the curve's end is limited to: just below the end.
    double InitialWaterContentLimit(int m) const { return kInitialWaterLimitFraction * StorageCurveEnd(m); }
    static constexpr double kInitialWaterLimitFraction = 0.999;
    // Per material 1..M ([0] unused): the largest initial water content [kg/m³] the host asked the set-up to
    // start from that was limited (at or beyond the curve's end), 0 where none was.
    const std::vector<double>& LimitedInitialWaterContents() const { return m_limitedInitial; }
    static double SaturationPressure(double theta) { return ::SaturationPressure(theta); }
    static double VapourDiffusionInAir(double theta, double p);
    static double PowerReal(double b, double a) { return solver_math::PowerPositive(b, a); }
    static double LiquidFlowFactor(double theta);

    // ---- state, read by writers, hosts and tests (node arrays 0..N + 1, nodes 1..N + 1 used) ----
    int32_t NodeCount() const { return N; }
    int32_t MaterialCount() const { return M; }
    const std::vector<double>& Coordinates() const { return x; }
    const std::vector<int32_t>& MaterialOfNode() const { return mat; }
    const std::vector<double>& NodePosition() const { return c; }
    const std::vector<double>& ControlVolume() const { return V; }
    const std::vector<double>& LayerThickness() const { return t; }
    const std::vector<double>& Temperature() const { return T; }
    const std::vector<double>& Humidity() const { return phi; }
    const std::vector<double>& WaterContent() const { return w; }
    // Fluxes of the last step (its mean when it was split into sub-steps), per face 1..N.
    const std::vector<double>& HeatFlux() const { return m_fluxes.qh; }
    const std::vector<double>& VapourFlux() const { return m_fluxes.gv; }
    const std::vector<double>& LiquidFlux() const { return m_fluxes.gl; }
    double ExteriorHeatEntering() const { return m_fluxes.heatE; } // [W/m²] of the last step
    double InteriorHeatEntering() const { return m_fluxes.heatI; } // [W/m²] of the last step
    const std::vector<double>& HeatCapacity() const { return C; }
    const SolverMaterial& Material(int m) const { return m_materials[std::size_t(m)]; }
    const NumericsSettings& Numerics() const { return m_numerics; }
    const SurfaceParameters& Surface(int side) const { return m_surface[side]; }
    const StepBoundary& Boundary() const { return m_bc; }
    double Dt() const { return dt; }
    double TotalWaterContent() const { return m_totalWater; }
    const std::vector<double>& LayerWaterContents() const { return m_layerW; }
    double InnerMeanWaterContent() const { return m_innerMean; }
    int32_t TotalIterations() const { return m_totalIterations; }
    long long TotalSolves() const { return m_totalSolves; }
    int32_t StepIterations() const { return m_iterations; }
    int32_t TotalConvergenceFailures() const { return m_totalConvFailures; }
    int32_t TotalRainFailures() const { return m_totalRainFailures; }
    bool Diverged() const { return m_diverged; }
    double StepStatus() const { return m_stepStatus; }
    double LargestTemperatureChange() const { return m_dT; }
    double LargestHumidityChange() const { return m_dPhi; }
    // Whether the last step took rain: rain above the solver's threshold on a surface above freezing (below
    // it, or as snow, the step is a dry one).
    bool Raining() const { return m_raining; }
    double RainOffered() const { return m_rainOffered; }
    double RainAbsorbed() const { return m_rainAbsorbed; }
    double RainCap() const { return m_Kmax; }
    double ExteriorAbsorbedRadiation() const { return m_qrE; }
    double InteriorAbsorbedRadiation() const { return m_qrI; }
    TWRITER1D* Writer() { return m_writer.get(); }
    const RunStatistics& LastStatistics() const { return m_stats; }
    // Numerical parameters after PrepareConstants.
    int32_t MinIterations() const { return m_nMin; }
    int32_t MaxIterations() const { return m_nMax; }
    int32_t RelaxationIterations() const { return m_nRel; }
    double Tolerance() const { return m_eps; }
    double HeatOfFusion() const { return m_hFusion; }
    double HeatOfEvaporation() const { return m_hEvap; }

    int32_t ConvergenceFailuresOfCall() const { return m_convFailures; } // of the last Iterate call

protected:
    void Execute() override;
    // One step (or sub-step) of the coupled iteration; called by Step and SubSteps.
    void Iterate();

    // set-up chain
    void SetUp();
    void AllocateArrays();
    void FreeArrays();
    void SetUpGrid();
    void SetUpMaterials();
    void SetUpNumerics();
    void SetUpSurfaces();
    void SetUpGeometry();
    void PrepareConstants();
    void SetUpInitialState();
    void CreateWriter();
    void UpdateLayerWaterContents();
    void SaveSnapshot();
    void RestoreSnapshot();

    // time loop
    bool Step();
    bool NextStep();
    void OutputStep();
    void FinishRun();
    void WriteExtraData(std::ostream& stream);
    void SubSteps();
    void AddStepFluxes(double weight);

    // one iteration
    void SurfaceTransfer(int side);
    void HeatCoefficients();
    // The latent heat of fusion as heat capacity of node i (of material mt) freezing or thawing in the step.
    double FusionCapacity(const SolverMaterial& mt, int i);
    // One row of a tridiagonal system: d X_i - w X_i-1 - e X_i+1 = r.
    struct RowCoefficients {
        double w = 0.0, e = 0.0, d = 0.0, r = 0.0;
    };
    // A heat row and, for the coupled solve, its latent terms' coefficients of φ_i-1, φ_i and φ_i+1.
    struct HeatRow {
        RowCoefficients row;
        double hw = 0.0, hc = 0.0, he = 0.0;
    };
    // A moisture row and the vapour conductances of its faces towards the neighbours, b Dv and a Dv (0 at or
    // beside a moisture-locked node), which carry the row's vapour pressures.
    struct MoistureRow {
        RowCoefficients row;
        double vw = 0.0, ve = 0.0;
    };
    // Row assemblers: the returned callable gives the heat row (with coupled also the latent terms'
    // humidity coefficients) or the moisture row of node i.
    auto HeatRows(bool coupled);
    auto MoistureRows();
    // The arrays and constants the row assembly reads, and the assembly of all rows 2..N: row(i) assembles
    // one row, innerRows() the rows 3..N - 1 at once.
    solver_math::RowInputs RowInputsNow() const;
    template <class Row, class InnerRows> void AssembleRows(Row&& row, InnerRows&& innerRows);
    // Row i of the scalar system (TW, TE, TD, TR).
    void StoreRow(int i, const RowCoefficients& row);
    void SolveHeat();
    void MoistureCoefficients();
    // The same for the nodes lo..hi and the faces between them.
    void MoistureCoefficientsOf(int lo, int hi);
    // Solves for the humidities and leaves the unrelaxed solution in φ (its change in m_dPhi).
    void SolveMoisture();
    // Solves for temperatures and humidities at once (their changes in m_dT and m_dPhi).
    void SolveCoupled();
    // Finds Newton's terms of the liquid transport and the storage of the moisture rows at the iterate (in
    // m_newtonL, m_newtonR and m_newtonS), for the coupled rows. Returns whether there are any.
    bool FindNewtonTerms();
    // Adds those terms to the coupled rows lo..hi as taken at the iterate `at`, or with sign -1 takes them
    // out again.
    void AddNewtonRows(const double* at, double sign, int lo, int hi);
    // After a moisture solve: holds the exterior surface node at saturation where its balance asks for it,
    // and takes the humidity change of the solve.
    void HoldSaturatedSurface(bool held, double heldRunoff, bool coupled);
    // The vapour flux of face j at the current humidities, saturation pressures and permeabilities (none
    // beside a moisture-locked node), and those of all faces.
    double FaceVapourFlux(std::size_t j) const
    {
        return m_locked[j] || m_locked[j + 1] ? 0.0
                                              : df[j] * (phi[j] * ps[j] - phi[j + 1] * ps[j + 1]) * r[j];
    }
    void VapourFluxes();
    // Water content, kept storage and vapour fluxes of the humidities; relax first under-relaxes them with
    // omega. Without relaxing (the iteration ends on this solve) it also takes the source balance terms.
    void UpdateMoistureState(bool relax, double omega);
    void SourceBalanceTerms();
    // The saturation pressures of the faces beside the surface nodes (psf) from those of the nodes.
    void FaceSaturationPressures();
    // Adds the vapour inflow limit of the exterior surface node to its moisture row.
    void LimitSurfaceSaturation(RowCoefficients& row);
    double SurfaceSaturationHumidity() const;
    double SurfaceRunoff() const;
    // Whether the exterior surface node is held at saturation while its balance draws more than a trace of
    // water from the runoff over the step (a negative runoff).
    bool HeldSurfaceFeedsWall();
    // Whether the step's iteration may still let a held surface node go (HoldSaturatedSurface).
    bool MayReleaseHeldSurface() const;
    void ComputeFluxes();
    void RestartIteration();
    // Replaces the solves' temperatures and humidities by the accelerated next iterate (the solves are
    // evaluations of the fixed-point map; the iterates they started from are in prevT and prevX).
    void AccelerateIteration(double temperatureWeight);
    // After a moisture solve of a step absorbing rain: solves again with the rain taken as it is offered,
    // or as far as the capped surface takes it.
    void AbsorbRain();
    // After that: solves again with the liquid conductivities' change with the humidities (Newton's step).
    void LiquidNewtonStep();
    // The searching form of that step (m_rainSearch): it takes the rain in the form that holds at its own
    // solution, keeps each humidity within the storage curve, and is shortened until the moisture balance
    // has decreased; returns false where no shortened step did.
    bool SearchedNewtonStep(double solveChange);
    // The balance D x_i - W x_i-1 - E x_i+1 - R of one row [kg/(m² s)] at the humidities x; row 2 holds the
    // rain as an exchange with the coefficient `exchange`, which the balance replaces by what the surface
    // takes (RainTaken).
    double RainRowBalance(int i, const RowCoefficients& row, const double* x, double exchange) const;
    // The moisture balance of a rain step at the humidities x [kg/m³ over the step, root of the sum of the
    // nodes' squares] from the rows as they are assembled (TW, TE, TD, TR).
    double RainBalanceResidual(const std::vector<double>& x, double exchange) const;
    // The same with the coefficients and rows assembled at x (the humidities become x).
    double RainBalanceResidualAt(const std::vector<double>& x);
    // What the surface takes of the offered rain where the humidities across its face differ by `gap`: the
    // offer, or what the capped exchange carries [kg/(m² s) times the row's face weight].
    double RainTaken(double gap) const;
    // Before the first solve of a rain step: the offered rain carried inwards node by node, each node's
    // humidity set so that its moisture balance holds with its inner neighbour as it is (within the
    // surface's layer no wetter than the node before). Returns how many nodes it set.
    int CarryRainInward();
    // The humidity at which the storage curve of node i reaches its end.
    double StorageEndHumidity(int i) const;
    // The humidity at which the storage table of node i holds the water content wv.
    double HumidityOfWater(int i, double wv) const;
    double LiquidCoefficientAt(int i, double ph, double& wOut, double& slope);
    // Solves the assembled rows (TW, TE, TD, TR) for X; X_1 and X_N+1 are given.
    void SolveTridiagonal(std::vector<double>& X);
    // The plain elimination of the assembled rows, which also takes rows with a vanishing pivot.
    void SolvePlainTridiagonal(std::vector<double>& X);
    // Eliminates the rows from both ends with the given kind of sweep (into TP, TQ); false where a sweep
    // could not take the rows.
    template <class Sweep> bool EliminateRows(std::vector<double>& X);
    // X from the eliminated rows (TP, TQ) of both sweeps.
    void BackSubstitute(std::vector<double>& X);
    // Solves the coupled system in 2 x 2 blocks (BD, BW, BE, BR) for T and φ.
    void SolveBlockTridiagonal();

    // lookups with the interval memory of node i
    double StorageAt(int i, double phi);
    void StorageWithSlopeAt(int i, double phi, double& w, double& slope);
    double LiquidAt(int i, int selector, double w);

private:
    TVELMCalc1DCallbacks m_cb;
    TSourceMaster* m_sourceMaster = nullptr; // not owned
    friend class SolverWriterView;
    std::unique_ptr<WriterSolverAccess> m_writerView; // what the writer reads of this solver
    std::unique_ptr<TWRITER1D> m_writer;
    WriterClimate m_climate;
    bool m_keepSnapshot = false;
    std::vector<double> m_snapshot;
    bool m_hasSnapshot = false;
    bool m_initialised = false;
    bool m_finished = false;

    // grid: nodes 1..N + 1 ([0] unused); the node arrays are in SolverGrid
    int32_t N = 0, M = 0, m_last = 0;
    std::vector<double> t; // layer thickness per material [m]
    std::vector<SolverMaterial> m_materials; // 1..M

    NumericsSettings m_numerics;
    SurfaceParameters m_surface[2];
    std::unique_ptr<TATSC> m_atsc;
    // The sub-steps of a failed step when the run has no step control of its own (m_ownSubSteps).
    static constexpr int kSubStepsPerLevel = 3, kSubStepLevels = 5;
    bool m_ownSubSteps = false;

    // constants
    double m_rhoW = 1000.0, m_cW = 4180.0, m_hFusion = 0.0, m_Rv = 462.0, m_hEvap = 1.0, m_hEvapSlope = 0.0;
    double m_p = 0.0; // [Pa]
    int32_t m_nMin = 2, m_nMax = 150, m_nRel = 15;
    double m_eps = 1e-5, m_wT0 = 0.6, m_wTmin = 0.3, m_wP0 = 0.8, m_wPmin = 0.3, m_rainThreshold = 0.1;

    // boundary values of the step
    StepBoundary m_bc;
    double dt = 0.0, m_rdt = 0.0, m_dtH = 0.0;
    double m_alphaE = 0.0, m_alphaI = 0.0; // heat transfer used in the step [W/(m²K)]
    double m_sdE = 0.0, m_sdI = 0.0; // effective diffusion-equivalent thickness [m]
    double m_dfSurfaceE = 0.0, m_dfSurfaceI = 0.0; // vapour conductances of the surface faces in a step
    double m_rainE = 0.0, m_rainI = 0.0; // rain load after the absorption factor [kg/(m²h)]
    double m_qrE = 0.0, m_qrI = 0.0; // absorbed radiation [W/m²]

    // The current state is the NodeState base; m_start holds it at the start of the step (or sub-step),
    // m_kept the failed whole step's result while sub-steps run.
    NodeState& Now() { return *this; }
    NodeState m_start, m_kept;
    StepFluxes m_fluxes, m_keptFluxes;

    // iteration
    int32_t m_iterations = 0, m_convFailures = 0;
    long long m_totalSolves = 0;
    bool m_retry = false, m_diverged = false;
    double m_dT = 0.0, m_dPhi = 0.0, m_wTcur = 0.6, m_wPcur = 0.8;
    double m_rainOffered = 1.0, m_rainAbsorbed = 1.0, m_Kmax = 0.0;
    // The last moisture solve held the exterior surface node at saturation (the end of its storage curve),
    // the condensate it could not take running off at m_runoffE [kg/(m² s)].
    bool m_runoffActive = false;
    int m_runoffReleases = 0; // how often the step's iteration let the held surface node go
    double m_runoffE = 0.0;
    // The moisture sources' balance terms of the last solve a step ended on (StepFluxes), and each source's
    // coefficient per node of its range as the solve took it (the source is that coefficient times the
    // distance of the node's humidity from where the source fades out).
    double m_srcDelivered = 0.0, m_srcInner = 0.0, m_srcCutBack = 0.0;
    std::vector<double> m_srcEach;
    std::vector<std::vector<double>> m_srcCoefficients;
    // Acceleration of the coupled iteration: the mixing and its vectors (humidities of nodes 2..N, then
    // the temperatures with heat transport).
    // How many differences the mixing keeps: one where a step may end after its coupled solves (their
    // remaining error is the slow lag of the material functions, which one difference describes; older ones
    // reach back to the step's first, strongly nonlinear solves), two where every step takes at least four
    // solves.
    static constexpr int kMixingDepth = 2, kMixingDepthWithCoupledSolves = 1;
    // How many solves of a step (an Iterate call) are coupled solves (SolveCoupled); with adapted
    // convergence all of them are.
    static constexpr long long kCoupledSolves = 2;
    // Sweeps of CarryRainInward before the first solve of a rain step: the second carries on what the first
    // left at nodes whose inner neighbour has since become wetter.
    static constexpr int kRainSweeps = 2;
    // The share of its storage curve's end the surface node holds at the step start from which
    // CarryRainInward passes on through the surface's layer the water each node gives off.
    static constexpr double kPassOnShare = 0.1;
    // The last heat rows (HeatRows) had a surface whose vapour exchange is stiff.
    bool m_stiffSurface = false;
    // The step's iteration stalled: its further solves store water along the tangent of the storage curve
    // at the iterate where that is steeper than the step's secant (MoistureCoefficients).
    bool m_robustStorage = false;
    AndersonMixing m_mixing;
    std::vector<double> m_newtonKept; // the solve a rejected Newton step of the liquid transport restores
    std::vector<double> m_newtonStep, m_newtonTrial; // its full step and the trial states along it
    std::vector<double> m_newtonWater, m_newtonSlope; // water contents and storage slopes at its iterate
    // The moisture solves of a rain step search (SearchedNewtonStep). A step whose search stalls is taken
    // again from where it started without it.
    bool m_rainSearch = false;
    bool m_rainSearchStalled = false;
    // The state a searching rain step started from (after its extrapolation).
    struct RainStepStart {
        std::vector<double> phi, T, w, Lprev, lambdaF;
        double rT = 0.0;
    };
    RainStepStart m_rainStart;
    bool m_newtonShortened = false; // the last searched Newton step was shortened or refused
    bool m_raining = false; // the last Iterate call took rain (Raining)
    double m_rainResidual = 0.0; // the rain step's moisture balance at the iterate of the last solve
    // The coupled solves take Newton's terms of the liquid transport and the storage (FindNewtonTerms): set
    // by Iterate while a step whose solves are all coupled is accelerated.
    bool m_coupledNewton = false;
    double m_lastCoupledChange = 0.0; // the largest humidity change of the step's last coupled solve
    std::vector<double> m_dDw; // [m²/s per kg/m³] per node: the change of D_w with the water content
    std::vector<double> m_storageSlope; // [kg/m³] per node: dw/dφ of the storage table's segment
    std::vector<double> m_newtonL, m_newtonR; // per face: the terms of its west and its east node
    std::vector<double> m_newtonS; // per node: the storage's term
    std::vector<double> m_mixF, m_mixG;
    // Per node: the water content [kg/m³] its mixed component is measured in (the end of its storage
    // curve), 0 where the component is its humidity.
    std::vector<double> m_mixWaterScale;
    // The start value of a whole step: the state at its start carried on along the change of the previous
    // step (the state at the previous step's start, and its length).
    std::vector<double> m_stepStartT, m_stepStartPhi, m_trendT, m_trendPhi;
    double m_trendDt = 0.0, m_lastStepDt = 0.0;
    bool m_hasTrend = false, m_extrapolate = false;

    // counters and balances
    int32_t m_totalIterations = 0, m_totalConvFailures = 0, m_totalRainFailures = 0;
    double m_stepStatus = 0.0;
    double m_balVap2 = 0.0, m_balLiq2 = 0.0, m_balVapN = 0.0, m_balLiqN = 0.0, m_balMoistE = 0.0,
           m_balMoistI = 0.0, m_balSrcM = 0.0, m_balSrcH = 0.0, m_balHeatE = 0.0, m_balHeatI = 0.0,
           m_balRunoffE = 0.0;
    double m_stepHeatSource = 0.0, m_stepMoistSource = 0.0; // totals of the step [J/m², kg/m²]
    std::vector<double> m_layerW, m_layerW0, m_layerWmin, m_layerWmax;
    double m_totalWater = 0.0, m_totalWater0 = 0.0, m_totalWaterMax = 0.0, m_totalWaterMin = 0.0;
    double m_innerMean = 0.0, m_innerMean0 = 0.0;

    // sources
    TLinSources m_heatSources, m_moistureSources;
    SourceAmounts m_amounts; // of the step
    SourceAmounts m_keptAmounts, m_savedAmounts; // of the failed whole step, and before a sub-step

    friend class SolverTestAccess; // tests only: installs the hooks and writes into the state
    SolverTestHooks* m_testHooks = nullptr; // not owned; null outside the tests

    RunStatistics m_stats;
    std::vector<double> m_phiOut; // clamped humidity copy for the output
    std::vector<double> m_limitedInitial; // see LimitedInitialWaterContents
};
