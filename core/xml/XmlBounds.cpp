// SPDX-License-Identifier: MIT
// The streaming count of what a reader would build from an XML text.
#include "XmlBounds.h"

#include "XmlDoctypeCheck.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <vector>

bool XmlAttributeScan::Feed(QStringView text)
{
    static constexpr char16_t kCData[] = u"[CDATA[";
    for (const QChar c : text) {
        if (c == u'\n')
            ++m_line;
        switch (m_state) {
        case State::Refused:
            return false;
        case State::Text:
            if (c == u'<')
                m_state = State::Lt;
            break;
        case State::Lt:
            m_state = c == u'?' ? State::Pi
                : c == u'!'     ? State::Bang
                : c == u'/'     ? State::EndTag
                                : State::Tag;
            m_attributes = 0;
            m_marks = 0;
            m_bang = 0;
            if (m_state == State::Tag && c == u'>')
                m_state = State::Text;
            break;
        case State::Tag:
            if (c == u'"' || c == u'\'') {
                m_quote = c;
                m_state = State::Quote;
            } else if (c == u'>') {
                m_state = State::Text;
            } else if (c == u'=' && ++m_attributes > m_max) {
                m_problemLine = m_line;
                m_state = State::Refused;
                return false;
            }
            break;
        case State::Quote:
            if (c == m_quote)
                m_state = State::Tag;
            break;
        case State::EndTag:
        case State::Other:
            if (c == u'>')
                m_state = State::Text;
            break;
        case State::Bang:
            // "<!--" opens a comment, "<![CDATA[" a CDATA section; anything else runs to its ">".
            if (m_bang < 2 && c == u'-' && (m_bang == 0 || m_marks == 1)) {
                m_marks = 1;
                if (++m_bang == 2) {
                    m_state = State::Comment;
                    m_marks = 0;
                }
            } else if (m_marks == 0 && m_bang < 7 && c == QChar(kCData[m_bang])) {
                if (++m_bang == 7)
                    m_state = State::CData;
            } else {
                m_state = c == u'>' ? State::Text : State::Other;
            }
            break;
        case State::Comment:
            if (c == u'>' && m_marks >= 2)
                m_state = State::Text;
            else
                m_marks = c == u'-' ? m_marks + 1 : 0;
            break;
        case State::CData:
            if (c == u'>' && m_marks >= 2)
                m_state = State::Text;
            else
                m_marks = c == u']' ? m_marks + 1 : 0;
            break;
        case State::Pi:
            if (c == u'>' && m_marks > 0)
                m_state = State::Text;
            else
                m_marks = c == u'?' ? 1 : 0;
            break;
        }
    }
    return m_state != State::Refused;
}

QString XmlAttributeScan::Problem() const
{
    return m_state == State::Refused ? QStringLiteral("an element holds more than %1 attributes").arg(m_max)
                                     : QString();
}

void XmlTreeMeasure::Hold(qint64 characters)
{
    m_heldBytes = std::max(m_heldBytes, kReaderBytesPerCharacter * characters);
}

bool XmlTreeMeasure::AddText(const QXmlStreamReader& xml)
{
    // A processing instruction's target is kept as the node's name beside its data; for the other tokens
    // both are empty.
    const qint64 length = xml.text().size() + xml.processingInstructionTarget().size()
        + xml.processingInstructionData().size();
    Hold(length);
    if (xml.tokenType() == QXmlStreamReader::Characters && !xml.isCDATA() && xml.isWhitespace())
        return false;
    m_treeBytes += kTreeTextBytes + kTreeBytesPerCharacter * length;
    return true;
}

qsizetype XmlTreeMeasure::AddStartElement(const QXmlStreamReader& xml)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    const QXmlStreamNamespaceDeclarations declarations = xml.namespaceDeclarations();
    const qsizetype attributeCount = attributes.size() + declarations.size();
    qint64 tokenCharacters = xml.qualifiedName().size();
    if (attributeCount > 0)
        m_treeBytes += kTreeAttributeTableBytes;
    for (const QXmlStreamAttribute& a : attributes)
        tokenCharacters += a.qualifiedName().size() + a.value().size();
    for (const QXmlStreamNamespaceDeclaration& d : declarations)
        tokenCharacters += 6 + d.prefix().size() + d.namespaceUri().size(); // written as xmlns:prefix="uri"
    m_treeBytes += kTreeElementBytes + kTreeAttributeBytes * attributeCount
        + kTreeBytesPerCharacter * tokenCharacters;
    Hold(tokenCharacters);
    return attributeCount;
}

QString XmlBoundsProblem(QStringView text, const XmlBounds& bounds, qint64* line)
{
    if (line)
        *line = 0;
    // The reader is fed the text block by block: it holds one block and one token, never a copy of the
    // whole. A token the data ends within (a comment, a CDATA section, a processing instruction) is read
    // again from its start once more data is added, so while one token goes on each block is twice the one
    // before, and the blocks take the reader through it in a few times its length.
    QXmlStreamReader xml;
    constexpr qsizetype kBlockCharacters = 65536;
    qsizetype fed = 0;
    qsizetype block = 0;
    bool tokenRead = true; // a token was read since the last block was added
    XmlAttributeScan attributeScan(bounds.attributes);
    const auto feed = [&] {
        if (fed >= text.size())
            return false;
        block = tokenRead ? kBlockCharacters : std::max(kBlockCharacters, 2 * block);
        tokenRead = false;
        qsizetype size = std::min(block, text.size() - fed);
        // A pair of surrogates stays in one block.
        if (fed + size < text.size() && text[fed + size - 1].isHighSurrogate())
            ++size;
        const QStringView piece = text.sliced(fed, size);
        fed += size;
        if (!attributeScan.Feed(piece))
            return false;
        xml.addData(piece.toString());
        return true;
    };
    struct Open {
        QString name; // kept for the message of an element of too many children
        qint64 children = 0;
    };
    // The open elements, the root first, `depth` of them; entries past them stay for reuse, so that a name
    // is copied only when it differs from that of the element last open at its depth.
    std::vector<Open> open;
    size_t depth = 0;
    qint64 elements = 0;
    XmlTreeMeasure tree;
    const auto tooLarge = [&] {
        return tree.Bytes() > bounds.treeBytes
            ? QStringLiteral("its elements would take more than %1 MiB of memory when read")
                  .arg(bounds.treeBytes >> 20)
            : QString();
    };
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
        if (xml.hasError() || token == QXmlStreamReader::EndDocument)
            return {};
        QString problem;
        switch (token) {
        case QXmlStreamReader::EndElement:
            if (depth > 0)
                --depth;
            continue;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            if (!tree.AddText(xml))
                continue;
            problem = tooLarge();
            break;
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::DTD:
            problem = XmlDoctypeTokenProblem(xml);
            break;
        case QXmlStreamReader::StartElement: {
            const qsizetype attributeCount = tree.AddStartElement(xml);
            if (++elements > bounds.elements)
                problem = QStringLiteral("it holds more than %1 elements").arg(bounds.elements);
            else if (depth >= size_t(bounds.depth))
                problem = QStringLiteral("its elements nest deeper than %1 levels").arg(bounds.depth);
            else if (attributeCount > bounds.attributes)
                problem = QStringLiteral("an element holds more than %1 attributes").arg(bounds.attributes);
            else if (depth > 0 && ++open[depth - 1].children > bounds.children)
                problem = QStringLiteral("the element <%1> holds more than %2 elements")
                              .arg(open[depth - 1].name)
                              .arg(bounds.children);
            else
                problem = tooLarge();
            if (problem.isEmpty()) {
                if (depth == open.size())
                    open.emplace_back();
                Open& entry = open[depth++];
                if (entry.name != xml.qualifiedName())
                    entry.name = xml.qualifiedName().toString();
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
}
