// SPDX-License-Identifier: MIT
#include "XmlDoctypeCheck.h"

#include <QIODevice>
#include <QStringList>
#include <QXmlStreamReader>
#include <array>
#include <string>
#include <string_view>

namespace {

const QString kRefused = QStringLiteral("DOCTYPE and entity declarations are not allowed");

// Reads the prolog character by character. Characters outside ASCII become one placeholder: the markup
// the scan looks for is ASCII in every encoding read.
class PrologScan {
public:
    // Takes the next bytes; true once the scan has come to its answer.
    bool Feed(QByteArrayView bytes)
    {
        for (const char b : bytes) {
            if (m_state == State::Done)
                return true;
            m_unit[m_unitBytes++] = static_cast<unsigned char>(b);
            if (m_width == 0) {
                if (m_unitBytes < 4)
                    continue;
                DetectEncoding();
                // The four bytes read so far are taken again as units of the width found.
                const std::array<unsigned char, 4> first = m_unit;
                m_unitBytes = 0;
                for (unsigned char c : first)
                    if (TakeByte(c))
                        return true;
                continue;
            }
            if (m_unitBytes == m_width) {
                m_unitBytes = 0;
                if (Take(UnitCharacter()))
                    return true;
            }
        }
        return m_state == State::Done;
    }

    // The end of the data: a file of fewer than four bytes is read as single bytes.
    void Finish()
    {
        if (m_width == 0) {
            const std::array<unsigned char, 4> first = m_unit;
            const int count = m_unitBytes;
            m_width = 1;
            m_unitBytes = 0;
            for (int i = 0; i < count && m_state != State::Done; ++i)
                TakeByte(first[size_t(i)]);
        }
        m_state = State::Done;
    }

    QString Problem() const
    {
        if (!m_doctype)
            return {};
        QStringList declared;
        if (m_entity)
            declared << QStringLiteral("<!ENTITY>");
        if (m_attlist)
            declared << QStringLiteral("<!ATTLIST>");
        if (m_element)
            declared << QStringLiteral("<!ELEMENT>");
        if (m_notation)
            declared << QStringLiteral("<!NOTATION>");
        QString text = kRefused + QStringLiteral(": it holds a <!DOCTYPE>");
        if (!declared.isEmpty()) {
            const QString last = declared.takeLast();
            text += QStringLiteral(" with ")
                + (declared.isEmpty() ? last
                                      : declared.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last)
                + QStringLiteral(" declarations");
        }
        return text;
    }
    qint64 Line() const { return m_doctype ? m_doctypeLine : 0; }

private:
    enum class State { Misc, Lt, Bang, Pi, Comment, Doctype, Done };

    void DetectEncoding()
    {
        const auto& u = m_unit;
        if ((u[0] == 0 && u[1] == 0 && u[2] == 0xFE && u[3] == 0xFF)
            || (u[0] == 0 && u[1] == 0 && u[2] == 0 && u[3] == '<')) {
            m_width = 4;
            m_bigEndian = true;
        } else if ((u[0] == 0xFF && u[1] == 0xFE && u[2] == 0 && u[3] == 0)
            || (u[0] == '<' && u[1] == 0 && u[2] == 0 && u[3] == 0)) {
            m_width = 4;
            m_bigEndian = false;
        } else if ((u[0] == 0xFE && u[1] == 0xFF) || (u[0] == 0 && u[1] == '<')) {
            m_width = 2;
            m_bigEndian = true;
        } else if ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == '<' && u[1] == 0)) {
            m_width = 2;
            m_bigEndian = false;
        } else {
            m_width = 1;
        }
    }

    bool TakeByte(unsigned char b)
    {
        m_unit[m_unitBytes++] = b;
        if (m_unitBytes < m_width)
            return false;
        m_unitBytes = 0;
        return Take(UnitCharacter());
    }

    // The unit just read as an ASCII character, or kOther.
    char UnitCharacter() const
    {
        quint32 value = 0;
        for (int i = 0; i < m_width; ++i)
            value = (value << 8) | m_unit[size_t(m_bigEndian ? i : m_width - 1 - i)];
        return value < 0x80 ? char(value) : kOther;
    }

    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // One character of the prolog; true once the answer is known.
    bool Take(char c)
    {
        ++m_characters;
        if (c == '\n')
            ++m_line;
        switch (m_state) {
        case State::Misc:
            // A byte order mark: three bytes in UTF-8, one unit in UTF-16 and UTF-32.
            if (IsSpace(c) || (c == kOther && m_characters <= (m_width == 1 ? 3 : 1)))
                return false;
            if (c == '<') {
                m_state = State::Lt;
                return false;
            }
            break; // text before the root element: the parser reports it
        case State::Lt:
            if (c == '?') {
                m_state = State::Pi;
                m_mark = 0;
                return false;
            }
            if (c == '!') {
                m_state = State::Bang;
                m_word.clear();
                return false;
            }
            break; // the root element (or what the parser reports)
        case State::Bang: {
            m_word += c;
            if (m_word == "--") {
                m_state = State::Comment;
                m_mark = 0;
                return false;
            }
            if (m_word == "DOCTYPE") {
                m_state = State::Doctype;
                m_doctype = true;
                m_doctypeLine = m_line;
                m_word.clear();
                return false;
            }
            if (std::string_view("--").starts_with(m_word) || std::string_view("DOCTYPE").starts_with(m_word))
                return false;
            break;
        }
        case State::Pi:
            // Up to "?>".
            if (c == '>' && m_mark == '?')
                m_state = State::Misc;
            m_mark = c;
            return false;
        case State::Comment:
            // Up to "-->": m_mark counts the dashes just read.
            if (c == '-')
                ++m_mark;
            else if (c == '>' && m_mark >= 2)
                m_state = State::Misc;
            else
                m_mark = 0;
            return false;
        case State::Doctype:
            return TakeDoctype(c);
        case State::Done:
            return true;
        }
        m_state = State::Done;
        return true;
    }

    // A character of the refused DOCTYPE: the kinds of its declarations are gathered up to its end.
    bool TakeDoctype(char c)
    {
        if (m_quote != 0) {
            if (c == m_quote)
                m_quote = 0;
            return false;
        }
        if (m_word.empty()) {
            if (c == '<')
                m_word = "<";
        } else if (m_word.size() < 10) {
            m_word += c;
            static constexpr std::string_view kinds[]
                = { "<!ENTITY", "<!ATTLIST", "<!ELEMENT", "<!NOTATION" };
            bool prefix = false;
            for (std::string_view kind : kinds) {
                if (m_word == kind) {
                    (kind == kinds[0]          ? m_entity
                            : kind == kinds[1] ? m_attlist
                            : kind == kinds[2] ? m_element
                                               : m_notation)
                        = true;
                    m_word.clear();
                    break;
                }
                prefix = prefix || kind.starts_with(m_word);
            }
            if (!prefix)
                m_word.clear();
        }
        switch (c) {
        case '"':
        case '\'':
            if (m_depth > 0 || !m_subset)
                m_quote = c;
            break;
        case '[':
            if (m_depth == 0)
                m_subset = true;
            break;
        case ']':
            if (m_depth == 0)
                m_subset = false;
            break;
        case '<':
            ++m_depth;
            break;
        case '>':
            if (m_depth > 0) {
                --m_depth;
            } else if (!m_subset) {
                m_state = State::Done;
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

    static constexpr char kOther = char(0x80);

    State m_state = State::Misc;
    int m_width = 0; // bytes of one character unit: 1, 2 or 4; 0 until the first four bytes are read
    bool m_bigEndian = false;
    std::array<unsigned char, 4> m_unit {};
    int m_unitBytes = 0;
    qint64 m_characters = 0;
    qint64 m_line = 1;
    int m_mark = 0;
    std::string m_word;
    char m_quote = 0;
    bool m_subset = false;
    int m_depth = 0;
    bool m_doctype = false;
    qint64 m_doctypeLine = 0;
    bool m_entity = false, m_attlist = false, m_element = false, m_notation = false;
};

QString Answer(const PrologScan& scan, qint64* line)
{
    if (line)
        *line = scan.Line();
    return scan.Problem();
}

} // namespace

QString XmlDoctypeProblem(QByteArrayView content, qint64* line)
{
    PrologScan scan;
    if (!scan.Feed(content))
        scan.Finish();
    return Answer(scan, line);
}

QString XmlDoctypeProblem(QIODevice& device, qint64* line)
{
    const qint64 start = device.pos();
    PrologScan scan;
    bool done = false;
    char block[65536];
    while (!done) {
        const qint64 read = device.read(block, sizeof block);
        if (read <= 0)
            break;
        done = scan.Feed(QByteArrayView(block, read));
    }
    if (!done)
        scan.Finish();
    device.seek(start);
    return Answer(scan, line);
}

QString XmlDoctypeTokenProblem(const QXmlStreamReader& xml)
{
    switch (xml.tokenType()) {
    case QXmlStreamReader::DTD:
        return kRefused + QStringLiteral(": it holds a <!DOCTYPE>");
    case QXmlStreamReader::EntityReference:
        return kRefused + QStringLiteral(": it refers to the entity \"%1\"").arg(xml.name());
    default:
        return {};
    }
}
