// SPDX-License-Identifier: MIT
// Window cases that DisplayPoolTest.sh runs one after the other on one display of a pool: the first leaves
// the pointer in a corner, text on the clipboard and a program with a window of its own running; the second
// must find the display as a new one shows itself. With VELM_FIXTURE_STAY_OPEN set the program shows a window
// and runs until it is ended: the program the first case leaves behind.
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The windows the window manager manages on the display, as it lists them on the root window.
QString ManagedWindows()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), { QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST") });
    if (!xprop.waitForFinished(10000))
        return QStringLiteral("(xprop did not answer)");
    return QString::fromLocal8Bit(xprop.readAllStandardOutput()).section(QLatin1Char('#'), 1).trimmed();
}

QPoint ScreenMiddle()
{
    const QRect area = QGuiApplication::primaryScreen()->geometry();
    return { area.x() + area.width() / 2, area.y() + area.height() / 2 };
}

TEST(DisplayPool, LeavesThePointerTheClipboardAndAProgramBehind)
{
    if (qEnvironmentVariableIsSet("VELM_FIXTURE_STAY_OPEN")) {
        QWidget stays;
        stays.setWindowTitle(QStringLiteral("left behind"));
        stays.show();
        for (;;)
            QTest::qWait(1000);
    }
    QWidget window;
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseMove(&window, QPoint(3, 3));
    EXPECT_NE(QCursor::pos(), ScreenMiddle());
    QGuiApplication::clipboard()->setText(QStringLiteral("left on the clipboard"));

    // A program of its own, with a window on this display, that outlives the case.
    QProcess program;
    program.setProgram(QCoreApplication::applicationFilePath());
    program.setArguments(
        { QStringLiteral("--gtest_filter=DisplayPool.LeavesThePointerTheClipboardAndAProgramBehind") });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELM_FIXTURE_STAY_OPEN"), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    // Its output goes nowhere: CTest waits for the output of a case to end, which a program holding it would
    // keep from ending.
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    ASSERT_TRUE(program.startDetached(&pid));
    QFile pidFile(qEnvironmentVariable("VELM_FIXTURE_PID_FILE"));
    ASSERT_TRUE(pidFile.open(QIODevice::WriteOnly));
    pidFile.write(QByteArray::number(pid));
    pidFile.close();
    EXPECT_TRUE(QTest::qWaitFor([] { return ManagedWindows().count(QStringLiteral("0x")) == 2; }, 60000))
        << ManagedWindows().toStdString();
}

TEST(DisplayPool, FindsTheDisplayAsANewOneShowsItself)
{
    EXPECT_TRUE(qEnvironmentVariableIsSet("VELM_DISPLAY_REUSED"))
        << "the case did not run on the pool's display";
    EXPECT_EQ(QCursor::pos(), ScreenMiddle());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty())
        << QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(ManagedWindows(), QString());
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window)) << "a new window is not given the focus";
}

} // namespace
