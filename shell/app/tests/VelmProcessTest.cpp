// SPDX-License-Identifier: MIT
// The program velm as a process on the test's display: with a copy of the shipped example it shows its main
// window with the project, still runs after start-up and the first paint, paints more than one colour and
// ends with 0 when the window manager closes the window. Command lines: help, unknown switches, a window
// start without a display, and an unattended run without a display.
#include "ProgramWindows.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace programwindows;

namespace {

QString CopyExample(const ProgramProcess& home)
{
    const QString copy = home.WorkPath(QStringLiteral("wall.v5p"));
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(QStringLiteral(VELM_EXAMPLE_PROJECT), copy));
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
}

} // namespace

TEST(VelmProcess, ExampleShowsItsWindowAndEndsWithZeroWhenClosed)
{
    ProgramProcess velm;
    ASSERT_TRUE(velm.Valid());
    ASSERT_NE(Connection(), nullptr) << "the test runs on the xcb platform of its own display";
    const QString project = CopyExample(velm);
    ASSERT_TRUE(velm.Start(QStringLiteral(VELM_PROGRAM), { project }));

    // The main window names the opened project in its caption.
    const std::optional<ShownWindow> window = velm.WaitForWindow(QStringLiteral("wall.v5p"));
    ASSERT_TRUE(window) << "no main window with the project; exit code " << velm.process.exitCode() << "\n"
                        << velm.ErrorOutput().toStdString();
    EXPECT_TRUE(window->title.startsWith(QStringLiteral("VELM"))) << window->title.toStdString();
    const QImage shown = velm.GrabWhenPainted(window->id);
    EXPECT_GT(ColourCount(shown), 1) << "the window shows one colour only";
    EXPECT_GE(window->area.width(), 400);
    EXPECT_GE(window->area.height(), 300);

    // Still running a while after its start and first paint.
    QTest::qWait(2000);
    ASSERT_TRUE(velm.Running()) << velm.ErrorOutput().toStdString();
    // What the user sees once the start-up has settled.
    const QImage settled = velm.GrabWhenPainted(window->id);
    EXPECT_GT(ColourCount(settled), 1);
    settled.save(QStringLiteral("velm_process_window.png"));

    // Nothing changed: closing asks nothing and ends with 0.
    EXPECT_EQ(velm.CloseAndWait(window->id), 0) << velm.ErrorOutput().toStdString();
}

TEST(VelmProcess, CommandLines)
{
    ProgramProcess home;
    ASSERT_TRUE(home.Valid());
    const QString project = CopyExample(home);
    const QString notAProject = home.WorkPath(QStringLiteral("notes.v5p"));
    {
        QFile notes(notAProject);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("notes, not a project");
    }
    // A short example for the unattended run.
    const QString shortProject = home.WorkPath(QStringLiteral("short/wall.v5p"));
    QDir().mkpath(QFileInfo(shortProject).absolutePath());
    ASSERT_EQ(RunToEnd(QStringLiteral(VELM_MAKE_EXAMPLE),
                  { QStringLiteral("--days"), QStringLiteral("1"), shortProject }, home.environment)
                  .exitCode,
        0);

    const QProcessEnvironment noDisplay = WithoutDisplay(home.environment);
    QProcessEnvironment deadDisplay = noDisplay;
    deadDisplay.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9999"));

    const QStringList usage { QStringLiteral("Usage: velm"), QStringLiteral("-vMASK"),
        QStringLiteral("Exit codes"), QStringLiteral("5  saving or exporting failed"),
        QStringLiteral("VELM_en.html") };
    CheckCommandLines(QStringLiteral(VELM_PROGRAM),
        {
            { "-h", { QStringLiteral("-h") }, &home.environment, 0, usage, {} },
            { "--help after a project", { project, QStringLiteral("--help") }, &home.environment, 0, usage,
                {} },
            { "--help without a display", { QStringLiteral("--help") }, &noDisplay, 0, usage, {} },
            { "unknown long switch", { QStringLiteral("--bogus") }, &home.environment, 2, {},
                { QStringLiteral("VELM: unknown switch \"--bogus\""), QStringLiteral("Usage: velm") } },
            { "unknown switch after the project", { project, QStringLiteral("-c"), QStringLiteral("-x") },
                &home.environment, 2, {}, { QStringLiteral("unknown switch \"-x\"") } },
            { "slash form of a switch", { project, QStringLiteral("/c") }, &home.environment, 2, {},
                { QStringLiteral("unknown switch \"/c\"") } },
            { "window start without a display", { project }, &noDisplay, 1, {},
                { QStringLiteral("VELM: cannot open a window: no X display (DISPLAY is not set)") } },
            { "window start on a display that does not answer", {}, &deadDisplay, 1, {},
                { QStringLiteral("the X display \":9999\" does not answer") } },
            { "batch switch without a project, no display", { QStringLiteral("-C") }, &noDisplay, 2, {},
                { QStringLiteral("needs an existing project file") } },
            { "batch run of no project, no display",
                { notAProject, QStringLiteral("-C"), QStringLiteral("-s") }, &noDisplay, 3, {}, {} },
            { "batch run without a display", { shortProject, QStringLiteral("-C"), QStringLiteral("-s") },
                &noDisplay, 0, { QStringLiteral("100 %"), shortProject }, {} },
        });
}
