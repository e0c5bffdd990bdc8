// SPDX-License-Identifier: MIT
// The U-value tool as a process on the test's display: with a case handed over as VELM hands it (descriptor
// and data file in the exchange folder) it loads the case, shows its window, still runs after start-up and
// the first paint, paints more than one colour and ends with 0 when the window manager closes the window.
// Command lines: help, unknown switches, a start without a display.
#include "../../../core/xml/tests/InvalidEncodings.h"
#include "../../../core/xml/tests/SwitchedEncodings.h"
#include "../../core/tests/ExchangeFiles.h"
#include "ProgramWindows.h"

#include <gtest/gtest.h>

using namespace programwindows;

namespace {

QString HandOver(const ProgramProcess& home, const QString& prefix)
{
    const QString exchange = home.FolderPath(QStringLiteral("data/VELM/Temp"));
    QDir().mkpath(exchange);
    ExchangeDescriptor d;
    d.deleteAfterLoad = QStringLiteral("true");
    return WriteExchangeFiles(exchange, prefix, d, SteadyRecords(48, 0, 20, 5.0, 0.13, 0.04));
}

} // namespace

TEST(CalvaneProcess, HandedOverCaseShowsItsWindowAndEndsWithZeroWhenClosed)
{
    ProgramProcess calvane;
    ASSERT_TRUE(calvane.Valid());
    ASSERT_NE(Connection(), nullptr) << "the test runs on the xcb platform of its own display";
    const QString descriptor = HandOver(calvane, QStringLiteral("Calvane_4711"));
    ASSERT_TRUE(calvane.Start(QStringLiteral(CALVANE_PROGRAM),
        { descriptor, QStringLiteral("/Action=open"), QStringLiteral("/CaseID=4711_1") }));

    const std::optional<ShownWindow> window = calvane.WaitForWindow(QStringLiteral("Calvane"));
    ASSERT_TRUE(window) << "no Calvane window; exit code " << calvane.process.exitCode() << "\n"
                        << calvane.ErrorOutput().toStdString();
    // The descriptor asks to be deleted once loaded.
    EXPECT_TRUE(WaitUntil([&] { return !QFile::exists(descriptor); }, 60000)) << "the case was not loaded";
    const QImage shown = calvane.GrabWhenPainted(window->id);
    EXPECT_GT(ColourCount(shown), 1) << "the window shows one colour only";

    QTest::qWait(2000);
    ASSERT_TRUE(calvane.Running()) << calvane.ErrorOutput().toStdString();
    // What the user sees once the start-up has settled.
    const QImage settled = calvane.GrabWhenPainted(window->id);
    EXPECT_GT(ColourCount(settled), 1);
    settled.save(QStringLiteral("calvane_process_window.png"));
    EXPECT_EQ(calvane.CloseAndWait(window->id), 0) << calvane.ErrorOutput().toStdString();
}

TEST(CalvaneProcess, CommandLines)
{
    ProgramProcess home;
    ASSERT_TRUE(home.Valid());
    const QProcessEnvironment noDisplay = WithoutDisplay(home.environment);
    const QStringList usage { QStringLiteral("Usage: calvane"), QStringLiteral("/Action="),
        QStringLiteral("/CaseID="), QStringLiteral("/NOMUTEX"), QStringLiteral("Exit codes"),
        QStringLiteral("Calvane_en.html") };
    CheckCommandLines(QStringLiteral(CALVANE_PROGRAM),
        {
            { "--help", { QStringLiteral("--help") }, &home.environment, 0, usage, {} },
            { "-h without a display", { QStringLiteral("-h") }, &noDisplay, 0, usage, {} },
            { "unknown dash switch", { QStringLiteral("-x") }, &home.environment, 2, {},
                { QStringLiteral("Calvane: unknown switch \"-x\""), QStringLiteral("Usage: calvane") } },
            { "misspelt slash switch", { QStringLiteral("/NOMUTECS") }, &home.environment, 2, {},
                { QStringLiteral("unknown switch \"/NOMUTECS\"") } },
            { "start without a display", { QStringLiteral("/NOMUTEX") }, &noDisplay, 1, {},
                { QStringLiteral("Calvane: cannot open a window: no X display") } },
        });
}

// A case descriptor and the host's options file with a DOCTYPE behind a declaration that switches the parser
// to another encoding, the rest written in it: an entity of 4,000 characters referred to 100,000 times (the
// descriptor took 3 GB and more, the options file every start of the viewer 2.8 GB). The start refuses the
// descriptor with its error message, and starts with its own settings beside the options file, which it names
// in a box before the descriptor's message and on its error output, with the memory of a plain start.
TEST(CalvaneProcess, ADoctypeInTheEncodingADeclarationNamesIsRefusedAtStart)
{
    ASSERT_NE(Connection(), nullptr) << "the test runs on the xcb platform of its own display";
    constexpr long kRefusalPeakKiB = 512 * 1024;
    const QString references = QStringLiteral("&e;").repeated(100000);
    const QString entity = QStringLiteral("<!ENTITY e \"") + QString(4000, u'y') + QStringLiteral("\">");
    const QString descriptor = QStringLiteral("<!DOCTYPE calvane [") + entity
        + QStringLiteral("]><calvane><DataFileName>") + references
        + QStringLiteral("</DataFileName></calvane>");
    const QString options = QStringLiteral("<!DOCTYPE CONFIG [") + entity
        + QStringLiteral("]><CONFIG><Options><LanID>") + references
        + QStringLiteral("</LanID></Options></CONFIG>");
    for (const char* encoding : SwitchedEncodings()) {
        SCOPED_TRACE(encoding);
        ProgramProcess calvane;
        ASSERT_TRUE(calvane.Valid());
        const auto write = [](const QString& path, const QByteArray& bytes) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        const QString optionsFile = calvane.FolderPath(QStringLiteral("data/VELM/VELM1D/VELM1.cfg"));
        const QByteArray optionsBytes = BehindSwitchingDeclaration(encoding, options);
        ASSERT_FALSE(optionsBytes.isEmpty());
        write(optionsFile, optionsBytes);
        const QString caseFile = calvane.WorkPath(QStringLiteral("case.xml"));
        const QByteArray caseBytes = BehindSwitchingDeclaration(encoding, descriptor);
        ASSERT_FALSE(caseBytes.isEmpty());
        write(caseFile, caseBytes);
        ASSERT_TRUE(calvane.Start(QStringLiteral(CALVANE_PROGRAM), { QStringLiteral("/NOMUTEX"), caseFile }));

        ProgramProcess::MemoryWatch memory { kRefusalPeakKiB };
        const std::optional<ShownWindow> box
            = calvane.WaitForWindow(QStringLiteral("Warning"), 300000, &memory);
        ASSERT_TRUE(box) << "no box says that the options file is not read; "
                         << calvane.ErrorOutput().toStdString();
        ASSERT_TRUE(CloseBox(calvane, *box));
        const std::optional<ShownWindow> error
            = calvane.WaitForWindow(QStringLiteral("Error"), 300000, &memory);
        EXPECT_FALSE(memory.killed) << "the start passed " << kRefusalPeakKiB / 1024 << " MiB";
        ASSERT_TRUE(error) << "no error message; " << calvane.ErrorOutput().toStdString();
        EXPECT_LT(memory.peakKiB, kRefusalPeakKiB);
        if (qstrcmp(encoding, "UTF-16") == 0)
            calvane.GrabWhenPainted(error->id).save(
                ScreenshotPath(QStringLiteral("calvane_switched_doctype_refused")));
        const QString err = calvane.ErrorOutput();
        EXPECT_TRUE(
            err.contains(QStringLiteral("Calvane: VELM's options file is not read: %1: DOCTYPE and entity "
                                        "declarations are not allowed")
                             .arg(optionsFile)))
            << err.toStdString();
        QFile kept(optionsFile);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), optionsBytes);
    }
}

// VELM's options file that the tool does not read, for bytes that are not valid in its encoding or for a
// DOCTYPE behind a byte order mark, is said in a box over the tool's window, where its user sees it (and on
// its error output, naming the file and the line); the box goes with the window manager's close, and the
// file stays as it was.
TEST(CalvaneProcess, AnOptionsFileThatIsNotReadIsSaidInABoxAndKept)
{
    ASSERT_NE(Connection(), nullptr) << "the test runs on the xcb platform of its own display";
    const QString options = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CONFIG>\r\n  "
        "<Options>\r\n    <LanID>0</LanID><Name>Müller</Name>\r\n  </Options>\r\n</CONFIG>\r\n");
    std::vector<InvalidEncoding> rows = InvalidEncodings(options, QStringLiteral("Müller"));
    ASSERT_EQ(rows.size(), 6u);
    const QString doctype = QStringLiteral("<!DOCTYPE CONFIG [<!ENTITY e \"e\">]>\r\n<CONFIG/>\r\n");
    rows.push_back({ "a DOCTYPE behind a UTF-8 byte order mark", "\xEF\xBB\xBF" + doctype.toUtf8(), 1 });
    rows.push_back({ "a DOCTYPE behind a UTF-16 byte order mark",
        QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom).encode(doctype), 1 });
    for (const InvalidEncoding& row : rows) {
        SCOPED_TRACE(row.what);
        ProgramProcess calvane;
        ExpectUnreadOptionsFileSaidInABox(
            calvane, QStringLiteral(CALVANE_PROGRAM), QStringLiteral("Calvane"), row.bytes, row.line);
    }
}

// "calvane.ini" in the user's configuration folder is a pipe: the start goes on without it.
TEST(CalvaneProcess, ASettingsFileThatIsAPipeIsSaidInABoxAndKept)
{
    ASSERT_NE(Connection(), nullptr) << "the test runs on the xcb platform of its own display";
    ProgramProcess calvane;
    ExpectSettingsPipeSaidInABox(calvane, QStringLiteral(CALVANE_PROGRAM), QStringLiteral("Calvane"),
        QStringLiteral("config/VELM/calvane.ini"));
}
