// SPDX-License-Identifier: MIT
// The viewer's post-processors: pick lists of position and range picks on a written film, starts through
// the "Result Analysis" menu with a mouse pick that reach the stand-in tool as a separate process (its
// arguments, the descriptor and the data file), and a window without descriptions.
#include "ViewerPostProc.h"

#include "FilmPicker.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "PostProc.h"
#include "RegistryReader.h"
#include "TFilmCanvas.h"
#include "TFilmControl.h"
#include "TFilmMaster.h"
#include "TFormMainPlintor.h"
#include "TOFBin2.h"
#include "TextTranslation.h"
#include "WriterSyntheticRun.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Returns void because gtest's ASSERT_ macros leave a function with a bare return. A failed open
// therefore ends only this helper: the failure is recorded and the caller goes on.
void WriteText(const QString& name, const QByteArray& text)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// A file that can't be opened reads as empty rather than as a failure, which lets LogLines be
// polled before the tool has created its log.
QByteArray ReadBytes(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Elements 0..3 in the first layer ("Kalkmörtel €", 1601 kg/m³), 4..9 in the second (written without a
// name, which the film engine shows as "Material2"; 1602 kg/m³).
// Element bounds [m]: 0, 0.03, 0.04, 0.06, 0.09, 0.10, ...
constexpr int32_t FirstOfSecondLayer = 4;

// Each test gets its own temporary folder, a freshly written film and a shown main window. SetUp
// writes the film and sets the environment before it creates the window; tests then call Describe
// and BuildViewerPostProcs, and open the film when they need a canvas.
class ViewerPostProcs : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCollectMissing(false);
        ASSERT_TRUE(m_dir.isValid());
        for (const char* sub : { "data", "run", "programs" })
            QDir(m_dir.path()).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(Path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Saved in the order in which TearDown puts them back by index: 0 HOME, 1 XDG_DATA_HOME, 2
        // XDG_RUNTIME_DIR.
        m_saved = { qgetenv("HOME"), qgetenv("XDG_DATA_HOME"), qgetenv("XDG_RUNTIME_DIR") };
        qputenv("HOME", m_dir.path().toUtf8());
        qputenv("XDG_DATA_HOME", Path("data").toUtf8());
        qputenv("XDG_RUNTIME_DIR", Path("run").toUtf8());
        // Environment variables pass on to child processes, so the tool started later learns from
        // this one where to log its arguments.
        qputenv("FAKE_POSTPROC_LOG", Path("log.txt").toUtf8());
        qunsetenv("FAKE_POSTPROC_CLASS");

        m_film = Path("Wall.fid");
        {
            // One layer number per element: four times 1, then six times 2, which makes element 4
            // the first of the second layer, as FirstOfSecondLayer says. The enclosing block ends
            // the writer before its stream and closes the file before any window opens it.
            writertest::SyntheticRun run({ 1, 1, 1, 1, 2, 2, 2, 2, 2, 2 });
            std::ofstream out(m_film.toStdString(), std::ios::binary | std::ios::trunc);
            TOFBin2 writer(run, &out);
            writertest::DriveRun(writer, run, std::vector<double>(3, 3600.0));
            // Taken from the run while it still exists; the data files are later expected to hold
            // one line for each of these records.
            m_recordCount = int(run.history.size());
        }
        PlintorPaths paths;
        paths.programFolder = Path("programs");
        paths.installFolder = Path("programs");
        paths.programPropertiesFile = Path("programs/plintor.kfg");
        paths.userPropertiesFile = Path("data/Plintor.kfg");
        paths.hostOptionsFile = Path("data/VELM1.cfg");
        m_window = std::make_unique<TFormMainPlintor>(paths, m_master, m_control, Path("recent.ini"));
        m_window->resize(1400, 900);
        m_window->show();
        // A guard against a pick that never ends: the test fails instead of hanging.
        QTimer::singleShot(30000, m_window.get(), [] {
            // A non-fatal failure, so the lines after it still run and end whatever is open. The
            // window is the timer's context object: once TearDown has destroyed it, the callback
            // can no longer fire into a later test.
            ADD_FAILURE() << "a pick or a dialog was still open after 30 s";
            FilmPicker::CancelAllPicks();
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
    }
    void TearDown() override
    {
        // Goes first, while the master, the control, the post-processor list and the temporary
        // folder still exist. Left to the members' reverse order of destruction, m_list would go
        // before the window whose items use it.
        m_window.reset();
        qputenv("HOME", m_saved[0]);
        qputenv("XDG_DATA_HOME", m_saved[1]);
        qputenv("XDG_RUNTIME_DIR", m_saved[2]);
    }
    QString Path(const char* name) const { return QDir(m_dir.path()).filePath(QString::fromLatin1(name)); }

    // A description "ID_<n>.ini" for the viewer, started as the stand-in tool.
    void Describe(int n, const QString& name, bool area, const QString& exe = QStringLiteral(FAKE_POSTPROC))
    {
        // The first arg(n) fills both places of %1. The call with three strings then replaces %2
        // to %4 in a single pass, so a percent sign inside a name or a program path is not taken
        // for a placeholder.
        WriteText(QDir(Path("programs")).filePath(QStringLiteral("ID_%1.ini").arg(n)),
            QStringLiteral("[ID_%1]\r\nName=%2\r\nExeName=%3\r\nforPlintor=True\r\nAreaSelection=%4\r\n")
                .arg(n)
                .arg(name, exe, area ? QStringLiteral("True") : QStringLiteral("False"))
                .toLatin1());
    }

    // The menu's entries in their order, with "-" for a separator, so that one list comparison
    // checks texts, order and grouping.
    QStringList MenuTexts() const
    {
        QStringList texts;
        for (QAction* a : m_window->findChild<QMenu*>(QStringLiteral("mnuResultAnalysis"))->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts;
    }

    TFilmCanvas& Canvas()
    {
        TMDIChild* child = m_window->ActiveChild();
        // EXPECT instead of ASSERT, since a function that returns a reference can't contain a
        // fatal assertion.
        EXPECT_NE(child, nullptr);
        return *child->Canvas;
    }

    // The canvas point over an element's centre in the first graph.
    QPoint Over(int32_t element)
    {
        // The frame is read anew at each call, so the point fits the canvas as it is laid out now;
        // a film window must be open. The x comes from the element's centre depth, the y from the
        // middle of the first graph.
        const FilmFrame& frame = Canvas().Frame();
        return { frame.DepthToX(Canvas().PlayedSource().ElementCentres[std::size_t(element)]),
            frame.Graph0.Bounds.center().y() };
    }

    QStringList LogLines() const
    {
        // Skipping empty parts keeps the newline at the end of the log from counting as a further
        // line; a missing log gives an empty list.
        return QString::fromUtf8(ReadBytes(Path("log.txt"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The tool is a process of its own, so its log appears some time after the start and has to be
    // polled. The sleep runs no event loop: Qt timers, the 30 s guard among them, don't fire
    // during the wait.
    bool WaitForArguments(int count)
    {
        // Up to 20 s: a sanitized tool on a loaded machine can take seconds to start.
        for (int i = 0; i < 800; ++i) {
            // More lines than asked for also end the wait; the caller's comparison of the whole
            // list then shows the surplus.
            if (LogLines().size() >= count)
                return true;
            QThread::msleep(25);
        }
        return false;
    }

    // Declared first and so destroyed last, after every member that may still use files in the
    // folder.
    QTemporaryDir m_dir;
    std::vector<QByteArray> m_saved;
    ScopedMachineRegistryFile m_registry { QStringLiteral("/nonexistent/registry.ini") };
    ScriptedMessageHost m_host;
    ScopedMessageHost m_installedHost { m_host };
    // Fixes the decimal separator for the test, whatever the machine's locale: the expected texts
    // read "0,05", not "0.05".
    ScopedDecimalSeparator m_comma { QLatin1Char(',') };
    TFilmMaster m_master;
    ScopedFilmMaster m_installedMaster { m_master };
    // Built on m_master and therefore declared after it; the window in turn takes both.
    TFilmControl m_control { m_master };
    std::unique_ptr<TFormMainPlintor> m_window;
    TPostProcs m_list; // outlives the window's items: the window is reset in TearDown
    QString m_film;
    int m_recordCount = 0;
};

TEST_F(ViewerPostProcs, PickListsOfPositionsAndRanges)
{
    ASSERT_NE(m_window->OpenFilmWindow(m_film, QString()), nullptr);
    const TFilmDataSource& source = Canvas().PlayedSource();
    ASSERT_EQ(source.Layers.size(), 2u);
    // Ties the constant to the film as read back: elements 0 to 3 are in the first layer, so its
    // count equals the index of the next layer's first element.
    ASSERT_EQ(source.Layers[0].ElementCount, FirstOfSecondLayer);
    const QString first = QStringLiteral("LayerName=Kalkm\u00f6rtel \u20ac");
    struct Row {
        const char* name;
        FilmPickResult pick;
        QStringList expected;
    };
    // A pick holds the first and last element, then the two depths. Element indices run on through
    // the layers: the second layer's 5 is not restarted at 1. The range 1 to 3 goes from the upper
    // bound of element 1, 0.03, to the lower bound of element 3, 0.09. Depths keep four
    // significant digits, leading zeros not counted: 0.0753219 becomes 0,07532.
    const Row rows[] = {
        { "one position", { 2, PickNone, 0.05, 0.0 },
            { first, QStringLiteral("BulkDensity=1601"), QStringLiteral("ElementIndex=2"),
                QStringLiteral("Depth=0,05") } },
        { "a position in the second layer", { 5, PickNone, 0.095, 0.0 },
            { QStringLiteral("LayerName=Material2"), QStringLiteral("BulkDensity=1602"),
                QStringLiteral("ElementIndex=5"), QStringLiteral("Depth=0,095") } },
        { "a range", { 1, 3, 0.03, 0.09 },
            { first, QStringLiteral("BulkDensity=1601"), QStringLiteral("ElementIndex=1"),
                QStringLiteral("Depth=0,03"), QStringLiteral("ElementIndex2=3"),
                QStringLiteral("Depth2=0,09") } },
        { "a one-element range has no second element", { 1, 1, 0.035, 0.035 },
            { first, QStringLiteral("BulkDensity=1601"), QStringLiteral("ElementIndex=1"),
                QStringLiteral("Depth=0,035") } },
        { "depths with more digits than four", { 3, PickNone, 0.0753219, 0.0 },
            { first, QStringLiteral("BulkDensity=1601"), QStringLiteral("ElementIndex=3"),
                QStringLiteral("Depth=0,07532") } },
        { "the radiation bar is no element", { PickOverBar, PickNone, 0.0, 0.0 }, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Compares whole lists, so order and surplus entries count too; for the radiation bar the
        // list must be empty.
        EXPECT_EQ(PostProcPickList(source, row.pick), row.expected);
    }
}

TEST_F(ViewerPostProcs, StartsThroughTheMenuReachTheTool)
{
    // Quenby (one position) and a general-course tool with AreaSelection (ranges): each item of the menu
    // picks on the active film and starts the tool as its own process with case id "<pid>_0".
    Describe(2, QStringLiteral("Quenby"), false);
    Describe(50, QStringLiteral("Averager"), true);
    BuildViewerPostProcs(*m_window, m_list, Path("programs"));
    // The two descriptions and the viewer's own entry, which gets neither a menu item nor a
    // button; hence only two buttons below.
    ASSERT_EQ(m_list.Count(), 3);
    // Without a film window the items and buttons wait disabled.
    const QList<QAction*> buttons = m_window->findChild<QToolBar*>(QStringLiteral("ToolBar2"))->actions();
    ASSERT_EQ(buttons.size(), 2);
    for (QAction* button : buttons)
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    // Opened after the menu was built, so the items enabled further down must have changed state
    // with the film window.
    ASSERT_NE(m_window->OpenFilmWindow(m_film, QString()), nullptr);
    ASSERT_NE(m_window->ActiveChild(), nullptr);
    EXPECT_EQ(MenuTexts(),
        (QStringList { QStringLiteral("Quenby"), QStringLiteral("Averager"), QStringLiteral("-"),
            QStringLiteral("More Information...") }));

    struct Row {
        const char* name;
        const char* tool;
        int32_t from; // pressed over this element
        int32_t to; // released over this one (a click when equal)
        QString prefix; // of the exchange files
        QByteArray root;
        std::vector<QByteArray> contained;
        std::vector<QByteArray> absent;
        int columns; // per data line
    };
    // The descriptor is compared as ISO-8859-1 bytes: ö is the single byte F6, while the euro sign
    // has no place in that encoding and appears as the reference &#8364;. A click gives the
    // element's centre, for element 2 (0.04 + 0.06) / 2 = 0,05 and for element 1 0,035. Dragging
    // from 1 to 3 gives the outer bounds 0,03 and 0,09.
    const Row rows[] = {
        { "Quenby at one position", "Quenby", 2, 2, QStringLiteral("Quenby_"), "Quenby",
            { "<LayerName>Kalkm\xF6rtel &#8364;</LayerName>\r\n", "<Depth>0,05</Depth>\r\n",
                "<CaseName>Wall \xD6st</CaseName>\r\n" },
            { "ElementIndex" }, 3 },
        { "a general course over one element", "Averager", 1, 1, QStringLiteral("GeneralCourse_"),
            "GeneralCourse",
            { "<LayerName>Kalkm\xF6rtel &#8364;</LayerName>\r\n", "<BulkDensity>1601</BulkDensity>\r\n",
                "<Depth>0,035</Depth>\r\n" },
            { "Depth2" }, 4 },
        { "a general course over a range", "Averager", 1, FirstOfSecondLayer - 1,
            QStringLiteral("GeneralCourse_"), "GeneralCourse",
            { "<Depth>0,03</Depth>\r\n<Depth2>0,09</Depth2>\r\n" }, {}, 4 },
    };
    const QString caseId = QString::number(QCoreApplication::applicationPid()) + QStringLiteral("_0");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Otherwise the previous row's three lines would satisfy WaitForArguments before the new
        // process has written anything.
        QFile::remove(Path("log.txt"));
        QAction* item = nullptr;
        for (QAction* a : m_window->findChild<QMenu*>(QStringLiteral("mnuResultAnalysis"))->actions())
            if (a->text() == QLatin1String(row.tool))
                item = a;
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        // Both points are worked out before the pick starts and captured by value, since the
        // lambda runs later, inside the pick's loop.
        const QPoint from = Over(row.from);
        const QPoint to = Over(row.to);
        TFilmCanvas* canvas = &Canvas();
        // The mouse acts once the pick waits in its loop.
        QTimer::singleShot(0, canvas, [canvas, from, to] {
            QTest::mouseMove(canvas, from);
            QTest::mousePress(canvas, Qt::LeftButton, {}, from);
            QTest::mouseMove(canvas, to);
            QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
        });
        // Returns only when the pick has ended, so the mouse events have to be queued beforehand;
        // queued after this line they would never reach the waiting pick.
        item->trigger();

        // The folder is joined without a separator, so ExchangeFolder must end in one. Both
        // general-course rows use the same file name, and the later start has to replace the
        // earlier content.
        const QString descriptor
            = m_list.ExchangeFolder + row.prefix + QString::number(m_list.ProcessId) + QStringLiteral(".xml");
        // The tool logs one line per argument: the descriptor, the action and the case id. Reading
        // the descriptor only afterwards makes sure that it has been written.
        ASSERT_TRUE(WaitForArguments(3));
        EXPECT_EQ(LogLines(),
            (QStringList { QStringLiteral("argv\t") + descriptor, QStringLiteral("argv\t/Action=open"),
                QStringLiteral("argv\t/CaseID=") + caseId }));
        const QByteArray xml = ReadBytes(descriptor);
        EXPECT_TRUE(xml.startsWith(
            "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<" + row.root + " version=\"1.0\">\r\n"))
            << xml.toStdString();
        EXPECT_TRUE(xml.contains("<CaseID>" + caseId.toLatin1() + "</CaseID>\r\n"));
        for (const QByteArray& part : row.contained)
            EXPECT_TRUE(xml.contains(part)) << part.toStdString() << "\n" << xml.toStdString();
        // Guards against entries that don't belong: element indices are in the pick list but not
        // in Quenby's descriptor, and a single element has no second depth.
        for (const QByteArray& part : row.absent)
            EXPECT_FALSE(xml.contains(part)) << part.toStdString();
        const QStringList lines
            = QString::fromLatin1(ReadBytes(m_list.ExchangeFolder + row.prefix
                                      + QString::number(m_list.ProcessId) + QStringLiteral(".txt")))
                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // One line per record and no heading line; the final line break adds none, as empty parts
        // are skipped.
        ASSERT_EQ(lines.size(), m_recordCount);
        for (const QString& line : lines)
            EXPECT_EQ(line.split(QLatin1Char('\t'), Qt::SkipEmptyParts).size(), row.columns)
                << line.toStdString();
    }

    // A pick cancelled with another button starts nothing.
    QFile::remove(Path("log.txt"));
    TFilmCanvas* canvas = &Canvas();
    const QPoint at = Over(2);
    // Queued before the pick for the same reason as above, here with the right button.
    QTimer::singleShot(0, canvas, [canvas, at] {
        QTest::mousePress(canvas, Qt::RightButton, {}, at);
        QTest::mouseRelease(canvas, Qt::RightButton, {}, at);
    });
    // Called directly instead of through the menu, so that the result of the cancelled pick can be
    // checked as well.
    EXPECT_FALSE(PostProcPick(m_list, 1, *canvas, m_film));
    EXPECT_FALSE(QFile::exists(Path("log.txt")));
}

TEST_F(ViewerPostProcs, WithoutEnablingDescriptionsTheMenuHoldsOnlyMoreInformation)
{
    // The U-value tool enabled for the viewer is left out: the viewer holds no case results.
    WriteText(Path("programs/ID_1.ini"),
        QStringLiteral("[ID_1]\r\nName=Calvane\r\nExeName=%1\r\nforPlintor=True\r\n")
            .arg(QStringLiteral(FAKE_POSTPROC))
            .toLatin1());
    // This description is complete, but its program was never created in the test's folder, so the
    // entry is left out for that reason alone.
    Describe(2, QStringLiteral("Quenby"), false, Path("no-such-program"));
    BuildViewerPostProcs(*m_window, m_list, Path("programs"));
    EXPECT_EQ(m_list.Count(), 1); // the viewer's own entry, never shown
    // A list of exactly one text also rules out a separator above the item when no tool precedes
    // it.
    EXPECT_EQ(MenuTexts(), QStringList { QStringLiteral("More Information...") });
    EXPECT_TRUE(m_window->findChild<QToolBar*>(QStringLiteral("ToolBar2"))->actions().isEmpty());
}

} // namespace
