// SPDX-License-Identifier: MIT
// Instructions of the U-value tool: argument lines, forwarded texts, the host's language number.
#include "../../../core/xml/tests/InvalidEncodings.h"
#include "../../../core/xml/tests/OptionsFileForms.h"
#include "../../../core/xml/tests/SwitchedEncodings.h"
#include "CalvaneInstruction.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Checks how the tool understands what it is started with and which language number it takes from
// the host's options file. The first test runs argument lines through ParseInstructionText and
// compares file name, case and action. The others write small options files into a temporary
// folder and pass them to ReadHostLanguageId, which gives a number or nullopt. Its second argument
// tells two kinds of nullopt apart: it stays empty where the file merely yields nothing, and
// carries a message where the content is refused.
TEST(CalvaneInstruction, ArgumentLinesAndForwardedTexts)
{
    struct Case {
        const char* text;
        const char* fileName;
        const char* caseId;
        InstructionAction action;
    };
    // Switch names and action values match in any case, and a file without an action means open.
    // The first of two files counts, an unclosed quotation mark runs to the end of the text, and
    // an explicit NewData holds even when a file is given.
    const Case cases[] = {
        { "\"/home/u/a b/Calvane_1.xml\" /Action=open /CaseID=12_3", "/home/u/a b/Calvane_1.xml", "12_3",
            InstructionAction::Open },
        { "/CaseID=12_3 /Action=NewData", "", "12_3", InstructionAction::NewData },
        { "/caseid=12_4 /ACTION=closed", "", "12_4", InstructionAction::Closed },
        { "/Action=unknown /CaseID=1_1", "", "1_1", InstructionAction::Nothing }, // open without a file
        { "", "", "", InstructionAction::Nothing },
        { "/home/u/c.xml", "/home/u/c.xml", "", InstructionAction::Open }, // an absolute path is a file
        { "/home/u/c.xml /home/u/d.xml /NOMUTEX", "/home/u/c.xml", "", InstructionAction::Open },
        { "\"/no/closing mark", "/no/closing mark", "", InstructionAction::Open },
        { "\"/x.xml\"  /Action=newdata", "/x.xml", "", InstructionAction::NewData },
    };
    for (const Case& c : cases) {
        const TInstruction i = ParseInstructionText(QString::fromLatin1(c.text));
        EXPECT_EQ(i.FileName, QString::fromLatin1(c.fileName)) << c.text;
        EXPECT_EQ(i.CaseID, QString::fromLatin1(c.caseId)) << c.text;
        EXPECT_EQ(i.Action, c.action) << c.text;
    }
    // The whole argument must match, in any case. An absolute path starts with "/" too, so a mere
    // prefix match would take the file "/NOMUTEX.xml" for a switch.
    EXPECT_TRUE(IsCalvaneSwitch(QStringLiteral("/nomutex")));
    EXPECT_FALSE(IsCalvaneSwitch(QStringLiteral("/NOMUTEX.xml")));
}

TEST(CalvaneInstruction, HostLanguageId)
{
    QTemporaryDir dir;
    // The file is closed when f goes out of scope, so its text is on disk before
    // ReadHostLanguageId opens the returned path.
    const auto write = [&](const char* name, const char* text) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    };
    // LanID is found under General as well as directly under Options. 0 is a valid number, which
    // is why "no number" has to be nullopt.
    EXPECT_EQ(ReadHostLanguageId(
                  write("a.cfg", "<CONFIG><Options><General><LanID>0</LanID></General></Options></CONFIG>")),
        std::optional<int>(0));
    EXPECT_EQ(ReadHostLanguageId(write("b.cfg", "<CONFIG><Options><LanID> 2 </LanID></Options></CONFIG>")),
        std::optional<int>(2));
    // Text that is not a number, content that is not XML and a missing file all end in nullopt
    // rather than an exception or a default.
    EXPECT_EQ(ReadHostLanguageId(write("c.cfg", "<CONFIG><Options><LanID>x</LanID></Options></CONFIG>")),
        std::nullopt);
    EXPECT_EQ(ReadHostLanguageId(write("d.cfg", "not xml")), std::nullopt);
    EXPECT_EQ(ReadHostLanguageId(dir.filePath(QStringLiteral("missing.cfg"))), std::nullopt);
}

// The host's options file read as VELM reads it: its older binary form is VELM's own (nothing taken,
// nothing said), and a blank an editor left before the declaration is read past.
TEST(CalvaneInstruction, TheHostOptionsFileIsReadAsTheHostReadsIt)
{
    QTemporaryDir dir;
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CONFIG><Options><LanID>0</LanID>"
                           "</Options></CONFIG>\r\n";
    // Each row is the same content in another form; row.xml tells whether that form is XML and so
    // must give the number 0. All rows share one path, hence Truncate.
    for (const OptionsFileForm& row : OptionsFileForms(xml)) {
        SCOPED_TRACE(row.what);
        const QString path = dir.filePath(QStringLiteral("VELM1.cfg"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(row.bytes);
        // Closing flushes the bytes; ReadHostLanguageId opens the file by its path and would
        // otherwise not be sure to see them.
        f.close();
        // Filled beforehand, so the check for an empty text also proves that the call clears what
        // an earlier one left.
        QString refused = QStringLiteral("x");
        EXPECT_EQ(ReadHostLanguageId(path, &refused), row.xml ? std::optional<int>(0) : std::nullopt);
        EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
    }
}

// The host's options file with a DOCTYPE, in UTF-8 or behind a declaration that switches the parser to
// another encoding: not parsed, and named with the reason; the same file without it, in a code page or a
// wider encoding, gives its number.
TEST(CalvaneInstruction, AHostOptionsFileWithADoctypeIsRefusedInEveryEncoding)
{
    QTemporaryDir dir;
    // The umlaut and the sharp s have different bytes in UTF-8 and in the code pages, so the
    // accepted files further down test real decoding and not just ASCII.
    const QString options
        = QStringLiteral("<CONFIG><Options><General><LanID>0</LanID><Name>Größe</Name></General>"
                         "</Options></CONFIG>");
    // The entity would expand to "yyyy", which is no number either. A nullopt alone would
    // therefore not show that the DOCTYPE was refused; the message has to.
    const QString hostile = QStringLiteral(
        "<!DOCTYPE CONFIG [<!ENTITY e \"yyyy\">]><CONFIG><Options><LanID>&e;</LanID></Options></CONFIG>");
    // No encoding is declared here, so XML's default, UTF-8, applies.
    std::vector<std::pair<std::string, QByteArray>> files { { "UTF-8",
        "<?xml version=\"1.0\"?>" + hostile.toUtf8() } };
    for (const char* encoding : SwitchedEncodings())
        files.emplace_back(encoding, BehindSwitchingDeclaration(encoding, hostile));
    int n = 0;
    for (const auto& [encoding, bytes] : files) {
        SCOPED_TRACE(encoding);
        // An empty file would also give nullopt, but without having tested a DOCTYPE.
        ASSERT_FALSE(bytes.isEmpty());
        const QString path = dir.filePath(QStringLiteral("VELM1-%1.cfg").arg(++n));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QString refused;
        EXPECT_EQ(ReadHostLanguageId(path, &refused), std::nullopt);
        // Only the start is compared: the path, then the reason.
        EXPECT_TRUE(
            refused.startsWith(path + QStringLiteral(": DOCTYPE and entity declarations are not allowed")))
            << refused.toStdString();
    }
    // The counterpart without a DOCTYPE: these encodings must still be read, so the refusal above
    // cannot rest on the encoding alone.
    for (const char* encoding : { "ISO-8859-1", "windows-1252", "UTF-16", "UTF-32" }) {
        SCOPED_TRACE(encoding);
        const QString path = dir.filePath(QStringLiteral("VELM1-%1.cfg").arg(QLatin1String(encoding)));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // "UTF-16" and "UTF-32" do not say which byte order is used; the byte order mark does.
        f.write(
            QStringEncoder(encoding, QStringConverter::Flag::WriteBom)
                .encode(QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(QLatin1String(encoding))
                    + options));
        f.close();
        QString refused = QStringLiteral("x");
        EXPECT_EQ(ReadHostLanguageId(path, &refused), std::optional<int>(0));
        EXPECT_TRUE(refused.isEmpty());
    }
}

// The host's options file with bytes that are not valid in its encoding: not read, named with the line; the
// file stays as it was.
TEST(CalvaneInstruction, AHostOptionsFileWithBytesNotValidInItsEncodingIsRefusedAtTheirLine)
{
    QTemporaryDir dir;
    const QString options
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CONFIG>\r\n  <Options>\r\n"
                         "    <LanID>0</LanID>\r\n    <Name>Müller</Name>\r\n  </Options>\r\n</CONFIG>\r\n");
    const std::vector<InvalidEncoding> rows = InvalidEncodings(options, QStringLiteral("Müller"));
    // A fixed count keeps the loop from passing with rows lost or with none at all.
    ASSERT_EQ(rows.size(), 6u);
    const QString path = dir.filePath(QStringLiteral("VELM1.cfg"));
    for (const InvalidEncoding& row : rows) {
        SCOPED_TRACE(row.what);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(row.bytes);
        f.close();
        QString refused;
        EXPECT_EQ(ReadHostLanguageId(path, &refused), std::nullopt);
        // The start and the end of the message are fixed, the path with the reason and the line
        // number; the wording between them is left open.
        EXPECT_TRUE(refused.startsWith(path + QStringLiteral(": its content is incorrectly encoded")))
            << refused.toStdString();
        EXPECT_TRUE(refused.endsWith(QStringLiteral("(line %1)").arg(row.line))) << refused.toStdString();
        // Read back to show that refusing a file does not rewrite or repair it.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), row.bytes);
    }
}
