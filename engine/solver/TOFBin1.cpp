// SPDX-License-Identifier: MIT
// Writer of the older film format: step records after a short signature, the film parameter block at the end.
#include "TOFBin1.h"

#include "Windows1252.h"

#include <algorithm>
#include <cmath>

namespace {

// The 25 characters and their length byte fill offsets 0 to 25, which is why
// ParameterPositionOffset is 26. A signature of another length needs that constant changed too, or
// WriteParameters patches the wrong bytes.
constexpr std::string_view Signature = "@QOR-Soft:VELM-SIMULATION";

// A text of the parameter block: Word length, then the Windows-1252 characters (at most 65535).
void AppendWordText(LittleEndianBytes& out, const std::string& utf8, std::size_t maxLength = 65535)
{
    // Length and limit apply to the converted text, where a character takes one byte: an umlaut of
    // two UTF-8 bytes counts once, and the cut cannot split a character.
    std::string text = Utf8ToWindows1252(utf8);
    if (text.size() > maxLength)
        text.resize(maxLength);
    out.Append(static_cast<uint16_t>(text.size()));
    out.AppendRaw(text);
}

} // namespace

TOFBin1::TOFBin1(WriterSolverAccess& solver, std::ostream* stream)
    : TWRITER1D(solver, stream)
{
    // Needs the base constructed first, since it reads the solver and the layer start faces
    // through it. A grid that is too small makes the constructor throw.
    BuildParameterState();
}

TOFBin1::TOFBin1(WriterSolverAccess& solver, std::unique_ptr<std::ostream> stream)
    : TWRITER1D(solver, std::move(stream))
{
    BuildParameterState();
}

TOFBin1::~TOFBin1()
{
    // Once the base destructor runs, virtual calls no longer reach the overrides of this class, so
    // finishing that relies on WriteFooter or WriteParameters has to happen here.
    FinishQuietly();
}

void TOFBin1::BuildParameterState()
{
    WriterSolverAccess& solver = Solver();
    const int32_t n = solver.NodeCount();
    const auto x = solver.Coordinates();
    // Coordinates are read up to x[n], hence n + 1 entries. At least two nodes are needed for the
    // loop below to give one element.
    if (n < 2 || x.size() < static_cast<std::size_t>(n) + 1)
        throw WriterError("result file: the solver's grid holds " + std::to_string(x.size())
            + " coordinates for " + std::to_string(n) + " nodes");
    // Element positions: the midpoint of each element between consecutive node coordinates [cm].
    for (int32_t i = 2; i <= n; ++i)
        m_elementPositions.push_back((x[i - 1] + x[i]) / 2.0 * 100.0);
    // The check above guarantees n >= 2, so the list is not empty here.
    m_lastElementPosition = m_elementPositions.back();

    // Layers from the start faces: layer j spans the nodes faces[j] + 1 .. faces[j + 1].
    const auto materials = solver.NodeMaterials();
    // The list of faces has one entry more than there are layers, the last one closing the last
    // layer. It must not be empty, as the unsigned subtraction would wrap around.
    const std::size_t layerCount = m_layerStartFaces.size() - 1;
    for (std::size_t j = 0; j < layerCount; ++j) {
        // For example, the faces 1, 4 and 9 give the layers of nodes 2..4 and 5..9, with 3 and 5
        // elements.
        const int32_t first = m_layerStartFaces[j] + 1; // first node of the layer
        const int32_t last = m_layerStartFaces[j + 1]; // last node of the layer
        Layer layer;
        const int material = materials[first];
        layer.name = MaterialDisplayName(solver.Material(material), material);
        layer.elementCount = last - first + 1;
        // Display thickness of the old format [cm]: the first layer up to the coordinate before the next
        // layer's first node, the last layer up to the middle of the last element.
        if (j + 1 == layerCount)
            layer.thickness = ((x[n - 1] + x[n]) / 2.0 - x[first - 1]) * 100.0;
        else if (j == 0)
            layer.thickness = x[last] * 100.0;
        else
            layer.thickness = (x[last] - x[first - 1]) * 100.0;
        m_layers.push_back(std::move(layer));
    }

    // The last text is a sixth of the last element position, rounded to a whole number: 24 cm
    // gives "4".
    m_axisTexts = { "-20", "40", "20", "0", "500", "100", "0", "100", "20", "0", "3", "0.6",
        std::to_string(std::lround(m_lastElementPosition / 6.0)) };
    // Four bytes per Single. The two parts of a step use the buffer one after the other, so the
    // larger one decides: with n = 100, Part A takes 304 Singles and 313 are reserved.
    m_record.Reserve(
        4 * std::max<std::size_t>(3 * static_cast<std::size_t>(n) + 13, 2 * m_layerStartFaces.size()));
}

void TOFBin1::SetTitle(const std::string& caseName)
{
    // The parameter block holds both the title and the film title, so the base has to receive the
    // name even when it is empty. An empty name after a real one keeps the earlier film title.
    TWRITER1D::SetTitle(caseName);
    // The case name replaces the default film title; an empty case name leaves the default.
    if (!caseName.empty())
        m_filmTitle = caseName;
}

void TOFBin1::SetStartDate(double startDate)
{
    TWRITER1D::SetStartDate(startDate);
    m_filmStartDate = startDate;
    // The steps written by this class do not advance this date; the parameter block gets the value
    // set here.
    m_filmCurrentDate = startDate;
}

void TOFBin1::SetStamp(double stamp)
{
    TWRITER1D::SetStamp(stamp);
    m_filmStamp = stamp;
}

void TOFBin1::WriteHeader()
{
    if (!Stream())
        return;
    LittleEndianBytes header;
    header.Append(static_cast<uint8_t>(Signature.size()));
    header.AppendRaw(Signature);
    // Has to stay an Int32, since the patch later overwrites exactly these four bytes and the
    // first step record follows them.
    header.Append(int32_t { 0 }); // position of the parameter block, patched by WriteParameters
    Write(header, "the film header");
    // A value other than 0 also tells WriteParameters that a header was written.
    m_headerEnd = Position("the end of the film header");
}

void TOFBin1::WriteFooter()
{
    WriteParameters();
}

std::span<const double> TOFBin1::NodeArray(std::span<const double> values, const char* what) const
{
    // Indices 0..n + 1 make n + 2 entries; 100 nodes need 102.
    const auto needed = static_cast<std::size_t>(Solver().NodeCount()) + 2;
    if (values.size() < needed)
        throw WriterError(std::string("result file: the solver's ") + what + " array holds "
            + std::to_string(values.size()) + " values, needs " + std::to_string(needed));
    return values;
}

void TOFBin1::AppendFluxPart(LittleEndianBytes& record)
{
    // All three arrays are checked before the first value is appended, so a short array leaves the
    // record and the largest fluxes as they were.
    const auto heat = NodeArray(Solver().HeatFluxes(), "heat flux");
    const auto vapour = NodeArray(Solver().VapourFluxes(), "vapour flux");
    const auto liquid = NodeArray(Solver().LiquidFluxes(), "liquid flux");
    for (const int32_t face : m_layerStartFaces) {
        // The signs count: a vapour flux of 2e-7 and a liquid flux of -5e-7 are recorded as -3e-7,
        // and the largest flux is compared with 3e-7.
        const double moisture = vapour[face] + liquid[face];
        record.AppendSingle(heat[face]);
        record.AppendSingle(moisture);
        m_maxHeatFlux = std::max(m_maxHeatFlux, std::fabs(heat[face]));
        m_maxMoistureFlux = std::max(m_maxMoistureFlux, std::fabs(moisture));
    }
}

TOFBin1::StepNodes TOFBin1::BeginStepRecord()
{
    WriterSolverAccess& solver = Solver();
    StepNodes s;
    s.n = solver.NodeCount();
    // The checks come before the elapsed time advances, so an array that is too short throws
    // without counting the step.
    s.theta = NodeArray(solver.Temperatures(), "temperature");
    s.phi = NodeArray(solver.RelativeHumidities(), "relative humidity");
    s.w = NodeArray(solver.WaterContents(), "water content");
    s.step = solver.StepValues();
    // Advancing before the record is started gives each record the time at the end of its step.
    AdvanceElapsedTime(s.step.dt);
    m_record.Clear();
    m_record.AppendSingle(static_cast<double>(m_elapsedHours));
    return s;
}

void TOFBin1::AppendNodeStates(const StepNodes& s)
{
    const int32_t n = s.n;
    // Both sides come first, then the inner nodes: 4 + 3(n - 1) = 3n + 1 Singles. With the time,
    // radiation and rain load before them, Part A has its 3n + 4.
    m_record.AppendSingle(s.theta[1]);
    m_record.AppendSingle(s.theta[n + 1]);
    m_record.AppendSingle(CappedPercent(s.phi[1]));
    m_record.AppendSingle(CappedPercent(s.phi[n + 1]));
    for (int32_t i = 2; i <= n; ++i) {
        m_record.AppendSingle(s.theta[i]);
        m_record.AppendSingle(s.w[i]);
        m_record.AppendSingle(CappedPercent(s.phi[i]));
    }
}

void TOFBin1::WriteStep()
{
    if (!Stream())
        return;
    const StepNodes nodes = BeginStepRecord();
    const auto& [n, theta, phi, w, step] = nodes;
    m_record.AppendSingle(step.exteriorShortWave);
    // The solver holds the absorbed rain load; the film shows the load before the absorption factor.
    m_record.AppendSingle(
        RainBeforeAbsorption(step.exteriorRainLoad, Solver().Surface(0).rainAbsorptionFactor));
    AppendNodeStates(nodes);
    for (int32_t i = 2; i <= n; ++i) {
        m_minTemperature = std::min(m_minTemperature, theta[i]);
        m_maxTemperature = std::max(m_maxTemperature, theta[i]);
        m_minWaterContent = std::min(m_minWaterContent, w[i]);
        m_maxWaterContent = std::max(m_maxWaterContent, w[i]);
        // A humidity of 1.02 offers 102 to the minimum but 100 to the maximum.
        m_minHumidity = std::min(m_minHumidity, phi[i] * 100.0);
        m_maxHumidity = std::max(m_maxHumidity, CappedPercent(phi[i]));
    }
    Write(m_record, "a film step record (values)");
    // Part A is already written, so the same buffer can take Part B.
    m_record.Clear();
    AppendFluxPart(m_record);
    Write(m_record, "a film step record (fluxes)");
}

void TOFBin1::WriteParameters()
{
    // Without a header there is no placeholder to patch and no film to complete.
    if (!Stream() || m_headerEnd == 0)
        return;
    const int32_t n = Solver().NodeCount();
    // Taken before anything of the block is written, as this is the position the header has to
    // point to.
    const std::streamoff blockPosition = Position("the film parameter block");
    LittleEndianBytes block;
    block.Append(int32_t { 50 });
    AppendWordText(block, m_title);
    AppendWordText(block, m_filmTitle);
    for (uint8_t s : m_displaySwitches)
        block.Append(s);
    for (const auto& text : m_axisTexts)
        AppendWordText(block, text, MaxAxisText);
    AppendWordText(block, m_shortTexts[0], 4);
    AppendWordText(block, m_shortTexts[1], 5);
    block.Append(uint16_t { 0 });
    block.Append(uint16_t { 0 });
    // The number of elements, which is also the number of positions at the end of the block; they
    // carry no count of their own.
    block.Append(static_cast<uint16_t>(n - 1));
    // The order is part of the format. A film without steps stores the ranges with their start
    // values of plus and minus 2147483647.
    for (double v : { m_minTemperature, m_maxTemperature, m_minWaterContent, m_maxWaterContent, m_minHumidity,
             m_maxHumidity, m_maxHeatFlux, m_maxMoistureFlux, m_lastElementPosition,
             static_cast<double>(m_previousHours), m_filmStartDate, m_filmCurrentDate, m_filmStamp })
        block.Append(v);
    block.Append(uint16_t { 0 });
    block.Append(uint16_t { 0 });
    AppendWordText(block, {});
    AppendWordText(block, {});
    // The type of the loop variable makes each size a two-byte Word, although the list holds ints.
    for (uint16_t size : { 0, 0, 0, 200, 250 }) // window sizes
        block.Append(size);
    block.Append(static_cast<int32_t>(m_layers.size()));
    for (const Layer& layer : m_layers) {
        block.Append(int32_t { 3 });
        AppendWordText(block, layer.name);
        block.Append(layer.thickness);
        block.Append(static_cast<uint16_t>(layer.elementCount));
    }
    for (double position : m_elementPositions)
        block.Append(position);
    Write(block, "the film parameter block");

    // Kept before seeking back, so that the stream can return here after the patch.
    const std::streamoff end = Position("the end of the film parameter block");
    Seek(ParameterPositionOffset, "patching the parameter block position");
    LittleEndianBytes patch;
    patch.Append(static_cast<int32_t>(blockPosition));
    Write(patch, "the parameter block position");
    // Without this, later output would start at offset 30 and overwrite the step records.
    Seek(end, "returning to the end of the film");
}
