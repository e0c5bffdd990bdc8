// SPDX-License-Identifier: MIT
#include "XmlDoctypeCheck.h"

#include <QBuffer>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

struct Case {
    const char* what;
    QByteArray xml;
    qint64 line; // of "<!DOCTYPE"; 0 when the file is to be read
    const char* named; // part of the message
};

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
        qint64 line = -1;
        const QString problem = XmlDoctypeProblem(QByteArrayView(c.xml), &line);
        EXPECT_EQ(line, c.line) << c.what;
        if (c.line == 0) {
            EXPECT_TRUE(problem.isEmpty()) << c.what << ": " << problem.toStdString();
            continue;
        }
        EXPECT_TRUE(problem.startsWith(QStringLiteral("DOCTYPE and entity declarations are not allowed")))
            << c.what << ": " << problem.toStdString();
        EXPECT_TRUE(problem.contains(QLatin1String(c.named))) << c.what << ": " << problem.toStdString();

        // Read from a device, the same answer; the device stands where it stood.
        QByteArray padded = "xy" + c.xml;
        QBuffer buffer(&padded);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        buffer.seek(2);
        qint64 deviceLine = -1;
        EXPECT_EQ(XmlDoctypeProblem(buffer, &deviceLine), problem) << c.what;
        EXPECT_EQ(deviceLine, c.line) << c.what;
        EXPECT_EQ(buffer.pos(), 2) << c.what;

        // In the wider encodings, with and without a byte order mark.
        for (const auto encoding : { QStringConverter::Utf16LE, QStringConverter::Utf16BE,
                 QStringConverter::Utf32LE, QStringConverter::Utf32BE })
            for (const bool mark : { true, false }) {
                if (c.xml.startsWith("\xEF\xBB\xBF"))
                    continue;
                qint64 wideLine = -1;
                EXPECT_EQ(
                    XmlDoctypeProblem(QByteArrayView(Encoded(c.xml, encoding, mark)), &wideLine), problem)
                    << c.what << " encoding " << int(encoding) << " mark " << mark;
                EXPECT_EQ(wideLine, c.line) << c.what;
            }
    }
}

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
    QByteArray xml = "<x>";
    xml += QByteArray(1 << 20, 'y');
    xml += "</x>";
    QBuffer buffer(&xml);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_TRUE(XmlDoctypeProblem(buffer).isEmpty());
    EXPECT_EQ(buffer.pos(), 0);
}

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
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].startsWith(QStringLiteral("DOCTYPE and entity declarations are not allowed")));
    EXPECT_TRUE(problems[0].contains(QStringLiteral("<!DOCTYPE>")));
}
