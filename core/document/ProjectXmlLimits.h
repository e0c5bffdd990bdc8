// SPDX-License-Identifier: MIT
// Bounds of a project file checked before its records are built: the unpacked size of the project XML,
// the counts of its lists and the memory its document tree will take, read by a streaming pass that holds
// no more than the open elements at a time. A save checks the XML it made against the same bounds, so
// that the program never writes a project it would refuse to open.
#pragma once

#include "XmlBounds.h"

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
// before it is unpacked, and a save that would write one is refused before anything is replaced.
inline constexpr qint64 kMaxProjectXmlBytes
    = (kMaxProjectCases * kCalculatedCaseXmlBytes + kMaxProjectLayers * kCalculatedLayerXmlBytes) * 3 / 2;
inline constexpr qint64 kMaxProjectXmlElements
    = (kMaxProjectCases * kCalculatedCaseXmlElements + kMaxProjectLayers * kCalculatedLayerXmlElements) * 3
    / 2;

// Items of one list, the bound every record list keeps while it loads (TLista_Typ::MaxItems); the
// streaming pass holds every element to it, so that a list too long is refused before the tree is built.
inline constexpr int kMaxProjectListItems = 100000;
// Attributes of one element: the records write at most four (a scalar's id, name, unit and value).
inline constexpr int kMaxProjectXmlAttributes = kMaxXmlAttributes;

// Memory of the document tree the open builds from the XML: the streaming pass adds up each element,
// attribute, text, comment and processing instruction at the figures of XmlBounds.h (kTreeElementBytes and
// the others), with the largest token the reader holds beside the tree (kReaderBytesPerCharacter). On the
// example projects the sum lies within 3 % of the tree measured (1.78 MB for 1.74 MB, 2.22 MB for 2.17 MB:
// 2,340 and 2,400 bytes per element), and a byte count of the XML does not bound it: 4 million elements of
// one short attribute each make 45 MB of XML and 10 GB of tree.
// The tree of the most elements the bounds admit at 2,400 bytes each: 9.72 GB. The program's own records
// add up to 2,340 to 2,500 bytes per element (the example projects, the example case repeated), so the
// largest project the counts admit (2.7 million elements, above) fits with four tenths to spare. A file
// whose tree would take more is refused by the streaming pass, which itself holds a few MB and a few
// times its longest token (a token that runs on over blocks is fed in growing blocks).
// Measured (peak resident memory of a release build of the reader's steps: the XML read whole,
// its scan and the tree, on files of a tenth of this bound and of a fifth): the peak is at most 1.065
// times the sum the pass adds up (0.99 for elements of one short attribute, 1.03 with random text, 1.065
// for the example case repeated 540 times), growing with it in proportion. So opening what the bounds
// admit takes at most about 11.3 GB: 1.065 times 9.72 GB, the XML held whole (at most 229 MB) and the
// decoded text the parser is handed (two bytes a character, and the reader's own copy: at most 690 MB). A
// file of elements without attributes reaches the element bound first: 4.05 million of them take about
// 1.2 GB.
inline constexpr qint64 kRecordTreeBytesPerElement = 2400;
inline constexpr qint64 kMaxProjectTreeBytes = kMaxProjectXmlElements * kRecordTreeBytesPerElement;
// A record file read without a bound of its own kind is held to the project's.
static_assert(kRecordFileXmlBounds.elements == kMaxProjectXmlElements
    && kRecordFileXmlBounds.children == kMaxProjectListItems
    && kRecordFileXmlBounds.attributes == kMaxProjectXmlAttributes
    && kRecordFileXmlBounds.treeBytes == kMaxProjectTreeBytes);

// A project file beyond a bound; the text names the file and the bound.
class EProjectTooLarge : public std::runtime_error {
public:
    explicit EProjectTooLarge(const QString& message);
};

// Why the project XML read from `xml` (of `size` bytes) is beyond a bound or refused: more than
// kMaxProjectXmlBytes, a DOCTYPE (XmlDoctypeProblem: refused before anything it declares is read), bytes
// not valid in its encoding (XmlTextDecoder), a component of more than TlistaSchicht::kMaxLayers layers,
// more than kMaxProjectCases cases or kMaxProjectLayers layers, more than kMaxProjectXmlElements elements, an
// element of more than kMaxProjectListItems elements (a list) or kMaxProjectXmlAttributes attributes,
// elements nested deeper than the XML reader follows, or a document tree of more than kMaxProjectTreeBytes
// (with what the reader holds beside it); empty when it is within them. `line` receives the line where the
// bound was passed (0 for the size), `caseCount` the cases of the project's case list. Read as a stream;
// malformed XML is left to the reader that follows.
QString ProjectXmlLimitProblem(QIODevice& xml, qint64 size, qint64* line = nullptr, int* caseCount = nullptr);

// Reads the project XML `xmlFile` as a stream and throws EProjectTooLarge when it is beyond a bound (see
// ProjectXmlLimitProblem); else answers the cases of its case list. `shownName` names the file in the
// message (the project archive the XML came from).
int CheckProjectXmlLimits(const QString& xmlFile, const QString& shownName);
