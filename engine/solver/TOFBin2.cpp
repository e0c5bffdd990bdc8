// SPDX-License-Identifier: MIT
// Writer of the film file: indexed header with grid, materials and initial state, range block, step records.
#include "TOFBin2.h"

#include "Windows1252.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// Builds the film in pieces in memory and hands each piece to the stream. WriteHeader writes the
// signature and an index of placeholders, then grid, materials and initial state, reserves the
// range block, adds the extra data and goes back to fill in the index. WriteStep adds a record and
// widens the per-node extremes held in the members. Complete writes the range block again at its
// reserved place with those extremes, so the stream must allow seeking and the block must keep its
// size.
constexpr std::string_view SignatureText = "@VELM-SOFT:VELMSIMULATION VERSION:";
// The signature takes 1 length byte, 34 characters of text and 5 of version, 40 bytes in all; a
// version text of another length would move the index.
constexpr std::streamoff IndexOffset = 40;
constexpr std::size_t NamesBlockSize = 255;
// A minimum starts very high and a maximum very low, so that the first written step replaces both.
constexpr float NodeNoMinimum = 2147483648.0f;
constexpr float NodeNoMaximum = -2147483648.0f;

// A short string of fixed capacity: length byte, the characters, zeros up to the capacity.
void AppendShortString(LittleEndianBytes& out, std::string text, std::size_t capacity)
{
    // The length is a single byte, so the capacity must not exceed 255. With capacity 255 a text
    // of 300 characters is cut to 255 and gets no zeros, one of 10 gets 245; both fill 256 bytes.
    if (text.size() > capacity)
        text.resize(capacity);
    out.Append(static_cast<uint8_t>(text.size()));
    out.AppendRaw(text);
    out.AppendZeros(capacity - text.size());
}

void AppendTable(LittleEndianBytes& out, const WriterSolverAccess& solver, int32_t m, int kind, int columns)
{
    // A negative count is stored as 0, so the count always matches the rows that follow it.
    const int32_t count = std::max(solver.TablePointCount(m, kind), 0);
    out.Append(count);
    for (int32_t p = 1; p <= count; ++p) {
        // Points count from 1, the columns within a point from 0.
        const auto point = solver.TablePoint(m, kind, p);
        for (int c = 0; c < columns; ++c)
            out.AppendSingle(point[c]);
    }
}

void AppendSurface(LittleEndianBytes& out, const WriterSurface& s)
{
    out.AppendSingle(s.heatTransferCoefficient);
    out.AppendSingle(s.sdValue);
    out.AppendSingle(s.shortWaveAbsorptivity);
    out.AppendSingle(s.longWaveEmissivity);
    out.AppendSingle(s.rainAbsorptionFactor);
    // The sixth Single is a constant 0; with the three zero bytes and the flag byte a surface
    // takes 24 + 3 + 1 = 28 bytes.
    out.AppendSingle(0.0);
    out.AppendZeros(3);
    out.Append(static_cast<uint8_t>(s.explicitRadiationBalance ? 1 : 0));
}

} // namespace

TOFBin2::TOFBin2(WriterSolverAccess& solver, std::ostream* stream)
    : TOFBin1(solver, stream)
{
    InitNodeExtremes();
}

TOFBin2::TOFBin2(WriterSolverAccess& solver, std::unique_ptr<std::ostream> stream)
    : TOFBin1(solver, std::move(stream))
{
    InitNodeExtremes();
}

TOFBin2::~TOFBin2()
{
    // Called here and not left to the base destructor: by then virtual calls no longer reach this
    // class's Complete, and the extremes are gone.
    FinishQuietly();
}

void TOFBin2::InitNodeExtremes()
{
    // Sized once, at construction, so the solver must already have its grid. Indices 1..N + 1 are
    // used directly, hence two elements more than N.
    const auto size = static_cast<std::size_t>(Solver().NodeCount()) + 2;
    m_nodeMinTemperature.assign(size, NodeNoMinimum);
    m_nodeMaxTemperature.assign(size, NodeNoMaximum);
    m_nodeMinHumidity.assign(size, NodeNoMinimum);
    m_nodeMaxHumidity.assign(size, NodeNoMaximum);
    m_nodeMinWaterContent.assign(size, NodeNoMinimum);
    m_nodeMaxWaterContent.assign(size, NodeNoMaximum);
    // The buffer holds one part of a step record at a time, so room for the larger part is enough,
    // at 4 bytes per Single.
    m_record.Reserve(4 * std::max<std::size_t>(3 * size + 13, 2 * m_layerStartFaces.size()));
}

// Nothing but the counts and fixed widths separates the fields, so changing an order or a width
// here changes the file format.
void TOFBin2::AppendHeaderFields(LittleEndianBytes& out)
{
    WriterSolverAccess& solver = Solver();
    const int32_t n = solver.NodeCount();
    const int32_t m = solver.MaterialCount();

    // Names: the case name and the film title (the case name again), cut together to 255 characters.
    std::string caseName = Utf8ToWindows1252(m_title);
    if (caseName.size() > NamesBlockSize)
        caseName.resize(NamesBlockSize);
    // A case name of 10 characters is stored twice and followed by 235 zeros; one of 200 leaves 55
    // characters for the title; one of 255 leaves none.
    std::string title = caseName.substr(0, NamesBlockSize - caseName.size());
    out.Append(static_cast<uint16_t>(caseName.size()));
    out.Append(static_cast<uint16_t>(title.size()));
    out.AppendRaw(caseName);
    out.AppendRaw(title);
    out.AppendZeros(NamesBlockSize - caseName.size() - title.size());

    const WriterClimate climate = solver.Climate();
    AppendShortString(out, Utf8ToWindows1252(climate.name), 255);
    out.Append(climate.formatByte);
    out.Append(climate.fileType);

    const auto x = solver.Coordinates();
    out.Append(n);
    for (int32_t i = 1; i <= n; ++i)
        out.AppendSingle(x[i]);
    const auto materials = solver.NodeMaterials();
    // The loop below reads up to materials[n], so the array must have at least N + 1 entries.
    if (materials.size() < static_cast<std::size_t>(n) + 1)
        throw WriterError("result file: the solver's material numbers cover "
            + std::to_string(materials.size()) + " nodes, needs " + std::to_string(n + 1));
    for (int32_t i = 2; i <= n; ++i)
        out.Append(static_cast<int32_t>(materials[i]));

    out.Append(m);
    for (int32_t k = 1; k <= m; ++k) {
        const WriterMaterial material = solver.Material(k);
        // Converted before its length is taken: the stored length counts the Windows-1252 bytes,
        // not those of the UTF-8 text.
        const std::string name = Utf8ToWindows1252(MaterialDisplayName(material, k));
        out.Append(static_cast<int32_t>(name.size()));
        out.AppendRaw(name);
        out.Append(material.colour);
        out.AppendSingle(material.bulkDensity);
        out.AppendSingle(material.porosity);
        out.AppendSingle(material.heatCapacity);
        out.AppendSingle(material.freeWaterSaturation);
        AppendTable(out, solver, k, 1, 3); // moisture storage: humidity, water content, slope
        // The tables carry no kind number in the film; only their order tells them apart.
        for (int kind = 2; kind <= 5; ++kind)
            AppendTable(out, solver, k, kind, 2);
    }

    const WriterSwitches s = solver.Switches();
    for (bool b : { s.heatTransport, s.moistureTransport, s.capillaryTransport, s.increasedAccuracy,
             s.adaptedConvergence, s.clearedSwitch, s.latentHeatOfEvaporation, s.latentHeatOfFusion })
        out.Append(static_cast<uint8_t>(b ? 1 : 0));
    AppendSurface(out, solver.Surface(0));
    AppendSurface(out, solver.Surface(1));

    const auto theta = NodeArray(solver.Temperatures(), "temperature");
    const auto phi = NodeArray(solver.RelativeHumidities(), "relative humidity");
    // With N = 10 this stores the count 9, then nine temperatures, then nine humidities.
    out.Append(n - 1);
    for (int32_t i = 2; i <= n; ++i)
        out.AppendSingle(theta[i]);
    for (int32_t i = 2; i <= n; ++i)
        out.AppendSingle(phi[i]);
}

void TOFBin2::WriteHeader()
{
    if (!Stream())
        return;
    LittleEndianBytes out;
    out.Append(static_cast<uint8_t>(SignatureText.size() + Version.size()));
    out.AppendRaw(SignatureText);
    out.AppendRaw(Version);
    Write(out, "the film signature");

    // The index with placeholders; rewritten once the header's parts are placed.
    m_indexPosition = Position("the film header index");
    out.Clear();
    // 4 + 3 × 8 = 28 bytes, the same widths as the final index, so that rewriting it leaves the
    // header fields behind it untouched.
    out.Append(static_cast<int32_t>(m_indexPosition));
    out.Append(int64_t { 0 });
    out.Append(int64_t { 0 });
    out.Append(int64_t { 0 });
    AppendHeaderFields(out);
    Write(out, "the film header");

    m_rangePosition = Position("the film range block");
    // WriteRanges returns the stream to the start of the block, so its end must be sought first;
    // otherwise the extra data would overwrite the block.
    Seek(WriteRanges(), "placing the extra data");
    const std::streamoff extraPosition = Position("the film extra data");
    WriteExtraData();
    const std::streamoff end = Position("the end of the film header");
    m_headerEnd = end;

    out.Clear();
    out.Append(static_cast<int32_t>(extraPosition));
    out.Append(static_cast<int64_t>(end - extraPosition));
    // Counted from the index, not from the start of the file: a header that ends at 5000 gives
    // 4960.
    out.Append(static_cast<int64_t>(end - IndexOffset));
    out.Append(static_cast<int64_t>(m_rangePosition));
    Seek(m_indexPosition, "rewriting the film header index");
    Write(out, "the film header index");
    Seek(end, "returning to the end of the film header");
}

// WriteHeader calls this to reserve the block, Complete to fill in the final extremes. The size
// depends on N alone, 104 + 24 (N + 1) bytes or 368 for N = 10, so the second write fits exactly
// over the first.
std::streamoff TOFBin2::WriteRanges()
{
    if (!Stream())
        return 0;
    const std::streamoff back = Position("the film range block");
    Seek(m_rangePosition, "going to the film range block");

    // Overall extremes over the component nodes 2..N of the per-node arrays.
    const int32_t n = Solver().NodeCount();
    double minT = NoMinimum, maxT = NoMaximum, minW = NoMinimum, maxW = NoMaximum, minPhi = NoMinimum,
           maxPhi = NoMaximum;
    // Nodes 1 and N + 1 carry the surroundings' values and stay out of the overall extremes,
    // though their own extremes are stored below.
    for (int32_t i = 2; i <= n; ++i) {
        minT = std::min(minT, static_cast<double>(m_nodeMinTemperature[i]));
        maxT = std::max(maxT, static_cast<double>(m_nodeMaxTemperature[i]));
        minW = std::min(minW, static_cast<double>(m_nodeMinWaterContent[i]));
        maxW = std::max(maxW, static_cast<double>(m_nodeMaxWaterContent[i]));
        minPhi = std::min(minPhi, static_cast<double>(m_nodeMinHumidity[i]));
        maxPhi = std::max(maxPhi, static_cast<double>(m_nodeMaxHumidity[i]));
    }
    LittleEndianBytes out;
    // Water content comes before humidity here, while the per-node arrays below have humidity
    // first.
    for (double v :
        { minT, maxT, minW, maxW, minPhi * 100.0, maxPhi * 100.0, m_maxHeatFlux, m_maxMoistureFlux })
        out.Append(v);
    // The byte length of each of the six arrays, 44 for N = 10.
    out.Append(static_cast<int64_t>(4) * (n + 1));
    for (const auto* values : { &m_nodeMinTemperature, &m_nodeMaxTemperature, &m_nodeMinHumidity,
             &m_nodeMaxHumidity, &m_nodeMinWaterContent, &m_nodeMaxWaterContent })
        for (int32_t i = 1; i <= n + 1; ++i)
            out.Append((*values)[i]);
    for (double v : { static_cast<double>(m_previousHours), m_filmStartDate, m_filmCurrentDate, m_filmStamp })
        out.Append(v);
    Write(out, "the film range block");

    const std::streamoff after = Position("the end of the film range block");
    // Puts the stream back, so that the place of whatever is written next does not depend on this
    // call.
    Seek(back, "leaving the film range block");
    return after;
}

void TOFBin2::WriteExtraData()
{
    if (!Stream())
        return;
    std::ostringstream extra(std::ios::binary);
    Solver().WriteExtraData(extra);
    const std::string bytes = std::move(extra).str();
    // Without extra data the header ends where that data would start, and the index gets length 0.
    if (bytes.empty())
        return;
    LittleEndianBytes out;
    out.AppendRaw(bytes);
    Write(out, "the film extra data");
}

void TOFBin2::WriteStep()
{
    if (!Stream())
        return;
    WriterSolverAccess& solver = Solver();
    const StepNodes nodes = BeginStepRecord();
    const auto& [n, theta, phi, w, step] = nodes;
    m_record.AppendSingle(step.convergenceFailures);
    m_record.AppendSingle(step.convergenceTolerance);
    m_record.AppendSingle(step.largestTemperatureChange);
    m_record.AppendSingle(step.convergenceTolerance);
    m_record.AppendSingle(step.largestHumidityChange);
    m_record.AppendSingle(step.rainAbsorbed);
    m_record.AppendSingle(step.rainOffered);
    m_record.AppendSingle(step.exteriorShortWave);
    m_record.AppendSingle(step.interiorShortWave);
    // Surface 0 is the exterior and 1 the interior; each load goes with its own surface's factor.
    m_record.AppendSingle(
        RainBeforeAbsorption(step.exteriorRainLoad, solver.Surface(0).rainAbsorptionFactor));
    m_record.AppendSingle(
        RainBeforeAbsorption(step.interiorRainLoad, solver.Surface(1).rainAbsorptionFactor));
    AppendNodeStates(nodes);
    // Per-node extremes of nodes 1..N + 1, kept as the Singles the film stores. The humidity maximum takes
    // the capped value, the minimum the value itself.
    for (int32_t i = 1; i <= n + 1; ++i) {
        const auto t = static_cast<float>(theta[i]);
        const auto h = static_cast<float>(phi[i]);
        // A humidity of 1.02 offers 1.0 to the maximum but 1.02 to the minimum, so a node that
        // stays there ends with a minimum above its maximum.
        const auto hCapped = static_cast<float>(std::min(phi[i], 1.0));
        const auto water = static_cast<float>(w[i]);
        m_nodeMinTemperature[i] = std::min(m_nodeMinTemperature[i], t);
        m_nodeMaxTemperature[i] = std::max(m_nodeMaxTemperature[i], t);
        m_nodeMinHumidity[i] = std::min(m_nodeMinHumidity[i], h);
        m_nodeMaxHumidity[i] = std::max(m_nodeMaxHumidity[i], hCapped);
        m_nodeMinWaterContent[i] = std::min(m_nodeMinWaterContent[i], water);
        m_nodeMaxWaterContent[i] = std::max(m_nodeMaxWaterContent[i], water);
    }
    Write(m_record, "a film step record (values)");
    // The buffer is reused for the second part; left filled, it would write the values twice.
    m_record.Clear();
    AppendFluxPart(m_record);
    Write(m_record, "a film step record (fluxes)");
}

// The signature and fields come before the range block, so a position of 0 means that no header
// was written.
void TOFBin2::Complete()
{
    // The range block reserved in the header receives the final extremes; without a header there is none.
    if (Stream() && m_rangePosition > 0)
        WriteRanges();
}
