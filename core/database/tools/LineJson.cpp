// SPDX-License-Identifier: MIT
// JSON reader with line numbers (RFC 8259 values; numbers read without the process locale).
#include "LineJson.h"

#include <charconv>
#include <string>

namespace {

// Recursive-descent reader that turns text into a tree of LineJsonValue nodes, each stamped with
// the line it starts on. ParseLineJson runs one Parser per text; ParseValue picks a branch from
// the next character, and arrays and objects call back into it one level deeper. The methods share
// one position and one line counter, which move forward together. The first failure records its
// message and line, and false then passes up through the callers unchanged.
class Parser {
public:
    explicit Parser(const QString& text)
        : m_text(text)
    {
    }

    bool ParseDocument(LineJsonValue& root)
    {
        SkipBlanks();
        if (!ParseValue(root, 0))
            return false;
        SkipBlanks();
        // Without this check, text such as "1 2" would pass as the number 1.
        if (m_pos < m_text.size())
            return Fail(QStringLiteral("end of the text after the value"));
        return true;
    }

    QString error;
    int errorLine = 1;

private:
    // Nesting deeper than this is refused instead of exhausting the stack.
    static constexpr int kMaxDepth = 64;

    // Returns false so that a caller can record the problem and leave in one statement.
    bool Fail(const QString& expected)
    {
        error = QStringLiteral("expected ") + expected;
        errorLine = m_line;
        return false;
    }

    // At the end of the text this gives a null QChar, which matches none of the expected
    // characters, so callers need no bounds check of their own.
    QChar Peek() const { return m_pos < m_text.size() ? m_text[m_pos] : QChar(); }

    // The only place that advances m_line. That is enough because a raw line break inside a string
    // is refused, and no other token can contain one.
    void SkipBlanks()
    {
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos];
            // "\r\n" counts as one line, since "\r" is skipped as a plain blank.
            if (c == QLatin1Char('\n'))
                ++m_line;
            else if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r'))
                break;
            ++m_pos;
        }
    }

    // Moves past the word only on a full match, so a failed try leaves the position ready for the
    // next one. Letters after the word, as in "truex", are left for the caller, which refuses
    // them.
    bool Literal(const char* word)
    {
        const QString w = QString::fromLatin1(word);
        if (m_text.mid(m_pos, w.size()) != w)
            return false;
        m_pos += w.size();
        return true;
    }

    bool ParseValue(LineJsonValue& value, int depth)
    {
        // The root has depth 0, so 65 nested arrays are accepted (the innermost has depth 64) and
        // a value inside that one is refused.
        if (depth > kMaxDepth)
            return Fail(QStringLiteral("less deeply nested values"));
        // Callers skip blanks first, so this is the line of the value's first character; an array
        // over several lines keeps its opening line.
        value.line = m_line;
        const QChar c = Peek();
        if (c == QLatin1Char('{'))
            return ParseObject(value, depth);
        if (c == QLatin1Char('['))
            return ParseArray(value, depth);
        if (c == QLatin1Char('"')) {
            value.kind = LineJsonValue::Kind::String;
            return ParseString(value.string);
        }
        if (Literal("true")) {
            value.kind = LineJsonValue::Kind::Boolean;
            value.boolean = true;
            return true;
        }
        if (Literal("false")) {
            value.kind = LineJsonValue::Kind::Boolean;
            return true;
        }
        if (Literal("null")) {
            value.kind = LineJsonValue::Kind::Null;
            return true;
        }
        // Whatever is left must be a number; an unknown character ends up here as an empty token
        // and is reported as "a value".
        return ParseNumber(value);
    }

    bool ParseNumber(LineJsonValue& value)
    {
        const qsizetype start = m_pos;
        // Collects characters loosely and leaves the grammar to from_chars.
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos];
            if (!(c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.')
                    || c == QLatin1Char('e') || c == QLatin1Char('E')))
                break;
            ++m_pos;
        }
        const std::string token = m_text.mid(start, m_pos - start).toStdString();
        double number = 0.0;
        const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), number);
        // The whole token must be used up: for "1-2" from_chars stops at "-", so it is refused. A
        // number outside the range of double, such as 1e999, sets ec and fails too.
        if (token.empty() || ec != std::errc() || end != token.data() + token.size()) {
            m_pos = start;
            return Fail(QStringLiteral("a value"));
        }
        value.kind = LineJsonValue::Kind::Number;
        value.number = number;
        return true;
    }

    bool ParseString(QString& out)
    {
        ++m_pos; // opening quote
        out.clear();
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos++];
            if (c == QLatin1Char('"'))
                return true;
            // The line break is consumed but not counted, so the error names the line the string
            // is on.
            if (c == QLatin1Char('\n'))
                return Fail(QStringLiteral("a closing quote before the line end"));
            if (c != QLatin1Char('\\')) {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size())
                break;
            // Taking the escaped character here keeps \" from ending the string.
            const QChar e = m_text[m_pos++];
            switch (e.unicode()) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += QLatin1Char('\b');
                break;
            case 'f':
                out += QLatin1Char('\f');
                break;
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'u': {
                bool ok = false;
                const uint code = m_text.mid(m_pos, 4).toUInt(&ok, 16);
                // mid() returns fewer characters near the end of the text, and toUInt would accept
                // a short "41", hence the length check.
                if (!ok || m_text.mid(m_pos, 4).size() != 4)
                    return Fail(QStringLiteral("four hexadecimal digits after \\u"));
                m_pos += 4;
                out += QChar(static_cast<char16_t>(code));
                break;
            }
            default:
                return Fail(QStringLiteral("a known escape after \\"));
            }
        }
        return Fail(QStringLiteral("a closing quote"));
    }

    bool ParseArray(LineJsonValue& value, int depth)
    {
        value.kind = LineJsonValue::Kind::Array;
        ++m_pos;
        SkipBlanks();
        // "[]" is handled ahead of the loop, which demands a value on each pass; that is also why
        // "[1,]" fails.
        if (Peek() == QLatin1Char(']')) {
            ++m_pos;
            return true;
        }
        for (;;) {
            SkipBlanks();
            LineJsonValue item;
            if (!ParseValue(item, depth + 1))
                return false;
            value.items.push_back(std::move(item));
            SkipBlanks();
            if (Peek() == QLatin1Char(',')) {
                ++m_pos;
                continue;
            }
            if (Peek() == QLatin1Char(']')) {
                ++m_pos;
                return true;
            }
            return Fail(QStringLiteral("\",\" or \"]\""));
        }
    }

    bool ParseObject(LineJsonValue& value, int depth)
    {
        value.kind = LineJsonValue::Kind::Object;
        ++m_pos;
        SkipBlanks();
        if (Peek() == QLatin1Char('}')) {
            ++m_pos;
            return true;
        }
        for (;;) {
            SkipBlanks();
            if (Peek() != QLatin1Char('"'))
                return Fail(QStringLiteral("a member name in quotes"));
            QString name;
            if (!ParseString(name))
                return false;
            SkipBlanks();
            if (Peek() != QLatin1Char(':'))
                return Fail(QStringLiteral("\":\""));
            ++m_pos;
            SkipBlanks();
            LineJsonValue member;
            if (!ParseValue(member, depth + 1))
                return false;
            // Members stay in text order, and a repeated name is stored again rather than
            // replaced.
            value.members.emplace_back(std::move(name), std::move(member));
            SkipBlanks();
            if (Peek() == QLatin1Char(',')) {
                ++m_pos;
                continue;
            }
            if (Peek() == QLatin1Char('}')) {
                ++m_pos;
                return true;
            }
            return Fail(QStringLiteral("\",\" or \"}\""));
        }
    }

    // Held by reference, so the text must outlive the parser.
    const QString& m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
};

} // namespace

// Linear search; with a repeated name the first one wins. The pointer leads into members, so
// changing that container can invalidate it. Returns nullptr if the name is absent.
const LineJsonValue* LineJsonValue::Member(const QString& name) const
{
    for (const auto& [key, value] : members)
        if (key == name)
            return &value;
    return nullptr;
}

// On failure root may hold what was read so far: "[1, x]" leaves an array with one item. On
// success error and errorLine are not touched.
bool ParseLineJson(const QString& text, LineJsonValue& root, QString& error, int& errorLine)
{
    Parser parser(text);
    root = LineJsonValue();
    if (parser.ParseDocument(root))
        return true;
    error = parser.error;
    errorLine = parser.errorLine;
    return false;
}
