// SPDX-License-Identifier: MIT
// The viewer as a process on the test's display: with a film written by VELM's film writer it shows its
// window, still runs after start-up and the first paint, paints more than one colour and ends with 0 when
// the window manager closes the window. Command lines: help, unknown switches, a start without a display.
#include "../../../core/xml/tests/InvalidEncodings.h"
#include "../../../core/xml/tests/SwitchedEncodings.h"
#include "ProgramWindows.h"
#include "TOFBin2.h"
#include "WriterSyntheticRun.h"

#include <QTcpServer>
#include <fstream>
#include <gtest/gtest.h>

using namespace programwindows;

namespace {

QString WriteFilm(const QString& path)
{
    writertest::SyntheticRun run({ 1, 1, 1, 2, 2, 2 });
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    {
        TOFBin2 writer(run, &out);
        writertest::DriveRun(writer, run, { 3600.0, 3600.0, 3600.0 });
    }
    return path;
}

// The viewer's command port on a free port of this test, so that parallel tests never meet.
void ChooseFreePort(const ProgramProcess& viewer)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    const QString folder = viewer.FolderPath(QStringLiteral("config/QOR-Software"));
    QDir().mkpath(folder);
    QFile settings(QDir(folder).filePath(QStringLiteral("Plintor.conf")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral("[General]\nTcpPort=%1\n").arg(port).toUtf8());
}

} // namespace

TEST(PlintorProcess, FilmShowsItsWindowAndEndsWithZeroWhenClosed)
{
    ProgramProcess viewer;
    ASSERT_TRUE(viewer.Valid());
    ASSERT_NE(Connection(), nullptr) << "the test runs on the xcb platform of its own display";
    ChooseFreePort(viewer);
    const QString film = WriteFilm(viewer.WorkPath(QStringLiteral("Example_Wall.fid")));
    ASSERT_TRUE(viewer.Start(QStringLiteral(PLINTOR_PROGRAM), { film }));

    const std::optional<ShownWindow> window = viewer.WaitForWindow(QStringLiteral("Plintor"));
    ASSERT_TRUE(window) << "no viewer window; exit code " << viewer.process.exitCode() << "\n"
                        << viewer.ErrorOutput().toStdString();
    const QImage shown = viewer.GrabWhenPainted(window->id);
    EXPECT_GT(ColourCount(shown), 1) << "the window shows one colour only";

    QTest::qWait(2000);
    ASSERT_TRUE(viewer.Running()) << viewer.ErrorOutput().toStdString();
    // What the user sees once the start-up has settled.
    const QImage settled = viewer.GrabWhenPainted(window->id);
    EXPECT_GT(ColourCount(settled), 1);
    settled.save(QStringLiteral("plintor_process_window.png"));
    EXPECT_EQ(viewer.CloseAndWait(window->id), 0) << viewer.ErrorOutput().toStdString();
}

TEST(PlintorProcess, CommandLines)
{
    ProgramProcess home;
    ASSERT_TRUE(home.Valid());
    const QString film = WriteFilm(home.WorkPath(QStringLiteral("Example_Wall.fid")));
    const QProcessEnvironment noDisplay = WithoutDisplay(home.environment);
    const QStringList usage { QStringLiteral("Usage: plintor"), QStringLiteral("/Action="),
        QStringLiteral("/CaseID="), QStringLiteral("/NOMUTEX"), QStringLiteral("Exit codes") };
    CheckCommandLines(QStringLiteral(PLINTOR_PROGRAM),
        {
            { "-h", { QStringLiteral("-h") }, &home.environment, 0, usage, {} },
            { "--help after a film", { film, QStringLiteral("--help") }, &noDisplay, 0, usage, {} },
            { "unknown dash switch", { film, QStringLiteral("--fullscreen") }, &home.environment, 2, {},
                { QStringLiteral("Plintor: unknown switch \"--fullscreen\""),
                    QStringLiteral("Usage: plintor") } },
            { "misspelt slash switch", { film, QStringLiteral("/Actoin=open") }, &home.environment, 2, {},
                { QStringLiteral("unknown switch \"/Actoin=open\"") } },
            { "Qt's own option and help",
                { QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-h") },
                &home.environment, 0, usage, {} },
            { "start without a display", { film }, &noDisplay, 1, {},
                { QStringLiteral("Plintor: cannot open a window: no X display") } },
        });
}

// VELM's options file with a DOCTYPE behind a declaration that switches the parser to another encoding, the
// rest written in it: an entity of 4,000 characters referred to 100,000 times took every start to 2.8 GB. The
// viewer refuses it before any parser reads it, names it in a box and on its error output, keeps it and shows
// its window with the memory of a plain start.
TEST(PlintorProcess, AnOptionsFileWithADoctypeInTheEncodingItsDeclarationNamesIsRefusedAtStart)
{
    ASSERT_NE(Connection(), nullptr) << "the test runs on the xcb platform of its own display";
    constexpr long kRefusalPeakKiB = 512 * 1024;
    const QString options = QStringLiteral("<!DOCTYPE CONFIG [<!ENTITY e \"") + QString(4000, u'y')
        + QStringLiteral("\">]><CONFIG><Options><LanFile>") + QStringLiteral("&e;").repeated(100000)
        + QStringLiteral("</LanFile></Options></CONFIG>");
    for (const char* encoding : SwitchedEncodings()) {
        SCOPED_TRACE(encoding);
        ProgramProcess viewer;
        ASSERT_TRUE(viewer.Valid());
        ChooseFreePort(viewer);
        const QString optionsFile = viewer.FolderPath(QStringLiteral("data/VELM/VELM1D/VELM1.cfg"));
        QDir().mkpath(QFileInfo(optionsFile).absolutePath());
        const QByteArray bytes = BehindSwitchingDeclaration(encoding, options);
        ASSERT_FALSE(bytes.isEmpty());
        {
            QFile file(optionsFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        ASSERT_TRUE(viewer.Start(QStringLiteral(PLINTOR_PROGRAM), { QStringLiteral("/NOMUTEX") }));
        ProgramProcess::MemoryWatch memory { kRefusalPeakKiB };
        const std::optional<ShownWindow> box
            = viewer.WaitForWindow(QStringLiteral("Warning"), 300000, &memory);
        ASSERT_TRUE(box) << "no box says that the options file is not read; "
                         << viewer.ErrorOutput().toStdString();
        ASSERT_TRUE(CloseBox(viewer, *box));
        const std::optional<ShownWindow> window
            = viewer.WaitForWindow(QStringLiteral("Plintor"), 300000, &memory);
        EXPECT_FALSE(memory.killed) << "the start passed " << kRefusalPeakKiB / 1024 << " MiB";
        ASSERT_TRUE(window) << "no viewer window; " << viewer.ErrorOutput().toStdString();
        EXPECT_LT(memory.peakKiB, kRefusalPeakKiB);
        const QString err = viewer.ErrorOutput();
        EXPECT_TRUE(
            err.contains(QStringLiteral("Plintor: VELM's options file is not read: %1: DOCTYPE and entity "
                                        "declarations are not allowed: it holds a <!DOCTYPE> with <!ENTITY> "
                                        "declarations (line 1)")
                             .arg(optionsFile)))
            << err.toStdString();
        QFile kept(optionsFile);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), bytes);
    }
}

// An options file the viewer does not read, for bytes that are not valid in its encoding or for a DOCTYPE
// behind a byte order mark, is said in a box over the viewer's window, where its user sees it (and on its
// error output, naming the file and the line); the box goes with the window manager's close, the window
// shows, and the file stays as it was.
TEST(PlintorProcess, AnOptionsFileThatIsNotReadIsSaidInABoxAndKept)
{
    ASSERT_NE(Connection(), nullptr) << "the test runs on the xcb platform of its own display";
    const QString options
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CONFIG>\r\n  "
                         "<Options>\r\n    <LanFile>Müller</LanFile>\r\n  </Options>\r\n</CONFIG>\r\n");
    std::vector<InvalidEncoding> rows = InvalidEncodings(options, QStringLiteral("Müller"));
    ASSERT_EQ(rows.size(), 6u);
    const QString doctype = QStringLiteral("<!DOCTYPE CONFIG [<!ENTITY e \"e\">]>\r\n<CONFIG/>\r\n");
    rows.push_back({ "a DOCTYPE behind a UTF-8 byte order mark", "\xEF\xBB\xBF" + doctype.toUtf8(), 1 });
    rows.push_back({ "a DOCTYPE behind a UTF-16 byte order mark",
        QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom).encode(doctype), 1 });
    for (const InvalidEncoding& row : rows) {
        SCOPED_TRACE(row.what);
        ProgramProcess viewer;
        ChooseFreePort(viewer);
        ExpectUnreadOptionsFileSaidInABox(
            viewer, QStringLiteral(PLINTOR_PROGRAM), QStringLiteral("Plintor"), row.bytes, row.line);
    }
}

// The viewer's settings file in the user's configuration folder is a pipe: the start goes on without it.
TEST(PlintorProcess, ASettingsFileThatIsAPipeIsSaidInABoxAndKept)
{
    ASSERT_NE(Connection(), nullptr) << "the test runs on the xcb platform of its own display";
    ProgramProcess plintor;
    ExpectSettingsPipeSaidInABox(plintor, QStringLiteral(PLINTOR_PROGRAM), QStringLiteral("Plintor"),
        QStringLiteral("config/QOR-Software/Plintor.conf"));
}
