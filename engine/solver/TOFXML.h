// SPDX-License-Identifier: MIT
// Writer of the XML result document: the run's input followed by one "key" element per written step.
#pragma once

#include "TWRITER1D.h"

#include <string>

// Writes text lines, indented by two blanks per open element: the XML declaration (ISO-8859-1), the
// stylesheet instruction for "VELMPROPS.xsl", "results" with the "input" element (grid, materials with their
// functions, switches, surfaces, initial state), then per written step a "key" element dated from the
// numerics' start date with the temperatures and relative humidities [%] of nodes 2..N.
// Texts are escaped; characters outside ASCII are written as character references, so the document is
// valid ISO-8859-1 whatever the names hold. Numbers never depend on the process locale.
class TOFXML : public TWRITER1D {
public:
    TOFXML(WriterSolverAccess& solver, std::ostream* stream);
    TOFXML(WriterSolverAccess& solver, std::unique_ptr<std::ostream> stream);
    ~TOFXML() override;

    void WriteHeader() override;
    void WriteFooter() override;
    void WriteParameters() override;
    void BeginElement(const std::string& name) override;
    void EndElement() override;
    void WriteStep() override;

private:
    // One line at the current indent.
    void Line(const std::string& text);
    void Vector(const std::string& name, const std::string& values);
    void Pval(const std::string& name, const std::string& unit, const std::string& value);
    void Flush(const char* what);

    std::string m_text; // lines not yet handed to the stream
};
