// SPDX-License-Identifier: MIT
// The streaming check of a project XML's size, list counts and the memory of its document tree.
#include "ProjectXmlLimits.h"

#include "FileRoutines.h"
#include "RegularFileText.h"
#include "TPTFiler.h"
#include "TSchicht.h"
#include "XmlDoctypeCheck.h"

#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <vector>

EProjectTooLarge::EProjectTooLarge(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

QString ProjectXmlLimitProblem(QIODevice& device, qint64 size, qint64* line, int* caseCount)
{
    if (line)
        *line = 0;
    if (caseCount)
        *caseCount = 0;
    if (size > kMaxProjectXmlBytes)
        return QStringLiteral("its project XML takes more than %1 MiB").arg(kMaxProjectXmlBytes >> 20);
    // The program writes no DOCTYPE: one is refused before the reader below would expand what it declares.
    if (QString problem = XmlDoctypeProblem(device, line); !problem.isEmpty())
        return problem;
    // The reader is fed the file's text block by block, decoded as the check above read it (it takes no
    // encoding from the file): memory stays that of the open elements' names and one token.
    // A token the data ends within (a comment, a CDATA section, a processing instruction) is read again from
    // its start once more data is added, so a token of n characters fed in blocks of b would cost n * n / b:
    // while one token goes on, each block is twice the one before, and the blocks take the reader through
    // it in a few times its length. Once a token ends the blocks are small again.
    QXmlStreamReader xml;
    XmlTextDecoder decoder;
    bool more = true;
    constexpr qsizetype kBlockBytes = 65536;
    QByteArray block;
    bool tokenRead = true; // a token was read since the last block was added
    // A start tag of too many attributes is refused before the reader, whose work on one tag grows with
    // the square of its attributes, parses it.
    XmlAttributeScan attributeScan(kMaxProjectXmlAttributes);
    const auto feed = [&] {
        const qsizetype size = tokenRead
            ? kBlockBytes
            : std::max(kBlockBytes, std::min(2 * block.size(), qsizetype(device.bytesAvailable())));
        if (block.size() != size)
            block = QByteArray(size, Qt::Uninitialized);
        tokenRead = false;
        while (more && decoder.Problem().isEmpty()) {
            const qint64 read = device.read(block.data(), block.size());
            more = read > 0;
            const QString text
                = more ? decoder.Decode(QByteArrayView(block.constData(), read)) : decoder.Finish();
            if (!text.isEmpty()) {
                if (!attributeScan.Feed(text))
                    return false;
                xml.addData(text);
                return true;
            }
        }
        return false;
    };
    struct Open {
        QString name; // kept for the message of a list too long
        bool layerList = false;
        bool caseList = false;
        int items = 0; // layers of a layer list, cases of a case list
        int children = 0; // elements of any name
    };
    // The open elements, the root first, `depth` of them; entries past them stay for reuse, so that a name
    // is copied only when it differs from that of the element last open at its depth.
    std::vector<Open> open;
    size_t depth = 0;
    qint64 elements = 0;
    XmlTreeMeasure tree; // what the document tree built from the elements so far will take
    auto tooLarge = [&] { return tree.Bytes() > kMaxProjectTreeBytes; };
    int layers = 0, cases = 0;
    while (true) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && feed())
            continue;
        if (!attributeScan.Problem().isEmpty()) {
            if (line)
                *line = attributeScan.Line();
            return attributeScan.Problem();
        }
        tokenRead = true;
        if (xml.hasError())
            break;
        QString problem;
        switch (token) {
        case QXmlStreamReader::EndDocument:
            // The bytes after the root element are decoded as well: they may end inside a character.
            while (feed()) { }
            if (line && !decoder.Problem().isEmpty())
                *line = decoder.ProblemLine();
            return decoder.Problem();
        case QXmlStreamReader::EndElement:
            if (depth > 0)
                --depth;
            continue;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            if (!tree.AddText(xml))
                continue;
            if (tooLarge())
                problem = QStringLiteral("its elements would take more than %1 MiB of memory when read")
                              .arg(kMaxProjectTreeBytes >> 20);
            break;
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::DTD:
            problem = XmlDoctypeTokenProblem(xml);
            break;
        case QXmlStreamReader::StartElement: {
            const QStringView name = xml.name();
            const qsizetype attributeCount = tree.AddStartElement(xml);
            if (++elements > kMaxProjectXmlElements) {
                problem = QStringLiteral("it holds more than %1 elements").arg(kMaxProjectXmlElements);
            } else if (depth >= size_t(TXMLReader::kMaxXmlDepth)) {
                problem
                    = QStringLiteral("its elements nest deeper than %1 levels").arg(TXMLReader::kMaxXmlDepth);
            } else if (attributeCount > kMaxProjectXmlAttributes) {
                problem = QStringLiteral("an element holds more than %1 attributes")
                              .arg(kMaxProjectXmlAttributes);
            } else if (depth > 0 && ++open[depth - 1].children > kMaxProjectListItems) {
                // The records' own text for a list beyond its bound.
                problem = QStringLiteral("List \"%1\" holds more than %2 items, more than any project")
                              .arg(open[depth - 1].name)
                              .arg(kMaxProjectListItems);
            } else if (tooLarge()) {
                problem = QStringLiteral("its elements would take more than %1 MiB of memory when read")
                              .arg(kMaxProjectTreeBytes >> 20);
            } else if (depth > 0) {
                Open& parent = open[depth - 1];
                if (parent.layerList && name == QLatin1String("Layer")) {
                    if (++parent.items > TlistaSchicht::kMaxLayers)
                        problem = QStringLiteral("a component holds more than %1 layers")
                                      .arg(TlistaSchicht::kMaxLayers);
                    else if (++layers > kMaxProjectLayers)
                        problem = QStringLiteral("its components hold more than %1 layers")
                                      .arg(kMaxProjectLayers);
                } else if (parent.caseList && name == QLatin1String("Case")) {
                    if (++cases > kMaxProjectCases)
                        problem = QStringLiteral("it holds more than %1 cases").arg(kMaxProjectCases);
                    else if (caseCount && depth == 2)
                        *caseCount = cases; // the project's list (the root's child), not a list in a record
                }
            }
            if (problem.isEmpty()) {
                if (depth == open.size())
                    open.emplace_back();
                Open& entry = open[depth++];
                if (entry.name != name)
                    entry.name = name.toString();
                entry.layerList = name == QLatin1String("Layers");
                entry.caseList = name == QLatin1String("Cases");
                entry.items = 0;
                entry.children = 0;
            }
            break;
        }
        default:
            continue;
        }
        if (!problem.isEmpty()) {
            if (line)
                *line = xml.lineNumber();
            return problem;
        }
    }
    // Bytes not valid in the file's encoding: the decoder stopped there.
    if (!decoder.Problem().isEmpty()) {
        if (line)
            *line = decoder.ProblemLine();
        return decoder.Problem();
    }
    return {};
}

int CheckProjectXmlLimits(const QString& xmlFile, const QString& shownName)
{
    QFile file;
    QString refused;
    if (!OpenRegularFile(file, xmlFile, kMaxProjectXmlBytes, &refused)) {
        if (refused != QString::fromStdString(RegularFileTooLarge(kMaxProjectXmlBytes)))
            return 0; // the reader that follows names the file that cannot be read
        throw EProjectTooLarge(QStringLiteral("%1: the project is refused: %2")
                                   .arg(shownName, ProjectXmlLimitProblem(file, kMaxProjectXmlBytes + 1)));
    }
    qint64 line = 0;
    int cases = 0;
    const QString problem = ProjectXmlLimitProblem(file, file.size(), &line, &cases);
    if (problem.isEmpty())
        return cases;
    throw EProjectTooLarge(line > 0
            ? QStringLiteral("%1: the project is refused: %2 (line %3)").arg(shownName, problem).arg(line)
            : QStringLiteral("%1: the project is refused: %2").arg(shownName, problem));
}
