// SPDX-License-Identifier: MIT
#include "XmlDoctypeCheck.h"

#include "InvalidEncodings.h"
#include "SwitchedEncodings.h"

#include <QBuffer>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// Feeds small XML texts held in memory to the DOCTYPE check, the block-wise decoder and the
// ReadXmlText gate, and compares the problem text and line each reports. A text goes in as whole
// bytes, from a device or cut into blocks, and these paths must agree on the answer. Where the
// parser's own behaviour is the measure, QXmlStreamReader is run on the same bytes and its tokens
// are compared. The tests share no state and may run in any order. A line of 0 together with an
// empty problem means the text was accepted.
struct Case {
    const char* what;
    QByteArray xml;
    qint64 line; // of "<!DOCTYPE"; 0 when the file is to be read
    const char* named; // part of the message
};

// The bytes pass through a QString, so the input has to be valid UTF-8. In UTF-16LE a "<" comes
// out as 3C 00, and with the mark the text begins FF FE 3C 00.
QByteArray Encoded(const QByteArray& utf8, QStringConverter::Encoding encoding, bool withMark)
{
    QStringEncoder encoder(
        encoding, withMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(QString::fromUtf8(utf8));
}

} // namespace

TEST(XmlDoctypeCheck, RefusesADoctypeBeforeTheRootAndNamesItsDeclarations)
{
    const QByteArray entity
        = "<?xml version=\"1.0\"?>\n<!DOCTYPE VELM1D [<!ENTITY e \"yyyy\">]>\n<VELM1D>&e;</VELM1D>\n";
    const Case cases[] = {
        { "no declaration", "<VELM1D/>", 0, "" },
        { "declaration, comment and instruction",
            "<?xml version=\"1.0\"?>\r\n<!-- a - comment -- -->\n<?xml-stylesheet "
            "href=\"a\"?>\n<VELM1D>&lt;!DOCTYPE</VELM1D>",
            0, "" },
        { "a DOCTYPE word in a comment", "<!-- <!DOCTYPE x> --><x/>", 0, "" },
        { "a DOCTYPE inside the root", "<x><![CDATA[<!DOCTYPE x>]]></x>", 0, "" },
        { "UTF-8 byte order mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?><x/>", 0, "" },
        { "empty", "", 0, "" },
        { "short", "<a", 0, "" },
        { "text before the root", "abc<!DOCTYPE x><x/>", 0, "" },
        { "entity", entity, 2, "<!ENTITY>" },
        { "attribute defaults",
            "<?xml version=\"1.0\"?><!DOCTYPE x [<!ATTLIST x d0 CDATA \"]>\" d1 CDATA 'a>'>]><x/>", 1,
            "<!ATTLIST>" },
        { "entity and attribute defaults",
            "<!DOCTYPE x [\n<!ENTITY e \"a\">\n<!ATTLIST x d CDATA \"b\">\n]>\n<x/>", 1,
            "<!ENTITY> and <!ATTLIST>" },
        { "parameter entities", "<!DOCTYPE x [<!ENTITY % p \"<!ENTITY e 'y'>\"> %p; %p;]><x/>", 1,
            "<!ENTITY>" },
        { "element declarations only", "<!DOCTYPE x [<!ELEMENT x ANY><!NOTATION n SYSTEM \"n\">]><x/>", 1,
            "<!ELEMENT> and <!NOTATION>" },
        { "external only", "<!-- c -->\n\n<!DOCTYPE x SYSTEM \"x.dtd\"><x/>", 3, "<!DOCTYPE>" },
        { "after a byte order mark", "\xEF\xBB\xBF<!DOCTYPE x><x/>", 1, "<!DOCTYPE>" },
        { "cut off", "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"", 1, "<!ENTITY>" },
    };
    for (const Case& c : cases) {
        // No row expects -1, so an accepted text passes only when the check itself writes 0.
        qint64 line = -1;
        const QString problem = XmlDoctypeProblem(QByteArrayView(c.xml), &line);
        EXPECT_EQ(line, c.line) << c.what;
        // Accepted rows end here; the device and wide-encoding rounds below run for refused texts
        // and compare with this first answer.
        if (c.line == 0) {
            EXPECT_TRUE(problem.isEmpty()) << c.what << ": " << problem.toStdString();
            continue;
        }
        EXPECT_TRUE(problem.startsWith(QStringLiteral("DOCTYPE and entity declarations are not allowed")))
            << c.what << ": " << problem.toStdString();
        EXPECT_TRUE(problem.contains(QLatin1String(c.named))) << c.what << ": " << problem.toStdString();

        // Read from a device, the same answer; the device stands where it stood.
        QByteArray padded = "xy" + c.xml;
        // The two bytes in front show where reading begins. Read from position 0 the text would
        // start with "xy", and text before the root is accepted (see the "abc" row), so the
        // expected problem would be missing.
        QBuffer buffer(&padded);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        buffer.seek(2);
        qint64 deviceLine = -1;
        EXPECT_EQ(XmlDoctypeProblem(buffer, &deviceLine), problem) << c.what;
        EXPECT_EQ(deviceLine, c.line) << c.what;
        // The position has to come back to 2, not to 0, so that a parser given the same device
        // next still finds the whole text.
        EXPECT_EQ(buffer.pos(), 2) << c.what;

        // In the wider encodings, with and without a byte order mark.
        for (const auto encoding : { QStringConverter::Utf16LE, QStringConverter::Utf16BE,
                 QStringConverter::Utf32LE, QStringConverter::Utf32BE })
            for (const bool mark : { true, false }) {
                // The UTF-8 mark belongs to the bytes of that encoding; in the wide encodings the
                // `mark` loop decides whether there is one.
                if (c.xml.startsWith("\xEF\xBB\xBF"))
                    continue;
                qint64 wideLine = -1;
                // The view points into a temporary array, which lives until the end of this full
                // expression; a view kept in a variable of its own would dangle.
                EXPECT_EQ(
                    XmlDoctypeProblem(QByteArrayView(Encoded(c.xml, encoding, mark)), &wideLine), problem)
                    << c.what << " encoding " << int(encoding) << " mark " << mark;
                EXPECT_EQ(wideLine, c.line) << c.what;
            }
    }
}

// The declaration names no encoding, so in the rounds without a mark the bytes themselves are the
// only sign of it. The comment in the prolog holds characters outside ASCII, which the scan has to
// pass before it reaches the root.
TEST(XmlDoctypeCheck, ReadsTheWiderEncodingsOfAFileWithoutDoctype)
{
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<!-- \xC3\xA4\xE2\x82\xAC -->\n<x>\xC3\xA4</x>";
    for (const auto encoding : { QStringConverter::Utf16LE, QStringConverter::Utf16BE,
             QStringConverter::Utf32LE, QStringConverter::Utf32BE })
        for (const bool mark : { true, false }) {
            qint64 line = -1;
            EXPECT_TRUE(XmlDoctypeProblem(QByteArrayView(Encoded(xml, encoding, mark)), &line).isEmpty());
            EXPECT_EQ(line, 0);
        }
}

// The scan stops at the root element: a document of any length costs only its prolog.
TEST(XmlDoctypeCheck, StopsAtTheRootElement)
{
    // 1 MiB of character data stands behind the root's start tag, where no DOCTYPE can follow.
    QByteArray xml = "<x>";
    xml += QByteArray(1 << 20, 'y');
    xml += "</x>";
    QBuffer buffer(&xml);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // The line argument may be left out when only the answer is wanted.
    EXPECT_TRUE(XmlDoctypeProblem(buffer).isEmpty());
    EXPECT_EQ(buffer.pos(), 0);
}

// The token check looks at the reader's current token, so it is called after each readNext. The
// text holds a DTD, an attribute, an entity reference, a comment and an instruction, and just one
// of these tokens may give a problem.
TEST(XmlDoctypeCheck, NamesTheTokensOnlyADoctypeMakes)
{
    QXmlStreamReader xml(QByteArray("<!DOCTYPE x [<!ENTITY e \"a\">]><x a=\"b\">&e;<!-- c --><?p q?></x>"));
    QStringList problems;
    while (!xml.atEnd()) {
        xml.readNext();
        const QString problem = XmlDoctypeTokenProblem(xml);
        if (!problem.isEmpty())
            problems << problem;
    }
    // Stops the test here if the list is empty, since the next lines read its first element.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].startsWith(QStringLiteral("DOCTYPE and entity declarations are not allowed")));
    EXPECT_TRUE(problems[0].contains(QStringLiteral("<!DOCTYPE>")));
}

// A declaration that names another encoding switches the parser to it. Each DOCTYPE, written behind an
// ASCII declaration in the encoding it names, is one the reader handed the bytes would read; the check reads
// the text as the reader would and refuses it, from a whole text, a device and a decoder fed byte by byte.
TEST(XmlDoctypeCheck, RefusesADoctypeBehindADeclarationThatSwitchesTheEncoding)
{
    // The bodies carry no XML declaration: BehindSwitchingDeclaration puts the ASCII one, with the
    // encoding's name, in front of them.
    const struct {
        const char* what;
        QString body;
        const char* named;
    } bodies[] = {
        { "entity", QStringLiteral("<!DOCTYPE calvane [<!ENTITY e \"yyyy\">]><calvane>&e;&e;</calvane>"),
            "<!ENTITY>" },
        { "parameter entities",
            QStringLiteral("\n<!DOCTYPE VELM1D [<!ENTITY % p \"<!ENTITY e 'y'>\"> %p; %p;]><VELM1D/>"),
            "<!ENTITY>" },
        { "attribute defaults", QStringLiteral("<!DOCTYPE x [<!ATTLIST x d CDATA \"yyyy\">]><x/>"),
            "<!ATTLIST>" },
        { "external only", QStringLiteral("<!-- c --><!DOCTYPE x SYSTEM \"x.dtd\"><x/>"), "<!DOCTYPE>" },
    };
    for (const char* encoding : SwitchedEncodings())
        for (const auto& body : bodies) {
            SCOPED_TRACE(testing::Message() << encoding << ", " << body.what);
            // The blanks put the body where the reader goes on. With "UTF-16" the declaration has
            // 39 bytes; character 39 of the text decoded again begins at byte 78, so 39 blanks
            // stand between. An empty result means no padding fitted, and the row would test
            // nothing.
            QByteArray bytes = BehindSwitchingDeclaration(encoding, body.body);
            ASSERT_FALSE(bytes.isEmpty());
            // Qt's reader is asked only for the two bodies that declare the entity e; the others
            // are put to the check alone.
            if (body.body.contains(QStringLiteral("<!ENTITY e")))
                EXPECT_TRUE(ReaderHandedTheBytesReadsADtd(bytes));
            const qint64 expectedLine = body.body.startsWith(u'\n') ? 2 : 1;
            const XmlText read = ReadXmlText(QByteArrayView(bytes), kRecordFileXmlBounds);
            EXPECT_TRUE(
                read.problem.startsWith(QStringLiteral("DOCTYPE and entity declarations are not allowed")))
                << read.problem.toStdString();
            EXPECT_TRUE(read.problem.contains(QLatin1String(body.named))) << read.problem.toStdString();
            EXPECT_EQ(read.line, expectedLine);
            // A refused text is not handed on, so a caller that overlooks the problem has nothing
            // to parse.
            EXPECT_TRUE(read.text.isEmpty());

            QBuffer buffer(&bytes);
            ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
            qint64 line = 0;
            EXPECT_EQ(XmlDoctypeProblem(buffer, &line), read.problem);
            EXPECT_EQ(line, expectedLine);
            EXPECT_EQ(buffer.pos(), 0);

            // Byte by byte, the decoder gives the text the reader would read.
            XmlTextDecoder decoder;
            // The decoder gives text piece by piece, and Finish has to follow the last byte to add
            // what is still held back. The one-byte view is valid only during the call, so the
            // decoder itself has to keep the bytes of a character not yet complete.
            QString text;
            for (const char b : bytes)
                text += decoder.Decode(QByteArrayView(&b, 1));
            text += decoder.Finish();
            const QString declaration
                = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(QLatin1String(encoding));
            EXPECT_TRUE(text.startsWith(declaration));
            // The body follows the declaration directly: the padding blanks are not part of the
            // decoded text, just as the reader never sees them.
            EXPECT_EQ(text.mid(declaration.size()), body.body);
        }
}

// Files in the encodings real files use, with names and values outside ASCII, give the parser the text that
// the reader handed their bytes reads: the same tokens, names and values.
TEST(XmlDoctypeCheck, GivesTheTextTheReaderReadsFromTheBytesInTheEncodingsRealFilesUse)
{
    // %1 takes the declared encoding and %2 the price's currency. Line ends are CR LF, and the
    // comparison with `text` below shows that decoding leaves them as they are.
    const QString document
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\r\n<?xml-stylesheet "
                         "type=\"text/xsl\" href=\"a.xslt\"?>\r\n<!-- Größe -->\r\n"
                         "<Wärme Maß=\"12,5 °C\"><Name>Ölraum Süd</Name><Preis>5 %2</Preis>"
                         "<Leer/></Wärme>\r\n");
    // The declared name and the encoder's name are kept apart, so that other spellings and a plain
    // "UTF-16" in either byte order can be tried. Latin-1 has no euro sign, so its rows write EUR.
    const struct {
        const char* declared;
        const char* written; // as the encoder writes it
        bool mark;
        QString euro; // what the code page holds for the euro sign
    } rows[] = {
        { "UTF-8", "UTF-8", false, QStringLiteral("€") },
        { "UTF-8", "UTF-8", true, QStringLiteral("€") },
        { "utf-8", "UTF-8", false, QStringLiteral("€") },
        { "UTF-16", "UTF-16LE", true, QStringLiteral("€") },
        { "UTF-16", "UTF-16BE", true, QStringLiteral("€") },
        { "UTF-16", "UTF-16LE", false, QStringLiteral("€") },
        { "UTF-16LE", "UTF-16LE", false, QStringLiteral("€") },
        { "UTF-16BE", "UTF-16BE", false, QStringLiteral("€") },
        { "UTF-32", "UTF-32LE", true, QStringLiteral("€") },
        { "UTF-32", "UTF-32BE", true, QStringLiteral("€") },
        { "UTF-32LE", "UTF-32LE", false, QStringLiteral("€") },
        { "ISO-8859-1", "ISO-8859-1", false, QStringLiteral("EUR") },
        { "iso-8859-1", "ISO-8859-1", false, QStringLiteral("EUR") },
        { "windows-1252", "windows-1252", false, QStringLiteral("€") },
        { "Windows-1252", "windows-1252", false, QStringLiteral("€") },
    };
    // Flattens a whole parse into strings that can be compared. The error string is added last,
    // even when empty, so two parses that fail differently do not compare equal.
    const auto tokens = [](QXmlStreamReader& xml) {
        QStringList seen;
        while (!xml.atEnd()) {
            xml.readNext();
            QString token = xml.tokenString() + u' ' + xml.name().toString() + u' ' + xml.text().toString();
            for (const QXmlStreamAttribute& a : xml.attributes())
                token += u' ' + a.name().toString() + u'=' + a.value().toString();
            seen << token;
        }
        seen << xml.errorString();
        return seen;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(
            testing::Message() << row.declared << " written as " << row.written << " mark " << row.mark);
        const QString text = document.arg(QLatin1String(row.declared), row.euro);
        QStringEncoder encoder(
            row.written, row.mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        const QByteArray bytes = encoder.encode(text);
        // A character the encoding cannot hold would be replaced, and the row would then compare a
        // text other than the one it describes.
        ASSERT_FALSE(encoder.hasError());
        const XmlText read = ReadXmlText(QByteArrayView(bytes), kRecordFileXmlBounds);
        EXPECT_TRUE(read.problem.isEmpty()) << read.problem.toStdString();
        // The text is equal in the rows with a byte order mark too, so the mark must not reach the
        // parser as a character.
        EXPECT_EQ(read.text, text);
        // Handed bytes, the reader finds the encoding by itself; handed a string, it gets
        // characters already decoded. Equal token lists show that the gate's decoding changes
        // nothing for the parser.
        QXmlStreamReader fromBytes(bytes);
        QXmlStreamReader fromText(read.text);
        const QStringList expected = tokens(fromBytes);
        EXPECT_EQ(tokens(fromText), expected);
        // Two blanks, because a Characters token has an empty name between its token string and
        // its text.
        EXPECT_TRUE(expected.contains(QStringLiteral("Characters  Ölraum Süd")))
            << expected.join(u'\n').toStdString();
        EXPECT_TRUE(expected.last().isEmpty()) << expected.last().toStdString();
    }
}

// A declaration that names an encoding no decoder knows: the reader handed the bytes refuses the file, and
// so does the check, naming the encoding; a name the reader does not take as one switches nothing.
TEST(XmlDoctypeCheck, RefusesAnEncodingNoDecoderKnows)
{
    const XmlText unknown = ReadXmlText(
        QByteArrayView("<?xml version=\"1.0\" encoding=\"x-none-such\"?>\n<x/>"), kRecordFileXmlBounds);
    EXPECT_EQ(unknown.problem,
        QStringLiteral("its XML declaration names the encoding \"x-none-such\", which is not known"));
    EXPECT_EQ(unknown.line, 1);
    EXPECT_TRUE(unknown.text.isEmpty());
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"x-none-such\"?><x/>";
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    qint64 line = 0;
    EXPECT_EQ(XmlDoctypeProblem(buffer, &line), unknown.problem);
    EXPECT_EQ(line, 1);

    // An encoding name has to begin with a letter, so "1x" is none and the text is read on
    // unchanged. It is pure ASCII, so fromLatin1 gives the expected characters.
    const QByteArray notAName = "<?xml version=\"1.0\" encoding=\"1x\"?><x/>";
    const XmlText kept = ReadXmlText(QByteArrayView(notAName), kRecordFileXmlBounds);
    EXPECT_TRUE(kept.problem.isEmpty());
    EXPECT_EQ(kept.text, QString::fromLatin1(notAName));
}

// Bytes that are not valid in their encoding are refused at their line, whether the text is decoded whole,
// byte by byte or in blocks; a U+FFFD the file holds as a character is read as it is.
TEST(XmlDoctypeCheck, RefusesBytesThatAreNotValidInTheirEncodingAtTheirLine)
{
    const QString document = QStringLiteral("<?xml version=\"1.0\"?>\r\n<!-- Größe -->\r\n<Wärme>\r\n  "
                                            "<Name>Müller \uFFFD</Name>\r\n</Wärme>\r\n");
    const std::vector<InvalidEncoding> rows = InvalidEncodings(document, QStringLiteral("Müller"));
    // InvalidEncodings returns an empty list when it cannot find the marker, and the loop below
    // would then pass without testing a thing.
    ASSERT_EQ(rows.size(), 6u);
    for (const InvalidEncoding& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.line, QByteArrayView(row.what).endsWith("end") ? 6 : 4);
        const XmlText read = ReadXmlText(QByteArrayView(row.bytes), kRecordFileXmlBounds);
        EXPECT_TRUE(read.problem.startsWith(QStringLiteral("its content is incorrectly encoded")))
            << read.problem.toStdString();
        EXPECT_EQ(read.line, row.line);
        EXPECT_TRUE(read.text.isEmpty());
        // Blocks of 1, 3 and 7 bytes cut through UTF-16 and UTF-32 units and through longer UTF-8
        // sequences; 64 takes several lines at once. The type is qsizetype because std::min needs
        // two arguments of one type.
        for (const qsizetype block : { 1, 3, 7, 64 }) {
            XmlTextDecoder decoder;
            QString text;
            // Feeding stops at the first problem; the line reported has to be that of the invalid
            // bytes, however the blocks fell.
            for (qsizetype i = 0; i < row.bytes.size() && decoder.Problem().isEmpty(); i += block)
                text += decoder.Decode(
                    QByteArrayView(row.bytes).sliced(i, std::min(block, row.bytes.size() - i)));
            // A sequence cut at the end of the text can be told from one still to be continued
            // only once Finish says that no more bytes come.
            text += decoder.Finish();
            EXPECT_EQ(decoder.Problem(), read.problem) << "blocks of " << block;
            EXPECT_EQ(decoder.ProblemLine(), row.line) << "blocks of " << block;
        }
    }
    // The same text without the invalid bytes, in each of these encodings, with its U+FFFD.
    for (const char* encoding : { "UTF-8", "UTF-16LE", "UTF-32BE", "windows-1252" }) {
        SCOPED_TRACE(encoding);
        QString text = document;
        text.replace(QStringLiteral("version=\"1.0\""),
            QStringLiteral("version=\"1.0\" encoding=\"%1\"").arg(QLatin1String(encoding)));
        // windows-1252 cannot hold U+FFFD. In its place go the characters this code page has
        // between 0x80 and 0x9F, where Latin-1 has control characters, so decoding as Latin-1
        // would be noticed.
        if (qstrcmp(encoding, "windows-1252") == 0)
            text.replace(QChar(QChar::ReplacementCharacter), QStringLiteral("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ"));
        QStringEncoder encoder(encoding);
        const QByteArray bytes = encoder.encode(text);
        ASSERT_FALSE(encoder.hasError());
        const XmlText read = ReadXmlText(QByteArrayView(bytes), kRecordFileXmlBounds);
        EXPECT_TRUE(read.problem.isEmpty()) << read.problem.toStdString();
        EXPECT_EQ(read.text, text);
    }
}
