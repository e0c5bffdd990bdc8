// SPDX-License-Identifier: MIT
// The viewer's main window in the test process: the TCP command table over loopback sockets, the
// instructions from VELM, the actions per state, printing to PDF and one PNG of two tiled films.
#include "../../../core/widgets/tests/MenuClicks.h"
#include "../../../core/widgets/tests/PointerClicks.h"
#include "../../../core/xml/tests/OptionsFileForms.h"
#include "MessageHost.h"
#include "PlintorTestFiles.h"
#include "TFilmCanvas.h"
#include "TFilmControl.h"
#include "TFilmMaster.h"
#include "TFormMainPlintor.h"
#include "TOFBin2.h"
#include "TReOpenList.h"
#include "TextTranslation.h"
#include "ViewerTcpCommand.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QSettings>
#include <QStyle>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// One client: waits for the greeting, sends the bytes (or stops after them when `hangUp`), and collects
// what comes after the greeting until the server closes.
struct Exchange {
    QByteArray answer;
    QByteArray greeting;
    bool closedByServer = false;
};

Exchange Talk(quint16 port, const QByteArray& send, bool hangUp = false)
{
    Exchange result;
    QTcpSocket socket;
    QEventLoop loop;
    bool sent = false;
    QByteArray received;
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
        received += socket.readAll();
        if (!sent && received.contains("\r\n")) {
            sent = true;
            const qsizetype end = received.indexOf("\r\n") + 2;
            result.greeting = received.left(end);
            received.remove(0, end);
            socket.write(send);
            if (hangUp) {
                socket.flush();
                socket.abort();
                loop.quit();
            }
        }
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, [&] {
        result.closedByServer = true;
        loop.quit();
    });
    // A guard against a server that never answers; the test fails then instead of hanging.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    socket.connectToHost(QHostAddress::LocalHost, port);
    loop.exec();
    received += socket.readAll();
    result.answer = received;
    return result;
}

class PlintorWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCollectMissing(false);
        window = plintortest::MakeWindow(dir, master, control);
        window->resize(1400, 900);
        window->show();
        film = plintortest::WriteFilm(dir.filePath(QStringLiteral("Wall_North.fid")), 4);
    }
    void TearDown() override { window.reset(); }

    int WindowCount() const { return static_cast<int>(window->Children().size()); }

    QTemporaryDir dir;
    ScriptedMessageHost host;
    ScopedMessageHost installedHost { host };
    TFilmMaster master;
    ScopedFilmMaster installed { master };
    TFilmControl control { master };
    std::unique_ptr<TFormMainPlintor> window;
    QString film;
};

} // namespace

TEST_F(PlintorWindow, TcpCommandTable)
{
    ASSERT_TRUE(window->StartTcp(0));
    const quint16 port = window->TcpServer()->Port();

    // A file name keeps its case: the mixed-case film opens.
    Exchange open = Talk(port, "#0:" + film.toUtf8() + "\n");
    EXPECT_EQ(open.greeting, QByteArray("#ACK#\r\n"));
    EXPECT_EQ(open.answer, QByteArray());
    EXPECT_TRUE(open.closedByServer);
    ASSERT_EQ(WindowCount(), 1);
    EXPECT_EQ(window->Children().front()->FileName, film);

    struct Row {
        const char* name;
        QByteArray line;
        QByteArray answer; // exact, or the "ERROR: " prefix alone
    };
    const Row rows[] = {
        { "close of a file not shown", "#1:x\r\n", "OK" },
        { "unknown digit", "#3:X\n", "ERROR: " },
        { "no colon", "#0X\n", "ERROR: " },
        { "no hash", "0:X\n", "ERROR: " },
        { "empty line", "\n", "ERROR: " },
        { "empty file name", "#0:\n", "ERROR: " },
        { "NUL bytes", QByteArray("#0:a\0b\n", 7), "ERROR: " },
        { "invalid UTF-8", "#0:\xff\xfe\n", "ERROR: " },
        { "a 64 KiB line", QByteArray("#0:") + QByteArray(64 * 1024, 'a') + "\n", "ERROR: " },
        { "1004 characters", QByteArray("#0:") + QByteArray(1001, 'a') + "\n", "ERROR: " },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Exchange e = Talk(port, row.line);
        EXPECT_EQ(e.greeting, QByteArray("#ACK#\r\n"));
        if (row.answer == "ERROR: ")
            EXPECT_TRUE(e.answer.startsWith("ERROR: ")) << e.answer.toStdString();
        else
            EXPECT_EQ(e.answer, row.answer);
        EXPECT_TRUE(e.closedByServer);
        EXPECT_EQ(WindowCount(), 1) << "nothing else happened";
    }

    // Half a line and gone: the next client is served.
    Talk(port, "#0:half", true);
    EXPECT_EQ(Talk(port, "#1:x\n").answer, QByteArray("OK"));

    // Two clients at once: the one that sends second is answered first.
    QTcpSocket first;
    first.connectToHost(QHostAddress::LocalHost, port);
    QEventLoop waitGreeting;
    QObject::connect(&first, &QTcpSocket::readyRead, &waitGreeting, &QEventLoop::quit);
    QTimer::singleShot(30000, &waitGreeting, &QEventLoop::quit);
    waitGreeting.exec();
    EXPECT_EQ(Talk(port, "#1:y\n").answer, QByteArray("OK"));
    QEventLoop waitFirst;
    QObject::connect(&first, &QTcpSocket::disconnected, &waitFirst, &QEventLoop::quit);
    QTimer::singleShot(30000, &waitFirst, &QEventLoop::quit);
    first.write("#1:z\n");
    waitFirst.exec();
    EXPECT_TRUE(first.readAll().endsWith("OK"));

    // "#1:" with the shown file closes its window.
    EXPECT_EQ(Talk(port, "#1:" + film.toUtf8() + "\n").answer, QByteArray("OK"));
    QCoreApplication::processEvents();
    EXPECT_EQ(WindowCount(), 0);

    // "#2:" closes the viewer.
    EXPECT_EQ(Talk(port, "#2:\n").answer, QByteArray());
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(PlintorWindow, SilentClientIsClosed)
{
    ViewerTcpServer server;
    server.SetIdleTimeoutMs(50);
    ASSERT_TRUE(server.Listen(0));
    QTcpSocket socket;
    QEventLoop loop;
    bool closed = false;
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, [&] {
        closed = true;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    socket.connectToHost(QHostAddress::LocalHost, server.Port());
    loop.exec();
    EXPECT_TRUE(closed);

    // A port that is taken gives no server and no crash.
    ViewerTcpServer second;
    EXPECT_FALSE(second.Listen(server.Port()));
}

// A client that sends its line a byte at a time is closed once the time for the whole line has passed,
// however often a byte comes.
TEST_F(PlintorWindow, TricklingClientIsClosedAtTheLinesDeadline)
{
    ViewerTcpServer server;
    server.SetIdleTimeoutMs(300);
    ASSERT_TRUE(server.Listen(0));
    QTcpSocket socket;
    QEventLoop loop;
    bool closed = false;
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, [&] {
        closed = true;
        loop.quit();
    });
    QTimer trickle;
    QObject::connect(&trickle, &QTimer::timeout, &socket, [&] { socket.write("#"); });
    trickle.start(50);
    // Well beyond the deadline: a byte every 50 ms would have kept a restarted timer running for good.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    socket.connectToHost(QHostAddress::LocalHost, server.Port());
    loop.exec();
    EXPECT_TRUE(closed);
}

// A handler that runs a loop of its own (as a message box does) while more commands arrive: each command
// is handled once, one after the other, never inside another, and each client gets its own answer.
TEST_F(PlintorWindow, CommandsArrivingWhileTheHandlerRunsWaitTheirTurn)
{
    ViewerTcpServer server;
    ASSERT_TRUE(server.Listen(0));
    int depth = 0;
    int deepest = 0;
    QStringList handled;
    server.SetHandler([&](int, const QString& file) {
        ++depth;
        deepest = std::max(deepest, depth);
        handled << file;
        if (file == QStringLiteral("first")) {
            // Meanwhile three more clients send their commands.
            QEventLoop inner;
            QTimer::singleShot(400, &inner, &QEventLoop::quit);
            inner.exec();
        }
        --depth;
        return QStringLiteral("done ") + file;
    });
    const quint16 port = server.Port();
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    std::vector<QByteArray> answers(4);
    int finished = 0;
    QEventLoop loop;
    const char* files[] = { "first", "second", "third", "fourth" };
    for (int i = 0; i < 4; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        QTcpSocket* s = socket.get();
        QObject::connect(s, &QTcpSocket::readyRead, &loop, [&, s, i] { answers[size_t(i)] += s->readAll(); });
        QObject::connect(s, &QTcpSocket::disconnected, &loop, [&] {
            if (++finished == 4)
                loop.quit();
        });
        QTimer::singleShot(i == 0 ? 0 : 100 + 20 * i, &loop, [s, port, i, &files] {
            s->connectToHost(QHostAddress::LocalHost, port);
            s->write(QByteArray("#0:") + files[i] + "\n");
        });
        clients.push_back(std::move(socket));
    }
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(finished, 4);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(handled.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(answers[size_t(i)], QByteArray("#ACK#\r\ndone ") + files[i]) << i;
}

TEST_F(PlintorWindow, Instructions)
{
    const QString text = QStringLiteral("\"%1\" /CaseID=4711_1 /Action=open").arg(film);
    window->ProcessInstructionText(text);
    window->ProcessInstructionText(text);
    EXPECT_EQ(WindowCount(), 1) << "one window per case id";
    EXPECT_EQ(window->Children().front()->CaseID, QStringLiteral("4711_1"));
    EXPECT_EQ(window->RecentFiles()->Files().value(0), QFileInfo(film).absoluteFilePath());

    // New data for the case closes its window, but not while the films play.
    master.Playing = true;
    window->ProcessInstructionText(QStringLiteral("/CaseID=4711_1 /Action=newdata"));
    QCoreApplication::processEvents();
    EXPECT_EQ(WindowCount(), 1);
    master.Playing = false;
    window->ProcessInstructionText(QStringLiteral("/CaseID=4711_1 /Action=NEWDATA"));
    QCoreApplication::processEvents();
    EXPECT_EQ(WindowCount(), 0);

    // A film temp file stays off the recent list and is captioned by its title.
    const QString tmp = plintortest::WriteFilm(dir.filePath(QStringLiteral("F12.tmp")), 2);
    window->ProcessInstructionText(QStringLiteral("\"%1\" /CaseID=4711_2").arg(tmp));
    ASSERT_EQ(WindowCount(), 1);
    TMDIChild* child = window->Children().front();
    EXPECT_EQ(child->windowTitle(), child->Canvas->Frame().Title);
    EXPECT_FALSE(child->windowTitle().isEmpty());
    EXPECT_FALSE(window->RecentFiles()->Files().contains(QFileInfo(tmp).absoluteFilePath()));

    // A film that cannot be opened makes no window and says why.
    host.messages.clear();
    EXPECT_EQ(window->OpenFilmWindow(dir.filePath(QStringLiteral("missing.fid")), QString()), nullptr);
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_FALSE(host.messages.isEmpty());
}

TEST_F(PlintorWindow, ActionsPerState)
{
    const auto enabled = [&](const char* name) { return window->Action(QLatin1String(name))->isEnabled(); };
    EXPECT_FALSE(enabled("actPrint")) << "no film";
    EXPECT_FALSE(enabled("actProperties"));

    ASSERT_NE(window->OpenFilmWindow(film, QString()), nullptr);
    window->Mdi()->setActiveSubWindow(window->Mdi()->subWindowList().front());
    struct Row {
        const char* name;
        int position;
        FilmPlayState state;
        bool print, meanUpTo, saveForFilm, exportFilm;
    };
    const Row rows[] = {
        { "idle in between", psBetween, fsIdle, true, true, true, false },
        { "idle at the end", psAtEnd, fsIdle, true, false, true, false },
        { "playing", psBetween, fsForward, false, false, false, false },
        { "locked", psBetween, fslocked, false, false, false, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        window->UpdateActions(&master, r.position, r.state);
        EXPECT_EQ(enabled("actPrint"), r.print);
        EXPECT_EQ(enabled("actDeleteHistory"), r.print);
        EXPECT_EQ(enabled("actMeanUpTo"), r.meanUpTo);
        EXPECT_EQ(enabled("actSaveForFilm"), r.saveForFilm);
        EXPECT_EQ(enabled("actExportFilm"), r.exportFilm);
        EXPECT_TRUE(enabled("actOpen"));
    }
    window->UpdateActions(&master, psBetween, fsIdle);

    // The post-processor list is built for host 5; its items follow the state.
    QAction* tool = nullptr;
    QAction* item = nullptr;
    window->BuildPostProcessors([&](QMenu* menu, QToolBar* bar, int host) {
        EXPECT_EQ(host, 5);
        item = new QAction(QStringLiteral("Calvane"), menu);
        menu->insertAction(menu->actions().value(0), item);
        tool = bar->addAction(QStringLiteral("Calvane"));
        tool->setData(1);
    });
    ASSERT_TRUE(tool && item);
    EXPECT_TRUE(tool->isEnabled() && item->isEnabled());
    // "More Information..." shows while the suite's guide is beside the program, whatever the film does.
    {
        QFile guide(dir.filePath(QStringLiteral("VELM_en.html")));
        ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
        guide.write("<html><body><h2 id=\"plintor\">Plintor</h2></body></html>\n");
    }
    QMenu* analysis = window->findChild<QMenu*>(QStringLiteral("mnuResultAnalysis"));
    ASSERT_NE(analysis, nullptr);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QMenuBar* bar = window->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(analysis->menuAction()).center());
    for (int i = 0; i < 200 && !analysis->isVisible(); ++i)
        QTest::qWait(10);
    ASSERT_TRUE(analysis->isVisible());
    QTest::keyClick(analysis, Qt::Key_Escape);
    window->UpdateActions(&master, psBetween, fsForward);
    EXPECT_FALSE(tool->isEnabled() || item->isEnabled());
    EXPECT_TRUE(enabled("actMoreInformation"));
    window->UpdateActions(&master, psBetween, fsIdle);

    // The play actions drive the film control.
    window->Action(QStringLiteral("actPlay7"))->trigger();
    EXPECT_EQ(window->Children().front()->Canvas->Frame().Source().Record[0], 1.0f);
}

TEST_F(PlintorWindow, PrintToPdfAndTwoTiledFilms)
{
    const QString second = plintortest::WriteFilm(dir.filePath(QStringLiteral("wall_south.fid")), 3);
    window->Start({ film, second });
    ASSERT_EQ(WindowCount(), 2);
    const QList<QMdiSubWindow*> subs = window->Mdi()->subWindowList();
    EXPECT_EQ(subs[0]->geometry().top(), subs[1]->geometry().top()) << "side by side";
    EXPECT_LT(subs[0]->geometry().right(), subs[1]->geometry().left() + 1);

    window->Mdi()->setActiveSubWindow(subs[0]);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath(QStringLiteral("film.pdf"));
    printer.setOutputFileName(pdf);
    window->PrintActiveChild(printer);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(4) == "%PDF");
    EXPECT_GT(file.size(), 1000);

    const QString png
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("plintor_two_films.png"));
    EXPECT_TRUE(window->grab().save(png));
}

// Of two films, the active one closed through File > Close: its window goes, the other stays with its
// film actions at hand.
TEST_F(PlintorWindow, ClosingOneOfTwoFilmsLeavesTheOther)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QString second = plintortest::WriteFilm(dir.filePath(QStringLiteral("wall_south.fid")), 3);
    window->Start({ film, second });
    ASSERT_EQ(WindowCount(), 2);
    // The first film's window made the active one by a click on its title bar.
    QMdiSubWindow* first = window->Mdi()->subWindowList().front();
    const int title = first->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, first);
    ClickAt(first, QPoint(first->width() / 4, title / 2));
    ASSERT_EQ(window->Mdi()->activeSubWindow(), first);
    ClickMenuItem(*window, window->Action(QStringLiteral("actClose")));
    EXPECT_TRUE(QTest::qWaitFor([this] { return WindowCount() == 1; }, 5000));
    QTest::qWait(50);
    ASSERT_EQ(WindowCount(), 1);
    EXPECT_EQ(window->Children().front()->FileName, second);
    EXPECT_TRUE(window->Action(QStringLiteral("actProperties"))->isEnabled());
}

// Export Film: the film being shown is never the target (replacing it would pull the file from under its
// window), and a name without a suffix becomes a film document.
TEST_F(PlintorWindow, ExportFilmRefusesTheOpenFilmAndAddsTheSuffix)
{
    ASSERT_NE(window->OpenFilmWindow(film, QString()), nullptr);
    window->Mdi()->setActiveSubWindow(window->Mdi()->subWindowList().front());
    QFile original(film);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    host.answers = { MessageAnswer::Ok, MessageAnswer::Ok };
    window->ExportFilm(film);
    QFile after(film);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_TRUE(host.messages.back().text.contains(QStringLiteral("film being shown")))
        << host.messages.back().text.toStdString();

    const QString plain = dir.filePath(QStringLiteral("copy"));
    window->ExportFilm(plain);
    EXPECT_TRUE(QFileInfo::exists(plain + QStringLiteral(".fid")));
    EXPECT_FALSE(QFileInfo::exists(plain));
}

// A film that cannot be opened by a command of the port: the error goes back on the connection, and the
// message is shown once, after the command, not inside it.
TEST_F(PlintorWindow, AFailedOpenFromThePortIsAnsweredAndShownAfterwards)
{
    ASSERT_TRUE(window->StartTcp(0));
    const quint16 port = window->TcpServer()->Port();
    const QString missing = dir.filePath(QStringLiteral("missing.fid"));
    host.messages.clear();
    const Exchange e = Talk(port, "#0:" + missing.toUtf8() + "\n");
    EXPECT_TRUE(e.answer.startsWith("ERROR: ")) << e.answer.toStdString();
    EXPECT_TRUE(e.answer.contains("missing.fid")) << e.answer.toStdString();
    EXPECT_EQ(WindowCount(), 0);
    QTest::qWait(50);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages.front().text.contains(QStringLiteral("missing.fid")));
}

// A pipe named over the port is not opened (opening one waits for a writer in the kernel, and the window
// with it): the command is refused and the window goes on answering. Every refused open gets the same
// answer, whether the file is missing, a pipe or a regular file that holds no film, so that the answer does
// not tell which files exist (nor does its time: the server holds every refusal back to a fixed delay).
TEST_F(PlintorWindow, APipeNamedOverThePortIsRefusedAndTheWindowGoesOnAnswering)
{
    ASSERT_TRUE(window->StartTcp(0));
    const quint16 port = window->TcpServer()->Port();
    const QString pipe = dir.filePath(QStringLiteral("pipe.fid"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Should the window open the pipe after all, a writer set up here after a while lets it go again, so
    // that the fault fails the test instead of hanging it.
    std::atomic<bool> answered { false };
    std::atomic<bool> released { false };
    std::thread guard([&] {
        for (int i = 0; i < 500 && !answered; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // A writer that comes and goes lets every blocked open of the pipe return.
        while (!answered) {
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                released = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const Exchange e = Talk(port, "#0:" + pipe.toUtf8() + "\n");
    answered = true;
    guard.join();
    EXPECT_FALSE(released) << "the window waited in the pipe's open";
    EXPECT_EQ(e.answer, "ERROR: " + pipe.toUtf8() + ": no film can be opened from this file");
    EXPECT_TRUE(e.closedByServer);
    EXPECT_EQ(Talk(port, "#1:x\n").answer, QByteArray("OK")) << "the port answers the next command";
    EXPECT_EQ(WindowCount(), 0);

    // A missing file and a file that is no film are answered alike.
    const QString notFilm = dir.filePath(QStringLiteral("notes.fid"));
    {
        QFile file(notFilm);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("these are notes, not a film");
    }
    for (const QString& name : { dir.filePath(QStringLiteral("missing.fid")), notFilm, dir.path() }) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(Talk(port, "#0:" + name.toUtf8() + "\n").answer,
            "ERROR: " + name.toUtf8() + ": no film can be opened from this file");
    }
    EXPECT_EQ(WindowCount(), 0);
    // The film itself still opens.
    EXPECT_EQ(Talk(port, "#0:" + film.toUtf8() + "\n").answer, QByteArray());
    EXPECT_EQ(WindowCount(), 1);
}

namespace {

// Stands by while the window handles commands: should the window stop answering for five seconds (it
// waits in the open of a pipe for a writer), the guard opens the pipe for writing, which lets the waiting
// open return, and notes that it had to. A fault thus fails the test instead of hanging it; a window that
// answers never meets the guard.
class PipeWatch {
public:
    explicit PipeWatch(const QString& pipe)
        : m_pipe(QFile::encodeName(pipe).toStdString())
        , m_thread([this] { Watch(); })
    {
    }
    ~PipeWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    void Progress() { ++m_progress; }
    bool Released() const { return m_released; }

private:
    void Watch()
    {
        int seen = m_progress;
        int quietMs = 0;
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (m_progress != seen) {
                seen = m_progress;
                quietMs = 0;
                continue;
            }
            if ((quietMs += 10) < 5000)
                continue;
            // Succeeds only while a reader waits in its open; the open returns then.
            const int fd = ::open(m_pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                m_released = true;
                ::close(fd);
            }
        }
    }

    std::string m_pipe;
    std::atomic<int> m_progress { 0 };
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_released { false };
    std::thread m_thread;
};

} // namespace

// The name sent over the port is swapped between a film and a pipe again and again while the window opens
// it: whatever the name leads to when the window opens it, the window answers every command and never
// waits in the open of the pipe. Each film opened is closed again.
TEST_F(PlintorWindow, ANameSwappedBetweenAFilmAndAPipeNeverHoldsTheWindow)
{
    ASSERT_TRUE(window->StartTcp(0));
    window->TcpServer()->SetRefusalDelayMs(0);
    const quint16 port = window->TcpServer()->Port();
    // The film and the pipe keep names of their own; links to them are renamed over the name sent.
    const QString keptPipe = dir.filePath(QStringLiteral("kept.pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(keptPipe).constData(), 0600), 0);
    const QString swapped = dir.filePath(QStringLiteral("swapped.fid"));
    const QByteArray target = QFile::encodeName(swapped);
    const QByteArray filmLink = QFile::encodeName(dir.filePath(QStringLiteral("film.link")));
    const QByteArray pipeLink = QFile::encodeName(dir.filePath(QStringLiteral("pipe.link")));
    const QByteArray filmName = QFile::encodeName(film);
    const QByteArray pipeName = QFile::encodeName(keptPipe);
    std::atomic<bool> stopSwapping { false };
    std::thread swapper([&] {
        while (!stopSwapping) {
            ::link(filmName.constData(), filmLink.constData());
            ::rename(filmLink.constData(), target.constData());
            ::link(pipeName.constData(), pipeLink.constData());
            ::rename(pipeLink.constData(), target.constData());
        }
    });
    int answered = 0;
    {
        PipeWatch watch(keptPipe);
        for (int i = 0; i < 100 && !watch.Released(); ++i) {
            const Exchange e = Talk(port, "#0:" + swapped.toUtf8() + "\n");
            watch.Progress();
            if (!e.closedByServer)
                continue;
            ++answered;
            if (e.answer.isEmpty()) {
                EXPECT_EQ(Talk(port, "#1:" + swapped.toUtf8() + "\n").answer, QByteArray("OK"));
                watch.Progress();
            } else {
                EXPECT_EQ(e.answer, "ERROR: " + swapped.toUtf8() + ": no film can be opened from this file");
            }
        }
        stopSwapping = true;
        swapper.join();
        EXPECT_FALSE(watch.Released())
            << "the window waited in the open of the pipe after " << answered << " answers";
    }
    EXPECT_EQ(answered, 100);
    QTest::qWait(50);
    EXPECT_EQ(WindowCount(), 0);
}

// Beside a valid film a pipe takes the name of its properties file: the film opens with the properties
// found elsewhere, and the window never waits in the pipe's open.
TEST_F(PlintorWindow, APipeBesideTheFilmInPlaceOfItsPropertiesIsPassedOver)
{
    ASSERT_TRUE(window->StartTcp(0));
    const quint16 port = window->TcpServer()->Port();
    const QString properties = dir.filePath(QStringLiteral("Wall_North.kfg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(properties).constData(), 0600), 0);
    Exchange e;
    {
        PipeWatch watch(properties);
        e = Talk(port, "#0:" + film.toUtf8() + "\n");
        watch.Progress();
        EXPECT_FALSE(watch.Released()) << "the window waited in the open of the pipe";
    }
    EXPECT_EQ(e.answer, QByteArray());
    EXPECT_TRUE(e.closedByServer);
    ASSERT_EQ(WindowCount(), 1);
    EXPECT_EQ(window->Children().front()->FileName, film);
    EXPECT_EQ(Talk(port, "#1:x\n").answer, QByteArray("OK")) << "the port answers the next command";
}

// VELM's options file read as VELM reads it: its older binary form is VELM's own (nothing taken, nothing
// said), and a blank an editor left before the declaration is read past.
TEST(PlintorHostOptions, TheHostOptionsFileIsReadAsTheHostReadsIt)
{
    QTemporaryDir dir;
    const QByteArray xml
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CONFIG><Options><LanFile>plintor.ger"
          "</LanFile><ReducedUnits>1</ReducedUnits></Options></CONFIG>\r\n";
    for (const OptionsFileForm& row : OptionsFileForms(xml)) {
        SCOPED_TRACE(row.what);
        const QString path = dir.filePath(QStringLiteral("VELM1.cfg"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(row.bytes);
        f.close();
        QString refused = QStringLiteral("x");
        const std::optional<HostOptions> options = ReadHostOptionsFile(path, dir.path(), &refused);
        EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
        ASSERT_EQ(options.has_value(), row.xml);
        if (row.xml) {
            EXPECT_EQ(options->languageFile, QDir(dir.path()).filePath(QStringLiteral("plintor.ger")));
            EXPECT_EQ(options->reducedUnits, std::optional<bool>(true));
        }
    }
}
