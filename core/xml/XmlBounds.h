// SPDX-License-Identifier: MIT
// What a reader may build from an XML file. A byte bound does not bound the document tree: Qt's DOM takes
// some 250 bytes of memory per byte of small elements (`<x a="1"/>` repeated), so the 16 MiB an options file
// may take would become 4 GB. Every XML file the programs read therefore passes a streaming count before
// its tree is built (ReadXmlText of XmlDoctypeCheck.h, the project's own pass of ProjectXmlLimits.h): the
// elements, the child elements of one element, the attributes of one element, the nesting and the memory
// the tree will take, each held to the bound of the file's kind below. The pass holds the open elements'
// names and one token, so a file beyond a bound is refused at the line where it passed it, at the cost of
// reading it, and a file within them takes memory in proportion to what it holds.
#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

class QXmlStreamReader;

// Memory of the document tree built from the XML (Qt's DOM, 64-bit), measured per node of 100,000-element
// files, each figure rounded up: an element takes 276 bytes, its first attribute 2,176 bytes more (the
// element's attribute table), each further attribute 416 bytes, a text, comment or processing instruction
// 224 bytes; every name, value, text, processing instruction's target and data adds two bytes per
// character. Whitespace between elements is not kept. The figures below are what the streaming pass adds
// up for each node (as the tree will hold them: character and predefined entity references replaced, and
// no DOCTYPE, which is refused before anything it declares is read).
inline constexpr qint64 kTreeElementBytes = 300;
inline constexpr qint64 kTreeAttributeTableBytes = 1800;
inline constexpr qint64 kTreeAttributeBytes = 450;
inline constexpr qint64 kTreeTextBytes = 240;
inline constexpr qint64 kTreeBytesPerCharacter = 2;
// While the tree takes a text (or an element's names and values), the XML reader holds it as well, whole:
// a text of 40 million characters makes the tree's build peak at 4 bytes per character, its two in the
// tree and two in the reader. Only one token is held at a time, so the pass adds the largest token's
// characters once more at this rate to the sum it holds against the bound.
inline constexpr qint64 kReaderBytesPerCharacter = 2;

// Deeper than any record tree the programs write (about a dozen levels), low enough that a hostile file
// cannot make the tree builder's work, which grows with the square of the depth, grow without bound.
inline constexpr int kMaxXmlDepth = 256;
// Attributes of one element (namespace declarations counted): the records write at most four (a scalar's
// id, name, unit and value), the material file's points two.
inline constexpr int kMaxXmlAttributes = 16;

// The bounds of one kind of XML file.
struct XmlBounds {
    qint64 elements; // in the whole file
    qint64 children; // child elements of one element
    int attributes; // of one element
    int depth; // levels of nesting
    qint64 treeBytes; // [byte] the tree as the pass adds it up, with the largest token the reader holds
};

// The small files the programs exchange: the options file "VELM1.cfg" (some dozen settings, the recent
// names and the output options: a few hundred elements), the window placement file (some dozen windows of
// five values) and Calvane's case descriptor (some dozen elements naming the data file). 20,000 elements
// are far above them; 64 MiB of tree holds them at 2,400 bytes an element (what the records' elements
// take with their attributes) and a text as long as the file's byte bound, which keeps a 16 MiB file of
// other nodes (processing instructions, comments) to four times its size in memory.
inline constexpr XmlBounds kSmallFileXmlBounds { 20000, 10000, kMaxXmlAttributes, kMaxXmlDepth,
    qint64(64) << 20 };

// A material exchange file: a few dozen elements and the points of its functions, each an element of two
// attributes (some 3,050 bytes in the tree), at most 16,380 points a function (kMaxFunctionPoints of
// MaterialFileCheck.h). Seven functions at their most make 114,660 points and 350 MB of tree; the bounds
// admit more than twice that: 262,144 elements, 16,384 points and a few elements beside them in one
// element, and 1 GiB of tree.
inline constexpr XmlBounds kMaterialFileXmlBounds { 262144, 16384 + 64, kMaxXmlAttributes, kMaxXmlDepth,
    qint64(1) << 30 };

// A record file the program writes as XML without a bound of its own kind: the bounds of a project, the
// largest of them (kMaxProjectXmlElements, kMaxProjectListItems and kMaxProjectTreeBytes of
// ProjectXmlLimits.h, which states their reasons and holds them to these).
inline constexpr XmlBounds kRecordFileXmlBounds { 4050000, 100000, kMaxXmlAttributes, kMaxXmlDepth,
    qint64(4050000) * 2400 };

// Counts the attributes of each start tag of an XML text given in pieces, for the streaming passes to feed
// it ahead of their QXmlStreamReader: the reader checks each attribute of a tag against every one before it,
// so a tag of 100,000 attributes (1 MB) would take it minutes before the pass could count them. A tag with
// more than the bound is refused as the scan comes to the attribute past it. Comments, processing
// instructions, CDATA sections and quoted values are passed over; what is not well-formed is left to the
// reader.
class XmlAttributeScan {
public:
    explicit XmlAttributeScan(int maxAttributes)
        : m_max(maxAttributes)
    {
    }
    // Takes the next characters; false once a start tag holds more attributes than the bound.
    bool Feed(QStringView text);
    // "an element holds more than 16 attributes" once Feed answered false; empty before.
    QString Problem() const;
    // The line of the attribute past the bound (0 before).
    qint64 Line() const { return m_problemLine; }

private:
    enum class State { Text, Lt, Tag, Quote, EndTag, Bang, Comment, Pi, CData, Other, Refused };
    int m_max;
    State m_state = State::Text;
    QChar m_quote;
    int m_attributes = 0;
    int m_marks = 0; // "-" of a comment's end, "]" of a CDATA section's end, "?" of an instruction's end
    int m_bang = 0; // characters after "<!" matched against "--" and "[CDATA["
    qint64 m_line = 1;
    qint64 m_problemLine = 0;
};

// What the document tree built from an XML text read token by token takes, and what the reader holds beside
// it for the largest token so far [bytes], by the figures above. Fed the token a QXmlStreamReader stands on.
class XmlTreeMeasure {
public:
    // A text, comment or processing instruction. False for white space alone between elements, which the
    // tree does not keep (the reader still holds it while it reads it).
    bool AddText(const QXmlStreamReader& xml);
    // A start tag with its attributes; answers how many it holds, namespace declarations counted (the tree
    // may keep them as attributes).
    qsizetype AddStartElement(const QXmlStreamReader& xml);
    qint64 Bytes() const { return m_treeBytes + m_heldBytes; }

private:
    void Hold(qint64 characters);
    qint64 m_treeBytes = 0;
    qint64 m_heldBytes = 0;
};

// Why the XML `text` (as its parser is to read it) is beyond `bounds`: "it holds more than 20000 elements",
// "the element <Options> holds more than 10000 elements", "an element holds more than 16 attributes", "its
// elements nest deeper than 256 levels" or "its elements would take more than 64 MiB of memory when read";
// empty when it is within them. `line` receives the line where the bound was passed (0 when there is
// none). Read as a stream; malformed XML is left to the parser that follows (its nodes up to the fault are
// counted).
QString XmlBoundsProblem(QStringView text, const XmlBounds& bounds, qint64* line = nullptr);
