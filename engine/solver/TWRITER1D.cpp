// SPDX-License-Identifier: MIT
// Base of the result writers that stream the solver's written steps into a result file.
#include "TWRITER1D.h"

#include "FileSizeLimit.h"

#include <algorithm>

TWRITER1D::TWRITER1D(WriterSolverAccess& solver, std::ostream* stream)
    : m_solver(solver)
    , m_stream(stream)
{
    m_layerStartFaces = BuildLayerStartFaces(solver.NodeMaterials(), solver.NodeCount());
}

TWRITER1D::TWRITER1D(WriterSolverAccess& solver, std::unique_ptr<std::ostream> stream)
    : TWRITER1D(solver, stream.get())
{
    m_ownedStream = std::move(stream);
}

TWRITER1D::~TWRITER1D() = default;

void TWRITER1D::SetTitle(const std::string& caseName)
{
    m_title = caseName;
}
void TWRITER1D::SetStartDate(double startDate)
{
    m_startDate = startDate;
}
void TWRITER1D::SetStamp(double stamp)
{
    m_stamp = stamp;
}

void TWRITER1D::Rewind()
{
    if (m_stream)
        Seek(m_headerEnd, "returning to the end of the header");
}

void TWRITER1D::Finish()
{
    if (m_finished)
        return;
    m_finished = true; // a failing footer is not written twice
    WriteFooter();
    Complete();
    if (m_stream) {
        m_stream->flush();
        if (!*m_stream)
            Fail("result file: flushing the stream failed");
    }
}

void TWRITER1D::FinishQuietly() noexcept
{
    try {
        Finish();
    } catch (...) {
        // A destructor cannot report; callers that need to know call Finish first.
    }
}

void TWRITER1D::AdvanceElapsedTime(double dt)
{
    m_previousHours = m_elapsedHours;
    m_elapsedHours += static_cast<long double>(dt) / 3600.0L;
}

void TWRITER1D::Write(const LittleEndianBytes& bytes, const char* what)
{
    m_stream->write(bytes.Data(), static_cast<std::streamsize>(bytes.Size()));
    m_position += static_cast<std::streamoff>(bytes.Size());
    m_end = std::max(m_end, m_position);
    if (!*m_stream)
        Fail(std::string("result file: writing ") + what + " failed");
}

std::streamoff TWRITER1D::Position(const char* what)
{
    const auto position = m_stream->tellp();
    if (position < 0 || !*m_stream)
        Fail(std::string("result file: no stream position for ") + what);
    m_position = static_cast<std::streamoff>(position);
    return m_position;
}

void TWRITER1D::Seek(std::streamoff position, const char* what)
{
    m_stream->seekp(position);
    if (!*m_stream)
        Fail(std::string("result file: seeking failed while ") + what);
    m_position = position;
}

void TWRITER1D::Fail(const std::string& text) const
{
    // A buffered stream learns of a write that the file-size limit refuses only when it passes its bytes on
    // (a later write, a position or a flush) and keeps no reason: the limit is named when the file would
    // have passed it with what was written into the stream.
    const std::string limit
        = FileSizeLimitProblem(static_cast<std::uint64_t>(std::max<std::streamoff>(m_end, 0)));
    m_failed = true;
    throw WriterError(limit.empty() ? text : text + ": " + limit);
}

std::vector<int32_t> BuildLayerStartFaces(std::span<const int> nodeMaterials, int32_t nodeCount)
{
    std::vector<int32_t> faces { 1 };
    int32_t i = 2;
    while (i <= nodeCount && static_cast<std::size_t>(i) < nodeMaterials.size()) {
        const int material = nodeMaterials[i];
        int32_t count = 0;
        while (i <= nodeCount && static_cast<std::size_t>(i) < nodeMaterials.size()
            && nodeMaterials[i] == material) {
            ++count;
            ++i;
        }
        faces.push_back(faces.back() + count);
    }
    return faces;
}

std::string MaterialDisplayName(const WriterMaterial& material, int32_t number)
{
    return material.name.empty() ? "Material" + std::to_string(number) : material.name;
}
