// SPDX-License-Identifier: MIT
// Bounds of a project file checked before its records are built: the unpacked size of the project XML and
// the counts of its lists, read by a streaming pass that holds no more than one element at a time.
#pragma once

#include <QString>
#include <QtGlobal>
#include <stdexcept>

// The project XML of a component of 500 layers (the most a component holds), each with its material's
// tables, takes about 5 MiB; projects of many cases of a few layers each stay below that. A file larger
// than three times this is refused before it is unpacked: the document tree built from an XML file takes
// about fifty times its size in memory.
inline constexpr qint64 kMaxProjectXmlBytes = qint64(16) << 20; // [byte]
// Cases of a project and layers of all its components together; beyond these a project is no building
// study but a file made to fill memory (a layer costs little text with its defaults and much memory).
inline constexpr int kMaxProjectCases = 500;
inline constexpr int kMaxProjectLayers = 5000;
// Elements of the project XML in all: a component of 500 layers writes about 100,000.
inline constexpr qint64 kMaxProjectXmlElements = 1000000;

// A project file beyond a bound; the text names the file and the bound.
class EProjectTooLarge : public std::runtime_error {
public:
    explicit EProjectTooLarge(const QString& message);
};

// Reads the project XML `xmlFile` as a stream and throws EProjectTooLarge when a component holds more than
// TlistaSchicht::kMaxLayers layers, the project more than kMaxProjectCases cases or kMaxProjectLayers
// layers, or the file more than kMaxProjectXmlElements elements. `shownName` names the file in the message
// (the project archive the XML came from). Malformed XML is left to the reader that follows.
void CheckProjectXmlLimits(const QString& xmlFile, const QString& shownName);
