// SPDX-License-Identifier: MIT
// Base of the result writers that stream the solver's written steps into a result file.
#pragma once

#include "LittleEndianBytes.h"
#include "WriterSolverAccess.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// A failure of the result stream (disk full, file-size limit, file locked, stream without positions).
class WriterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A result writer reads the solver through its WriterSolverAccess view (not owned) and writes to a stream
// that it owns or borrows. Lifecycle: SetStartDate, SetTitle, SetStamp, WriteHeader, Rewind, one WriteStep
// per written step (the first at time 0), then Finish, which writes the footer and completes the file; a
// writer destroyed without Finish completes the file itself but cannot report a stream failure. Every writing
// operation does nothing without a stream.
class TWRITER1D {
public:
    // stream: borrowed, may be null; the caller keeps it alive longer than the writer.
    TWRITER1D(WriterSolverAccess& solver, std::ostream* stream);
    // stream: owned; freed with the writer.
    TWRITER1D(WriterSolverAccess& solver, std::unique_ptr<std::ostream> stream);
    virtual ~TWRITER1D();
    TWRITER1D(const TWRITER1D&) = delete;
    TWRITER1D& operator=(const TWRITER1D&) = delete;

    virtual void WriteHeader() = 0;
    virtual void WriteFooter() = 0;
    virtual void SetTitle(const std::string& caseName); // UTF-8
    virtual void SetStartDate(double startDate); // day number
    virtual void SetStamp(double stamp);
    virtual void WriteParameters() = 0;
    virtual void BeginElement(const std::string& name) = 0;
    virtual void EndElement() = 0;
    virtual void WriteStep() = 0;
    // Returns to the stream position after the header.
    virtual void Rewind();

    // Writes the footer, lets the kind complete the file and flushes the stream; once. Throws WriterError
    // when the stream failed.
    void Finish();
    // True once a stream operation has failed (and thrown WriterError): the stream takes nothing more, so
    // completing the file would only fail again for the same cause.
    bool Failed() const { return m_failed; }

    // Faces at the exterior surface (1), the layer interfaces and the interior surface (N), one more than
    // there are layers; a layer is a run of nodes 2..N with the same material number.
    std::span<const int32_t> LayerStartFaces() const { return m_layerStartFaces; }
    // Time of the last written step and of the one before it [h].
    double ElapsedHours() const { return static_cast<double>(m_elapsedHours); }
    double PreviousHours() const { return static_cast<double>(m_previousHours); }

protected:
    // The kind's completion after the footer (for example rewriting a reserved block).
    virtual void Complete() { }
    // For the destructors of the concrete kinds: Finish without letting an exception escape.
    void FinishQuietly() noexcept;

    std::ostream* Stream() const { return m_stream; }
    WriterSolverAccess& Solver() const { return m_solver; }
    // Advances the elapsed time by the step's dt; the former value becomes the previous step's time.
    void AdvanceElapsedTime(double dt);

    // Stream helpers: each throws WriterError with the context when the stream failed.
    void Write(const LittleEndianBytes& bytes, const char* what);
    std::streamoff Position(const char* what);
    void Seek(std::streamoff position, const char* what);
    // Throws WriterError with `text`, and with the file-size limit when the stream's bytes pass it.
    [[noreturn]] void Fail(const std::string& text) const;

    std::string m_title; // the case name, UTF-8
    double m_startDate = 0.0; // day number
    double m_stamp = 0.0;
    std::streamoff m_headerEnd = 0; // stream position after the header
    std::vector<std::string> m_elementNames; // open elements of the XML writer
    std::vector<int32_t> m_layerStartFaces;
    long double m_elapsedHours = 0.0L; // [h]
    long double m_previousHours = 0.0L; // [h]

private:
    WriterSolverAccess& m_solver;
    std::unique_ptr<std::ostream> m_ownedStream;
    std::ostream* m_stream = nullptr; // not owned unless it is m_ownedStream
    bool m_finished = false;
    mutable bool m_failed = false; // set by Fail
    std::streamoff m_position = 0; // [byte] where the next write goes, as far as the writer has moved
    std::streamoff m_end = 0; // [byte] the furthest byte written into the stream
};

// The per-layer start faces of a grid: index[0] = 1, index[j] = index[j - 1] + node count of layer j - 1.
// nodeMaterials holds the material of node i at index i, i = 2..nodeCount.
std::vector<int32_t> BuildLayerStartFaces(std::span<const int> nodeMaterials, int32_t nodeCount);

// "Material" and its number for an empty name.
std::string MaterialDisplayName(const WriterMaterial& material, int32_t number);
