// SPDX-License-Identifier: MIT
#include "XmlBounds.h"

#include "XmlDoctypeCheck.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

constexpr XmlBounds kSmall { 10, 4, 3, 4, 1 << 20 };

QString Repeated(const QString& unit, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

QString Document(const QString& body)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<r>\n") + body + QStringLiteral("</r>\n");
}

} // namespace

// Each bound: a text at it is read, one past it refused with its text at the line where it was passed.
TEST(XmlBounds, RefusesATextPastEachBoundAtTheLineWhereItWasPassed)
{
    struct Case {
        const char* what;
        QString text;
        const char* problem; // empty when within the bounds
        qint64 line;
    };
    const QString fourLevels = QStringLiteral("<a>\n<a>\n<a>\n</a></a></a>\n");
    const Case cases[] = {
        { "at every bound", Document(Repeated(QStringLiteral("<x a=\"1\" b=\"2\" c=\"3\"/>\n"), 4)), "", 0 },
        { "elements of the file",
            Document(QStringLiteral("<y>\n") + Repeated(QStringLiteral("<x/>\n"), 3)
                + QStringLiteral("</y>\n") + QStringLiteral("<y>\n") + Repeated(QStringLiteral("<x/>\n"), 4)
                + QStringLiteral("</y>\n<z/>\n")),
            "it holds more than 10 elements", 14 },
        { "children of one element", Document(Repeated(QStringLiteral("<x/>\n"), 5)),
            "the element <r> holds more than 4 elements", 7 },
        { "attributes", Document(QStringLiteral("<x\na=\"1\" b='2'\nc=\"3\" d=\"4\"/>\n")),
            "an element holds more than 3 attributes", 5 },
        { "attributes with markup in their values and comments before",
            Document(
                QStringLiteral("<!-- a=1 b=2 c=3 d=4 --><?p a=1 b=2 c=3 d=4?><![CDATA[a=1 b=2 c=3 d=4]]>\n"
                               "<x a=\"=>=\" b=\"'='\" c='\"='/>\n<x a=\"1\" b=\"2\" c=\"3\" d=\"4\"/>\n")),
            "an element holds more than 3 attributes", 5 },
        { "nesting at the bound", Document(fourLevels), "", 0 },
        { "nesting", Document(QStringLiteral("<a>\n") + fourLevels + QStringLiteral("</a>\n")),
            "its elements nest deeper than 4 levels", 6 },
        // A processing instruction's target is kept by the tree as well as its data: 1 MiB of tree holds
        // 4,000 instructions of a target of 11 characters and no data beside the root, not 4,300.
        { "processing instructions", Document(Repeated(QStringLiteral("<?instruction?>\n"), 4200)),
            "its elements would take more than 1 MiB of memory when read", 4003 },
        { "comments", Document(Repeated(QStringLiteral("<!--comment-->\n"), 4200)),
            "its elements would take more than 1 MiB of memory when read", 4130 },
        // Malformed text is the parser's to report.
        { "not well-formed", QStringLiteral("<r><x></r>"), "", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qint64 line = -1;
        EXPECT_EQ(XmlBoundsProblem(c.text, kSmall, &line).toStdString(), c.problem);
        EXPECT_EQ(line, c.line);
    }
}

// A text of more than one block, a long token among small ones and a pair of surrogates on the blocks'
// border are counted as one text.
TEST(XmlBounds, CountsATextFedInBlocksAsAWhole)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    QString body = QStringLiteral("<x>") + QString(65536 - 30, u'y') + emoji + QStringLiteral("</x>\n");
    body += QStringLiteral("<!--") + QString(300000, u'c') + QStringLiteral("-->\n");
    body += Repeated(QStringLiteral("<x a=\"1\"/>\n"), 20000);
    const QString text = Document(body);
    constexpr XmlBounds bounds { 20002, 20001, 1, 256, qint64(1) << 30 };
    qint64 line = -1;
    EXPECT_EQ(XmlBoundsProblem(text, bounds, &line), QString());
    constexpr XmlBounds fewer { 20001, 20001, 1, 256, qint64(1) << 30 };
    EXPECT_EQ(XmlBoundsProblem(text, fewer, &line), QStringLiteral("it holds more than 20001 elements"));
    EXPECT_EQ(line, 4 + 20000);
}

// The gate every reader passes counts with the bounds of the reader's kind and says where.
TEST(XmlBounds, ReadXmlTextRefusesATextBeyondItsKindsBounds)
{
    const QByteArray many
        = Document(Repeated(QStringLiteral("<x a=\"1\"/>\n"), kSmallFileXmlBounds.children + 1)).toUtf8();
    const XmlText small = ReadXmlText(QByteArrayView(many), kSmallFileXmlBounds);
    EXPECT_EQ(small.problem, QStringLiteral("the element <r> holds more than 10000 elements"));
    EXPECT_EQ(small.line, 3 + kSmallFileXmlBounds.children);
    EXPECT_TRUE(small.text.isEmpty());
    const XmlText record = ReadXmlText(QByteArrayView(many), kRecordFileXmlBounds);
    EXPECT_EQ(record.problem, QString());
    EXPECT_EQ(record.text, QString::fromUtf8(many));
}
