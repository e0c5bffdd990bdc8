// SPDX-License-Identifier: MIT
// Bounds of a project file checked before its records are built: the unpacked size of the project XML and
// the counts of its lists, read by a streaming pass that holds no more than one element at a time. A save
// checks the XML it made against the same bounds, so that the program never writes a project it would
// refuse to open.
#pragma once

#include <QString>
#include <QtGlobal>
#include <stdexcept>

class QIODevice;

// Cases of a project and layers of all its components together; beyond these a project is no building
// study but a file made to fill memory (a layer costs little text with its defaults and much memory).
inline constexpr int kMaxProjectCases = 500;
inline constexpr int kMaxProjectLayers = 5000;

// What the program itself writes for a calculated case, measured on the example wall (a year, three layers,
// results and quick graphs) and on the same case with thirty layers: before its run the case takes
// 46.4 kB, after it 170.2 kB (the curves, pictures and pages of its result graphs: 123 kB, the run's
// statistics 3.4 kB); with thirty layers it takes 657.7 kB. So each layer adds 18.05 kB with its results
// (the layer with its material's tables 10.4 kB; four flux curves of its interface and a water content
// curve, with their places in the graphs, 7.1 kB; its statistics 0.5 kB) and 289 elements, and a
// calculated case without its layers takes 116 kB and 2,306 elements. The figures below round these up.
inline constexpr qint64 kCalculatedCaseXmlBytes = 120000; // [byte] a calculated case without its layers
inline constexpr qint64 kCalculatedLayerXmlBytes = 18500; // [byte] a layer with its share of the results
inline constexpr qint64 kCalculatedCaseXmlElements = 2400;
inline constexpr qint64 kCalculatedLayerXmlElements = 300;
// The largest project the counts admit, every case calculated, and half as much again for what the
// measured case does not have (longer names and remarks, materials with more table points, more profile
// dates, sources and monitor positions): 500 cases and 5,000 layers take at most 152.5 MB and 2.7 million
// elements; the bounds are 228.75 MB (218 MiB) and 4.05 million elements. A file beyond them is refused
// before it is unpacked, and a save that would write one is refused before anything is replaced. The
// document tree built from the XML takes many times its size in memory (about fifty times for the short
// elements of the records), as it does when the program saves the same project.
inline constexpr qint64 kMaxProjectXmlBytes
    = (kMaxProjectCases * kCalculatedCaseXmlBytes + kMaxProjectLayers * kCalculatedLayerXmlBytes) * 3 / 2;
inline constexpr qint64 kMaxProjectXmlElements
    = (kMaxProjectCases * kCalculatedCaseXmlElements + kMaxProjectLayers * kCalculatedLayerXmlElements) * 3
    / 2;

// A project file beyond a bound; the text names the file and the bound.
class EProjectTooLarge : public std::runtime_error {
public:
    explicit EProjectTooLarge(const QString& message);
};

// Why the project XML read from `xml` (of `size` bytes) is beyond a bound: more than kMaxProjectXmlBytes,
// a component of more than TlistaSchicht::kMaxLayers layers, more than kMaxProjectCases cases or
// kMaxProjectLayers layers, or more than kMaxProjectXmlElements elements; empty when it is within them.
// `line` receives the line where the bound was passed (0 for the size), `caseCount` the cases of the
// project's case list. Read as a stream; malformed XML is left to the reader that follows.
QString ProjectXmlLimitProblem(QIODevice& xml, qint64 size, qint64* line = nullptr, int* caseCount = nullptr);

// Reads the project XML `xmlFile` as a stream and throws EProjectTooLarge when it is beyond a bound (see
// ProjectXmlLimitProblem); else answers the cases of its case list. `shownName` names the file in the
// message (the project archive the XML came from).
int CheckProjectXmlLimits(const QString& xmlFile, const QString& shownName);
