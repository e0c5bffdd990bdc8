// SPDX-License-Identifier: MIT
#include "XmlDoctypeCheck.h"

#include <QIODevice>
#include <QStringConverter>
#include <QStringList>
#include <QSysInfo>
#include <QXmlStreamReader>
#include <string>
#include <string_view>

namespace {

// Turns the bytes of an XML file into the text a parser is to read, and refuses them when they do
// not fit their encoding or when a DOCTYPE stands before the root element. The decoder first
// settles the encoding, then hands text on piece by piece; the scan takes those pieces character
// by character until it has its answer. Both keep their state between calls, so the pieces must
// come in order and be followed by Finish. The functions at the end join the two for bytes in
// memory and for a device, and look at the decoder's problem before its text reaches the scan.
const QString kRefused = QStringLiteral("DOCTYPE and entity declarations are not allowed");

bool IsXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Reads the prolog of a decoded text character by character. Characters outside ASCII become one
// placeholder: the markup the scan looks for is ASCII.
class PrologScan {
public:
    // Takes the next characters; true once the scan has come to its answer.
    bool Feed(QStringView text)
    {
        for (const QChar c : text) {
            if (m_state == State::Done)
                return true;
            // A byte order mark the decoder left: the parser skips it as well.
            if (m_characters == 0 && c == QChar(0xFEFF))
                continue;
            if (Take(c.unicode() < 0x80 ? char(c.unicode()) : kOther))
                return true;
        }
        return m_state == State::Done;
    }

    // The end of the text.
    void Finish() { m_state = State::Done; }

    // Empty unless a DOCTYPE was met. The flags gathered in TakeDoctype choose the names, in a
    // fixed order whatever the order in the file.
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
            // With the last name taken off, an empty list means a single kind. Entity, attlist and
            // element give "<!ENTITY>, <!ATTLIST>" joined by commas, then " and <!ELEMENT>".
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
    // Misc is the ground state between constructs: "<" leads to Lt, and from there "<?" to Pi and
    // "<!" to Bang, which waits until its word is a comment or a DOCTYPE. Pi and Comment return to
    // Misc; Doctype ends in Done.
    enum class State { Misc, Lt, Bang, Pi, Comment, Doctype, Done };

    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // One character of the prolog; true once the answer is known.
    bool Take(char c)
    {
        ++m_characters;
        // Counted before the state is looked at, so line ends inside comments and processing
        // instructions count too. "\r\n" makes one line, as the "\r" is not counted.
        if (c == '\n')
            ++m_line;
        switch (m_state) {
        case State::Misc:
            if (IsSpace(c))
                return false;
            if (c == '<') {
                m_state = State::Lt;
                return false;
            }
            break; // text before the root element: the parser reports it
        case State::Lt:
            if (c == '?') {
                m_state = State::Pi;
                // Zero stands for no previous character, so the "?" of the opening "<?" cannot
                // close the instruction: "<?>" stays open until a later "?>".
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
                // The opening dashes must not count towards the closing ones. After a processing
                // instruction m_mark still holds its ">", which is 62; without the reset, "<!-->"
                // would pass the test for two dashes and close at once.
                m_mark = 0;
                return false;
            }
            if (m_word == "DOCTYPE") {
                m_state = State::Doctype;
                m_doctype = true;
                m_doctypeLine = m_line;
                // TakeDoctype uses the same string for the declarations inside and takes a
                // non-empty one for a keyword already begun.
                m_word.clear();
                return false;
            }
            // The word may still grow into one of the two: "DOC" waits for more, while "DOX" falls
            // through and ends the scan.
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
        // The breaks above lead here: something other than white space, an instruction, a comment
        // or a DOCTYPE ends the prolog. m_doctype is still false then, so Problem() is empty.
        m_state = State::Done;
        return true;
    }

    // A character of the refused DOCTYPE: the kinds of its declarations are gathered up to its end.
    bool TakeDoctype(char c)
    {
        // Inside a literal nothing but its own quote character counts. A ">" or "]" in an entity's
        // value would otherwise close the declaration or the subset too early.
        if (m_quote != 0) {
            if (c == m_quote)
                m_quote = 0;
            return false;
        }
        // Collects a possible keyword from its "<" on. "<!E" still fits two kinds, "<!EN" just the
        // entity, and "<!-" none, so it is dropped. Ten is the length of "<!NOTATION", the longest
        // kind; a word that reaches it has either matched or is cleared.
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
        // The same character also moves the nesting. In <!DOCTYPE a [<!ENTITY e ">">]> the "["
        // opens the subset, "<" makes the depth 1, the quoted ">" is passed over, the next ">"
        // brings the depth back to 0, "]" closes the subset and the last ">" ends the scan.
        switch (c) {
        case '"':
        case '\'':
            // Between the declarations of the subset a quote is an ordinary character; it opens a
            // literal inside a declaration or outside the brackets, where the external identifier
            // stands.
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

    // Equal to no ASCII character, so it matches none of the markup compared above. In Misc it
    // ends the prolog; in a comment or an instruction it is passed over.
    static constexpr char kOther = char(0x80);

    State m_state = State::Misc;
    qint64 m_characters = 0;
    qint64 m_line = 1;
    // Two meanings by state: the previous character in Pi, the number of dashes just read in
    // Comment. Whoever enters either state must set it to 0.
    int m_mark = 0;
    std::string m_word;
    char m_quote = 0;
    bool m_subset = false;
    // Counts the open "<" inside the DOCTYPE, not the one that began it; that is why its closing
    // ">" is met at depth 0.
    int m_depth = 0;
    bool m_doctype = false;
    qint64 m_doctypeLine = 0;
    bool m_entity = false, m_attlist = false, m_element = false, m_notation = false;
};

// The encoding the XML `declaration` ("<?xml", white space, pseudo-attributes, "?>") names, as the reader
// takes it: a name of letters, digits, ".", "_" and "-" beginning with a letter; empty when it names none
// (the reader then keeps the encoding it began with, or refuses a name of other characters).
QString DeclaredEncoding(QStringView declaration)
{
    // Steps over "<?xml". The caller must have checked that the text begins with it.
    qsizetype i = 5;
    const auto space = [&] {
        while (i < declaration.size() && IsXmlSpace(declaration[i]))
            ++i;
    };
    while (i < declaration.size()) {
        space();
        const qsizetype nameStart = i;
        while (i < declaration.size() && !IsXmlSpace(declaration[i]) && declaration[i] != u'='
            && declaration[i] != u'?')
            ++i;
        const QStringView name = declaration.sliced(nameStart, i - nameStart);
        space();
        // A "?" ends a name, so at the closing "?>" the name is empty and the loop ends here when
        // no encoding was named. In <?xml version="1.0" encoding="UTF-16"?> the first turn passes
        // over version and the second returns UTF-16.
        if (name.isEmpty() || i >= declaration.size() || declaration[i] != u'=')
            return {};
        ++i;
        space();
        if (i >= declaration.size() || (declaration[i] != u'"' && declaration[i] != u'\''))
            return {};
        const QChar quote = declaration[i++];
        const qsizetype valueStart = i;
        while (i < declaration.size() && declaration[i] != quote)
            ++i;
        if (i >= declaration.size())
            return {};
        const QStringView value = declaration.sliced(valueStart, i - valueStart);
        ++i;
        if (name != u"encoding")
            continue;
        const auto letter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
        if (value.isEmpty() || !letter(value[0]))
            return {};
        for (const QChar c : value)
            if (!letter(c) && !(c >= u'0' && c <= u'9') && c != u'.' && c != u'_' && c != u'-')
                return {};
        return value.toString();
    }
    return {};
}

QString Answer(const PrologScan& scan, qint64* line)
{
    // Set even without a refusal, to 0, so the caller's variable does not keep an older value.
    if (line)
        *line = scan.Line();
    return scan.Problem();
}

QString EncodingProblem(const XmlTextDecoder& decoder, qint64* line)
{
    if (line)
        *line = decoder.ProblemLine();
    return decoder.Problem();
}

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

} // namespace

// Invalid sequences are asked for as U+0000 because the usual replacement, U+FFFD, could not be
// told from one the file itself holds. Decode looks for these zeros.
XmlTextDecoder::Strict::Strict(QStringConverter::Encoding encoding)
    : m_decoder(encoding, QStringConverter::Flag::ConvertInvalidToNull)
{
    Setup();
}

XmlTextDecoder::Strict::Strict(const char* name)
    : m_decoder(name, QStringConverter::Flag::ConvertInvalidToNull)
{
    Setup();
}

// Chooses the extra checks from the name the decoder reports. A code page is recognised by
// "windows-125" and one more character, 12 in all, as in "windows-1252".
void XmlTextDecoder::Strict::Setup()
{
    if (!m_decoder.isValid())
        return;
    const QString name = Name();
    if (name == u"UTF-32")
        m_utf32 = Utf32::Detect;
    else if (name == u"UTF-32LE")
        m_utf32 = Utf32::Little;
    else if (name == u"UTF-32BE")
        m_utf32 = Utf32::Big;
    // ICU reads the bytes the Windows code pages leave undefined as the C1 controls of the same number;
    // no defined byte of these pages stands for a C1 control.
    m_windowsCodePage = name.size() == 12 && name.startsWith(u"windows-125");
}

QString XmlTextDecoder::Strict::Name() const
{
    return m_decoder.isValid() ? QString::fromLatin1(m_decoder.name()) : QString();
}

QString XmlTextDecoder::Strict::Decode(QByteArrayView bytes, qsizetype from)
{
    // The index refers to the text of this call alone, so a finding of an earlier call must not
    // remain.
    m_invalid = -1;
    if (m_utf32 != Utf32::No)
        return DecodeUtf32(bytes, from);
    // The count runs on from call to call; a difference shows that this call met an invalid
    // sequence.
    const qsizetype before = m_decoder.InvalidSequences();
    QString text = m_decoder.decode(bytes);
    const auto found = [this](qsizetype i) {
        // The checks below run one after the other over the same text, so the smallest index wins:
        // a zero at 40 gives way to a lone surrogate at 12.
        if (m_invalid < 0 || i < m_invalid)
            m_invalid = i;
    };
    // Each invalid sequence became a U+0000, which no XML text holds as a character.
    if (m_decoder.InvalidSequences() != before)
        if (const qsizetype nul = text.indexOf(QChar(0), from); nul >= 0)
            found(nul);
    // Qt's UTF-16 decoder passes unpaired surrogates on.
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    // Starts at 0 and not at `from`, so that m_highSurrogate is right when the judged part begins.
    // A pair split between two calls is joined through it. A lone high surrogate shows at the unit
    // after it, and that index is reported.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = units[i];
        if (m_highSurrogate && !IsLowSurrogate(c) && i >= from) {
            found(i);
            break;
        }
        if (!m_highSurrogate && IsLowSurrogate(c) && i >= from) {
            found(i);
            break;
        }
        m_highSurrogate = IsHighSurrogate(c);
    }
    if (m_windowsCodePage)
        for (qsizetype i = from; i < text.size(); ++i)
            if (units[i] >= 0x80 && units[i] < 0xA0) {
                found(i);
                break;
            }
    return text;
}

QString XmlTextDecoder::Strict::DecodeUtf32(QByteArrayView bytes, qsizetype from)
{
    QString text;
    text.reserve((m_tupleBytes + bytes.size()) / 4 + 1);
    for (const char b : bytes) {
        m_tuple[m_tupleBytes++] = static_cast<unsigned char>(b);
        if (m_tupleBytes < 4)
            continue;
        m_tupleBytes = 0;
        // Both orders are worked out, since the first four bytes may have to decide between them.
        // FF FE 00 00 reads as 0xFEFF in little and 0xFFFE0000 in big.
        const char32_t little = char32_t(m_tuple[0]) | char32_t(m_tuple[1]) << 8 | char32_t(m_tuple[2]) << 16
            | char32_t(m_tuple[3]) << 24;
        const char32_t big = char32_t(m_tuple[3]) | char32_t(m_tuple[2]) << 8 | char32_t(m_tuple[1]) << 16
            | char32_t(m_tuple[0]) << 24;
        if (!m_utf32Started) {
            m_utf32Started = true;
            // As Qt's decoder: a byte order mark chooses the order and is dropped; without one, the
            // machine's.
            if (m_utf32 == Utf32::Detect)
                m_utf32 = big == 0xFEFF                             ? Utf32::Big
                    : little == 0xFEFF                              ? Utf32::Little
                    : QSysInfo::ByteOrder == QSysInfo::LittleEndian ? Utf32::Little
                                                                    : Utf32::Big;
            // Tested for the first character alone, also when the name fixes the order; a later
            // U+FEFF stays in the text.
            if ((m_utf32 == Utf32::Little ? little : big) == 0xFEFF)
                continue;
        }
        const char32_t value = m_utf32 == Utf32::Little ? little : big;
        // Beyond the last Unicode code point, or a surrogate, which UTF-32 may not hold. The
        // replacement added below takes the place that m_invalid points to.
        if (value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) {
            if (m_invalid < 0 && text.size() >= from)
                m_invalid = text.size();
            text += QChar(QChar::ReplacementCharacter);
            continue;
        }
        for (const char16_t c : QChar::fromUcs4(value))
            text += QChar(c);
    }
    return text;
}

bool XmlTextDecoder::Strict::Cut() const
{
    if (m_utf32 != Utf32::No)
        return m_tupleBytes != 0;
    // The validity test covers a decoder that was never given an encoding, as after a file of
    // fewer than four bytes.
    return m_decoder.isValid() && (m_decoder.HeldBytes() != 0 || m_highSurrogate);
}

QString XmlTextDecoder::Decode(QByteArrayView bytes)
{
    switch (m_stage) {
    case Stage::Start:
        m_bytes.append(bytes);
        // The reader chooses the encoding once it holds four bytes.
        if (m_bytes.size() < 4)
            return {};
        m_first = Strict(
            QStringConverter::encodingForData(m_bytes, char16_t('<')).value_or(QStringConverter::Utf8));
        m_firstText = m_first.Decode(m_bytes);
        m_firstInvalid = m_first.Invalid();
        m_stage = Stage::Declaration;
        return Resolve(false);
    case Stage::Declaration: {
        m_bytes.append(bytes);
        const qsizetype before = m_firstText.size();
        m_firstText += m_first.Decode(bytes);
        // Strict counts from the start of its own piece: index 3 in a piece that follows 100
        // characters becomes 103 in m_firstText.
        if (m_firstInvalid < 0 && m_first.Invalid() >= 0)
            m_firstInvalid = before + m_first.Invalid();
        return Resolve(false);
    }
    case Stage::Body: {
        // Characters still to be dropped belong to the declaration, already handed on from the
        // first decoding, so they are not judged again.
        QString text = m_decoder.Decode(bytes, m_skip);
        return Body(std::move(text), m_decoder.Invalid());
    }
    case Stage::Refused:
        break;
    }
    return {};
}

QString XmlTextDecoder::Finish()
{
    // Fewer than four bytes: the reader reads nothing of them.
    if (m_stage == Stage::Start)
        m_stage = Stage::Body;
    QString text;
    if (m_stage == Stage::Declaration)
        text = Resolve(true);
    // A character cut short at the end: Qt's decoders drop its bytes without a word.
    if (m_stage == Stage::Body && m_decoder.Cut())
        return Hand(text, text.size(), m_decoder);
    return text;
}

QString XmlTextDecoder::Resolve(bool atEnd)
{
    static constexpr QStringView kDeclaration = u"<?xml";
    // Takes the text by value because m_firstText is cleared before the text is handed on. The
    // stage must be Body before Hand runs, as Hand may change it to Refused.
    const auto settle = [this](QString text, Strict decoder, qsizetype invalid) {
        m_decoder = std::move(decoder);
        m_bytes = QByteArray();
        m_firstText.clear();
        m_stage = Stage::Body;
        return Hand(text, invalid, m_decoder);
    };
    // No declaration, or one that names no encoding: the first encoding stays for the whole text.
    const auto keep = [&] { return settle(m_firstText, std::move(m_first), m_firstInvalid); };
    // Six characters are needed to decide: "<?xml" and the white space after it.
    // "<?xml-stylesheet" fails at the sixth, and a shorter beginning that still fits waits for
    // more bytes.
    const QStringView start = QStringView(m_firstText).first(std::min(m_firstText.size(), qsizetype(6)));
    if (!kDeclaration.startsWith(start.first(std::min(start.size(), qsizetype(5))))
        || (start.size() == 6 && !IsXmlSpace(start[5])))
        return keep();
    if (start.size() < 6 && !atEnd)
        return {};
    // Goes on one character before the end of the last search, since a "?" may have ended one
    // piece and the ">" begin the next.
    const qsizetype close
        = start.size() < 6 ? -1 : m_firstText.indexOf(u"?>", std::max(qsizetype(5), m_searched - 1));
    m_searched = m_firstText.size();
    if (close < 0)
        return atEnd ? keep() : QString();
    const qsizetype end = close + 2;
    const QString name = DeclaredEncoding(QStringView(m_firstText).first(end));
    if (name.isEmpty())
        return keep();
    Strict declared(name.toLatin1().constData());
    if (!declared.IsValid()) {
        m_problem
            = QStringLiteral("its XML declaration names the encoding \"%1\", which is not known").arg(name);
        m_problemLine = 1;
        m_stage = Stage::Refused;
        m_bytes = QByteArray();
        m_firstText.clear();
        return {};
    }
    // Decoded again from the first byte; the declaration's characters are dropped from that text.
    const QString declaration = m_firstText.first(end);
    // Invalid bytes matter here just inside the declaration. Those after it are judged in the
    // named encoding: a lone E9 byte is not valid UTF-8 but is a letter in windows-1252.
    if (m_firstInvalid >= 0 && m_firstInvalid < end)
        return settle(declaration, std::move(m_first), m_firstInvalid);
    // Kept before settle empties m_bytes; the second decoding needs the file from its first byte.
    const QByteArray bytes = m_bytes;
    m_skip = end;
    settle({}, std::move(declared), -1);
    // Hands the declaration on separately so that its line ends are in m_lines before a problem in
    // the rest is given its line.
    const QString handed = Hand(declaration, -1, m_decoder);
    QString rest = m_decoder.Decode(bytes, m_skip);
    rest = Body(std::move(rest), m_decoder.Invalid());
    return m_stage == Stage::Refused ? QString() : handed + rest;
}

QString XmlTextDecoder::Body(QString text, qsizetype invalid)
{
    if (m_skip > 0) {
        // A piece may be shorter than what is left to drop: of 40 characters, a piece of 30 leaves
        // 10 for the next. An invalid index lies at or after m_skip, so the subtraction does not
        // make it negative.
        const qsizetype dropped = std::min(m_skip, text.size());
        text.remove(0, dropped);
        m_skip -= dropped;
        if (invalid >= 0)
            invalid -= dropped;
    }
    return Hand(text, invalid, m_decoder);
}

QString XmlTextDecoder::Hand(const QString& text, qsizetype invalid, const Strict& decoder)
{
    if (invalid < 0) {
        m_lines += text.count(u'\n');
        return text;
    }
    m_problemLine = 1 + m_lines + QStringView(text).first(std::min(invalid, text.size())).count(u'\n');
    m_problem = QStringLiteral("its content is incorrectly encoded: it holds bytes that are not valid %1")
                    .arg(decoder.Name());
    m_stage = Stage::Refused;
    m_bytes = QByteArray();
    m_firstText.clear();
    return {};
}

namespace {

// The text decoded and its prolog read, without a bound on what follows.
XmlText ReadXmlProlog(QByteArrayView content)
{
    XmlText read;
    XmlTextDecoder decoder;
    read.text = decoder.Decode(content);
    read.text += decoder.Finish();
    if (!decoder.Problem().isEmpty()) {
        read.problem = EncodingProblem(decoder, &read.line);
        read.text.clear();
        return read;
    }
    PrologScan scan;
    // False means the text ended while still in the prolog. A DOCTYPE left open there is refused
    // too, since m_doctype was set at its keyword.
    if (!scan.Feed(read.text))
        scan.Finish();
    read.problem = Answer(scan, &read.line);
    if (!read.problem.isEmpty())
        read.text.clear();
    return read;
}

} // namespace

XmlText ReadXmlText(QByteArrayView content, const XmlBounds& bounds)
{
    // The bounds are counted after the prolog has passed, so a text with a DOCTYPE never reaches
    // the count.
    XmlText read = ReadXmlProlog(content);
    if (read.problem.isEmpty()) {
        read.problem = XmlBoundsProblem(read.text, bounds, &read.line);
        if (!read.problem.isEmpty())
            read.text.clear();
    }
    return read;
}

QString XmlDoctypeProblem(QByteArrayView content, qint64* line)
{
    XmlText read = ReadXmlProlog(content);
    if (line)
        *line = read.line;
    return read.problem;
}

QString XmlDoctypeProblem(QIODevice& device, qint64* line)
{
    const qint64 start = device.pos();
    XmlTextDecoder decoder;
    PrologScan scan;
    bool done = false;
    char block[65536];
    while (!done) {
        const qint64 read = device.read(block, sizeof block);
        // With nothing more to read, Finish gives the text still held back, such as that of a
        // declaration that never closed, and the scan must see it as well.
        const QString text = read > 0 ? decoder.Decode(QByteArrayView(block, read)) : decoder.Finish();
        if (!decoder.Problem().isEmpty()) {
            device.seek(start);
            return EncodingProblem(decoder, line);
        }
        // Reading stops once the scan has its answer, so a large file is normally read no further
        // than the block in which its root element begins.
        done = scan.Feed(text);
        if (read <= 0)
            break;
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
        // The same opening words as PrologScan::Problem(), without the kinds of declaration.
        return kRefused + QStringLiteral(": it holds a <!DOCTYPE>");
    case QXmlStreamReader::EntityReference:
        return kRefused + QStringLiteral(": it refers to the entity \"%1\"").arg(xml.name());
    default:
        return {};
    }
}
