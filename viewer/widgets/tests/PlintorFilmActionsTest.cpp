// SPDX-License-Identifier: MIT
// The viewer's film commands through the main window's actions on a written film: "Create Course..." picked
// with the mouse up to its course window, "&Picture..", "To Clipboard", "ASC-Profile..." and "&AVI-Film...";
// and the ASC profile of an in-memory film byte for byte; a mean of "Mean Up To ..." kept through the
// properties' Apply; what "More Information..." opens, and that it is hidden with nothing to open.
#include "../../../core/widgets/tests/MenuClicks.h"
#include "DatePattern.h"
#include "FilmPicker.h"
#include "FilmPictureExport.h"
#include "MessageHost.h"
#include "PlintorTestFiles.h"
#include "RampFilmSource.h"
#include "TFilmCanvas.h"
#include "TFilmControl.h"
#include "TFilmMaster.h"
#include "TFormAviExport.h"
#include "TFormCourse.h"
#include "TFormFilmProperties.h"
#include "TFormJump.h"
#include "TFormMainPlintor.h"
#include "TFormProgress.h"
#include "TOFBin2.h"
#include "TextTranslation.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXYSeries>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Watches for the course window and closes it; remembers its caption.
struct CourseWindowCloser {
    CourseWindowCloser()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* form = dynamic_cast<TFormCourse*>(QApplication::activeModalWidget());
            if (!form || !form->isVisible())
                return;
            captions << form->windowTitle();
            form->close();
        });
        timer.start(20);
    }
    QTimer timer;
    QStringList captions;
};

class PlintorFilmActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCollectMissing(false);
        window = plintortest::MakeWindow(dir, master, control);
        window->resize(1400, 900);
        window->show();
        film = dir.filePath(QStringLiteral("Wall_North.fid"));
        plintortest::WriteFilm(film, 5);
        child = window->OpenFilmWindow(film, QString());
        ASSERT_NE(child, nullptr);
        window->Mdi()->setActiveSubWindow(window->Mdi()->subWindowList().front());
        QApplication::processEvents();
        // A guard against a command that never returns: the test fails instead of hanging.
        QTimer::singleShot(30000, window.get(), [] {
            FilmPicker::CancelAllPicks();
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
    }
    void TearDown() override { window.reset(); }

    TFilmCanvas& Canvas() { return *child->Canvas; }

    // The canvas point over an element's centre in the first graph.
    QPoint Over(int32_t element)
    {
        const FilmFrame& frame = Canvas().Frame();
        return { frame.DepthToX(Canvas().PlayedSource().ElementCentres[static_cast<std::size_t>(element)]),
            frame.Graph0.Bounds.center().y() };
    }

    QTemporaryDir dir;
    ScriptedMessageHost host;
    ScopedMessageHost installedHost { host };
    TFilmMaster master;
    ScopedFilmMaster installed { master };
    TFilmControl control { master };
    std::unique_ptr<TFormMainPlintor> window;
    QString film;
    TMDIChild* child = nullptr;
};

int SeriesPoints(QChart* chart, const char* name)
{
    for (QAbstractSeries* s : chart->series())
        if (s->objectName() == QLatin1String(name))
            return qobject_cast<QXYSeries*>(s)->count();
    return -1;
}

} // namespace

TEST_F(PlintorFilmActions, CreateCourseFromTheMenuShowsTheCourseWindow)
{
    TFilmDataSource& source = Canvas().PlayedSource();
    source.Next();
    Canvas().CanvasResize();
    const float shownHours = source.Record[0];
    const QPoint at = Over(1);

    // Once the pick waits, a click over element 1; once the course window is up, read it and close it.
    QString prompt;
    QTimer::singleShot(0, &Canvas(), [&] {
        prompt = window->statusBar()->currentMessage();
        QTest::mouseMove(&Canvas(), at);
        QTest::mouseClick(&Canvas(), Qt::LeftButton, {}, at);
    });
    QString caption, title;
    int temperatures = -1, waterContents = -1;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* form = dynamic_cast<TFormCourse*>(QApplication::activeModalWidget());
        if (!form || !form->isVisible())
            return;
        watcher.stop();
        caption = form->windowTitle();
        title = form->HeatChart()->title();
        temperatures = SeriesPoints(form->HeatChart(), "Temp");
        waterContents = SeriesPoints(form->MoistureChart(), "WCMean");
        form->close();
    });
    watcher.start(20);
    window->Action(QStringLiteral("actCreateCourse"))->trigger();

    EXPECT_EQ(caption, source.FileName);
    // While the pick waited, the status bar said what to do; afterwards it is free again.
    EXPECT_TRUE(prompt.startsWith(QStringLiteral("Create Course: click"))) << prompt.toStdString();
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
    const int records = source.LastRecordIndex + 1;
    EXPECT_EQ(temperatures, records);
    EXPECT_EQ(waterContents, records);
    EXPECT_TRUE(title.startsWith(source.GetLayer(0).Name)) << title.toStdString();
    // The canvas shows the record it showed before, and the films are idle again.
    EXPECT_EQ(source.Record[0], shownHours);
    EXPECT_FALSE(FilmPicker::Busy());
    EXPECT_TRUE(window->Action(QStringLiteral("actMeanUpTo"))->isEnabled());
}

// "Mean Up To ..." to the end of the film, then Properties with Apply (once as it stands, once with another
// title): the film still shows the mean, not the record the mean ended at.
TEST_F(PlintorFilmActions, TheMeanStaysThroughThePropertiesApply)
{
    const auto values = [this] {
        const FilmFrame& frame = Canvas().Frame();
        std::vector<double> v = frame.Graph0.Curve1.Values;
        v.insert(v.end(), frame.Graph1.Curve1.Values.begin(), frame.Graph1.Curve1.Values.end());
        return v;
    };
    const std::vector<double> first = values();
    plintortest::DriveShown<TFormJump>(
        [&] { ClickMenuItem(*window, window->Action(QStringLiteral("actMeanUpTo"))); },
        [](TFormJump& jump) {
            for (QPushButton* b : jump.findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("...End of Film")) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            ADD_FAILURE() << "no \"...End of Film\"";
        });
    QApplication::processEvents();
    const std::vector<double> mean = values();
    ASSERT_FALSE(mean.empty());
    ASSERT_NE(mean, first) << "the film's records do not differ";

    for (const char* title : { "", "Mean of the wall" }) {
        SCOPED_TRACE(title);
        plintortest::DriveShown<TFormFilmProperties>(
            [&] { ClickMenuItem(*window, window->Action(QStringLiteral("actProperties"))); },
            [&](TFormFilmProperties& properties) {
                if (*title != 0) {
                    properties.edtTitle->selectAll();
                    QTest::keyClicks(properties.edtTitle, QLatin1String(title));
                }
                QTest::mouseClick(properties.btnApply, Qt::LeftButton);
                QApplication::processEvents();
                const std::vector<double> shown = values();
                ASSERT_EQ(shown.size(), mean.size());
                for (std::size_t k = 0; k < mean.size(); ++k)
                    EXPECT_NEAR(shown[k], mean[k], 1e-9 * std::max(1.0, std::abs(mean[k]))) << k;
                QTest::mouseClick(properties.btnCancel, Qt::LeftButton);
            });
    }
    EXPECT_EQ(Canvas().Frame().Title, QStringLiteral("Mean of the wall"));
    const QImage shot = Canvas().grab().toImage();
    EXPECT_TRUE(shot.save(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("mean_after_apply.png"))));
}

// "More Information..." is hidden while there is nothing to open; it opens the suite's guide at the viewer's
// section, or the installation's result-analysis PDF when that is there.
TEST_F(PlintorFilmActions, MoreInformationOpensTheGuideOrIsHidden)
{
    QAction* item = window->Action(QStringLiteral("actMoreInformation"));
    ASSERT_NE(item, nullptr);
    QMenu* menu = nullptr;
    for (QAction* title : window->menuBar()->actions())
        if (title->menu() && title->menu()->actions().contains(item))
            menu = title->menu();
    ASSERT_NE(menu, nullptr);
    const auto openMenu = [&] {
        QMenuBar* bar = window->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        for (int i = 0; i < 200 && !menu->isVisible(); ++i)
            QTest::qWait(10);
        EXPECT_TRUE(menu->isVisible());
    };
    openMenu();
    EXPECT_FALSE(item->isVisible());
    QTest::keyClick(menu, Qt::Key_Escape);

    // The guide as the build places it beside the program.
    QFile guide(QStringLiteral(VELM_TEST_SOURCE_DIR "/../../docs/help/velm/VELM_en.html"));
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
    const QByteArray text = guide.readAll();
    // The section it is opened at is there.
    EXPECT_TRUE(text.contains("id=\"plintor\"")) << "no section \"plintor\" in the guide";
    QFile copy(dir.filePath(QStringLiteral("VELM_en.html")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(text);
    copy.close();
    QStringList opened;
    window->Dialogs.openDocument = [&](QWidget*, const QString& file, const QString& anchor) {
        opened << QFileInfo(file).fileName() + u'#' + anchor;
    };
    openMenu();
    ASSERT_TRUE(item->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    EXPECT_EQ(opened, QStringList { QStringLiteral("VELM_en.html#plintor") });

    // The installation's own PDF goes first.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Doc")));
    QFile pdf(dir.filePath(QStringLiteral("Doc/ResultAnalysis_in_VELM.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
    pdf.close();
    opened.clear();
    ClickMenuItem(*window, item);
    EXPECT_EQ(opened, QStringList { QStringLiteral("ResultAnalysis_in_VELM.pdf#") });
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(PlintorFilmActions, PictureClipboardAndAscProfileFromTheMenu)
{
    struct Asked {
        QString caption, proposed, filter, suffix;
    } asked;
    QString answer;
    window->Dialogs.saveFile = [&](QWidget*, const QString& caption, const QString& proposed,
                                   const QString& filter, const QString& suffix) {
        asked = { caption, proposed, filter, suffix };
        return answer;
    };
    const QImage& frame = Canvas().Frame().Image();
    ASSERT_FALSE(frame.isNull());
    const QString base = dir.filePath(QStringLiteral("Wall_North"));

    // "&Picture..": the film's name without extension proposed; a bitmap name in capitals is written as
    // BMP, any other name leaves nothing behind, a cancel does nothing.
    struct Row {
        const char* answer;
        bool written;
    } rows[] = { { "Step.BMP", true }, { "step.bmp", true }, { "Step.png", false }, { "", false } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        answer = *row.answer ? dir.filePath(QLatin1String(row.answer)) : QString();
        window->Action(QStringLiteral("actPicture"))->trigger();
        EXPECT_EQ(asked.caption, QStringLiteral("Save Timestep as ..."));
        EXPECT_EQ(asked.proposed, base);
        EXPECT_EQ(asked.filter, QStringLiteral("Bitmaps (*.bmp)"));
        EXPECT_EQ(asked.suffix, QStringLiteral("bmp"));
        if (answer.isEmpty())
            continue;
        ASSERT_EQ(QFile::exists(answer), row.written);
        // A written picture is named in the status bar.
        EXPECT_EQ(window->statusBar()->currentMessage().endsWith(answer), row.written)
            << window->statusBar()->currentMessage().toStdString();
        window->statusBar()->clearMessage();
        if (!row.written)
            continue;
        QFile file(answer);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.read(2), QByteArray("BM"));
        const QImage read(answer);
        EXPECT_EQ(read.size(), frame.size());
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), frame.convertToFormat(QImage::Format_RGB32));
        QFile::remove(answer);
    }
    EXPECT_TRUE(host.messages.isEmpty());

    // "To Clipboard": the same picture.
    QGuiApplication::clipboard()->clear();
    window->Action(QStringLiteral("actToClipboard"))->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), frame.convertToFormat(QImage::Format_RGB32));

    // "ASC-Profile...": the film's name with ".asc" proposed, the text of the step shown.
    answer = dir.filePath(QStringLiteral("profile.asc"));
    window->Action(QStringLiteral("actAscProfile"))->trigger();
    EXPECT_EQ(asked.proposed, base + QStringLiteral(".asc"));
    EXPECT_EQ(asked.filter, QStringLiteral("ASC-File (*.asc)"));
    QFile asc(answer);
    ASSERT_TRUE(asc.open(QIODevice::ReadOnly));
    const QByteArray text = asc.readAll();
    EXPECT_EQ(text, TimestepAscText(Canvas()));
    EXPECT_TRUE(text.startsWith("Velm Export Timestep\r\n"));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("File written: ") + answer);
    window->statusBar()->clearMessage();

    // A folder that does not exist: the user is told, nothing is claimed.
    answer = dir.filePath(QStringLiteral("missing/profile.asc"));
    window->Action(QStringLiteral("actAscProfile"))->trigger();
    EXPECT_FALSE(QFile::exists(answer));
    EXPECT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty()) << "nothing written, nothing claimed";
}

TEST_F(PlintorFilmActions, AviFilmFromTheMenu)
{
    QString proposed, filter, answer;
    window->Dialogs.saveFile
        = [&](QWidget*, const QString&, const QString& name, const QString& kind, const QString&) {
              proposed = name;
              filter = kind;
              return answer;
          };
    // A cancelled save dialog asks nothing more.
    window->Action(QStringLiteral("actAviFilm"))->trigger();
    EXPECT_EQ(proposed, dir.filePath(QStringLiteral("Wall_North.avi")));
    EXPECT_EQ(filter, QStringLiteral("Avi-Film (*.avi)"));

    // A chosen name: the options with their defaults (the current record to the film's end), then the file.
    answer = dir.filePath(QStringLiteral("Wall_North.avi"));
    bool asked = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* form = dynamic_cast<TFormAviExport*>(QApplication::activeModalWidget());
        if (!form || !form->isVisible())
            return;
        watcher.stop();
        asked = true;
        form->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    watcher.start(20);
    window->Action(QStringLiteral("actAviFilm"))->trigger();
    EXPECT_TRUE(asked);
    QFile avi(answer);
    ASSERT_TRUE(avi.open(QIODevice::ReadOnly));
    const QByteArray head = avi.read(12);
    EXPECT_EQ(head.left(4), QByteArray("RIFF"));
    EXPECT_EQ(head.mid(8, 4), QByteArray("AVI "));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("File written: ") + answer);
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_FALSE(FilmPicker::Busy());
}

// The time step of an in-memory film with known values: record 2 of the ramp (temperatures 14, 15, 16 °C,
// 50 %, water contents 102, 112, 122 kg/m³ at 0.5, 2 and 4.5 cm) with boundary values and bar readings
// set by hand. Dew points from the Magnus form over water (a = 17.08, b = 234.18) at 50 %.
TEST(FilmTimestepAsc, TextByteForByte)
{
    SetCollectMissing(false);
    DateTimeSeparators separators; // "/" and ":"
    ScopedDateTimeSeparators installedSeparators(separators);
    TFilmMaster master;
    ScopedFilmMaster installed { master };
    auto owned = std::make_unique<RampSource>(2.0);
    RampSource* ramp = owned.get();
    auto canvas = TFilmCanvas::CreateForSource(std::move(owned));
    canvas->resize(900, 600);
    canvas->show();
    QApplication::processEvents();
    ramp->JumpTo(AddHours(2.0, ramp->StartDate()));
    canvas->CanvasResize();
    ramp->Record[8] = 250.0f; // short-wave radiation outside [W/m²]
    ramp->Record[10] = 1.5f; // rain outside [mm/h]
    ramp->Record[12] = 21.5f; // air temperatures outside and inside [°C]
    ramp->Record[13] = -3.25f;
    ramp->Record[14] = 60.0f; // relative humidities outside and inside [%]
    ramp->Record[15] = 80.0f;
    canvas->Step(true, 2);

    const QByteArray expected = QString::fromUtf8(
        "Velm Export Timestep\r\n"
        "01/01/2001\t02:00\r\n"
        "Position\tTemperature\tRel. Humidity\tWater Content\tDewpoint\tRadiation\tRain\r\n"
        "[cm]\t[°C]\t[%]\t[kg/m³]\t[°C]\t[W/m²]\t[mm/h]\r\n"
        "(Boundary Cond. )\t21.5\t60\t\t\t250\t1.5\r\n"
        "0.5\t14\t50\t102\t3.7663\r\n"
        "2\t15\t50\t112\t4.6854\r\n"
        "4.5\t16\t50\t122\t5.6041\r\n"
        "(Boundary Cond. )\t-3.25\t80\r\n")
                                    .toUtf8();
    EXPECT_EQ(TimestepAscText(*canvas), expected);

    // Hidden bars still report the reading of the step, not the one last drawn; the file holds the text.
    canvas->Frame().Options.ShowBars = false;
    canvas->CanvasResize();
    ramp->Record[8] = 400.0f;
    ramp->Record[10] = 1.5f;
    ramp->Record[12] = 21.5f;
    ramp->Record[13] = -3.25f;
    ramp->Record[14] = 60.0f;
    ramp->Record[15] = 80.0f;
    canvas->Step(false, 2);
    const QByteArray hidden = QByteArray(expected).replace("\t250\t1.5", "\t400\t1.5");
    EXPECT_EQ(TimestepAscText(*canvas), hidden);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("step.asc"));
    ASSERT_TRUE(ExportTimestepAsc(*canvas, target));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), hidden);

    // In IP units every column follows the canvas: depth 0.5 cm = 0.19685 in, 14 °C = 57.2 °F, 21.5 °C =
    // 70.7 °F, 1.5 mm/h = 0.059055 in/h.
    canvas->Frame().Options.UnitsSI = false;
    canvas->CanvasResize();
    ramp->Record[10] = 1.5f;
    ramp->Record[12] = 21.5f;
    ramp->Record[14] = 60.0f;
    canvas->Step(false, 2);
    const QList<QByteArray> lines = TimestepAscText(*canvas).split('\n');
    ASSERT_EQ(lines.size(), 10); // nine lines and the empty rest after the last line end
    EXPECT_EQ(QString::fromUtf8(lines[3]),
        QString::fromUtf8("[in]\t[°F]\t[%]\t[lb/ft³]\t[°F]\t[Btu/(h ft²)]\t[in/h]\r"));
    EXPECT_TRUE(lines[4].startsWith("(Boundary Cond. )\t70.7\t60\t\t\t")) << lines[4].toStdString();
    EXPECT_TRUE(lines[4].endsWith("\t0.059055\r")) << lines[4].toStdString();
    EXPECT_TRUE(lines[5].startsWith("0.19685\t57.2\t50\t")) << lines[5].toStdString();
}

TEST_F(PlintorFilmActions, ActivatingAnotherFilmWindowEndsAWaitingPick)
{
    const QString south = dir.filePath(QStringLiteral("Wall_South.fid"));
    plintortest::WriteFilm(south, 5);
    TMDIChild* second = window->OpenFilmWindow(south, QString());
    ASSERT_NE(second, nullptr);
    window->Mdi()->tileSubWindows();
    auto* firstSub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    auto* secondSub = qobject_cast<QMdiSubWindow*>(second->parentWidget());
    window->Mdi()->setActiveSubWindow(firstSub);
    QApplication::processEvents();

    // A pick waits on the first film; the user clicks into the second film window's title instead.
    CourseWindowCloser closer;
    bool clicked = false;
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (!FilmPicker::Busy() || clicked)
            return;
        clicked = true;
        QTest::mouseClick(secondSub, Qt::LeftButton, {}, QPoint(secondSub->width() / 2, 6));
    });
    clicker.start(20);
    window->Action(QStringLiteral("actCreateCourse"))->trigger();
    clicker.stop();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(window->Mdi()->activeSubWindow(), secondSub);
    EXPECT_FALSE(FilmPicker::Busy()) << "the pick on the film left behind still waits";
    EXPECT_TRUE(closer.captions.isEmpty()) << "a course was built although nothing was picked";

    // Create Course on the second film now picks there and shows its course.
    TFilmCanvas& canvas = *second->Canvas;
    const FilmFrame& frame = canvas.Frame();
    const QPoint at(
        frame.DepthToX(canvas.PlayedSource().ElementCentres[1]), frame.Graph0.Bounds.center().y());
    QTimer::singleShot(0, &canvas, [&] {
        QTest::mouseMove(&canvas, at);
        QTest::mouseClick(&canvas, Qt::LeftButton, {}, at);
    });
    window->Action(QStringLiteral("actCreateCourse"))->trigger();
    EXPECT_EQ(closer.captions, QStringList { canvas.PlayedSource().FileName });
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.front().text.toStdString();
}

TEST_F(PlintorFilmActions, AnOpenDuringACourseBuildLeavesTheActionsOffUntilItEnds)
{
    // A long film, so that the build's loop runs for a while; an open arrives in the middle of it.
    const QString longFilm = dir.filePath(QStringLiteral("Wall_Long.fid"));
    plintortest::WriteFilm(longFilm, 4000);
    const QString arriving = dir.filePath(QStringLiteral("Wall_East.fid"));
    plintortest::WriteFilm(arriving, 5);
    TMDIChild* built = window->OpenFilmWindow(longFilm, QString());
    ASSERT_NE(built, nullptr);
    window->Mdi()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(built->parentWidget()));
    QApplication::processEvents();
    TFilmCanvas& canvas = *built->Canvas;
    const FilmFrame& frame = canvas.Frame();
    const QPoint at(
        frame.DepthToX(canvas.PlayedSource().ElementCentres[1]), frame.Graph0.Bounds.center().y());
    QTimer::singleShot(0, &canvas, [&] {
        QTest::mouseMove(&canvas, at);
        QTest::mouseClick(&canvas, Qt::LeftButton, {}, at);
    });

    struct During {
        bool opened = false;
        bool createCourseEnabled = true;
        bool meanUpToEnabled = true;
        bool progressModal = false;
        bool progressActive = false;
        int windows = 0;
    } during;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        TFormProgress* progress = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = dynamic_cast<TFormProgress*>(w); p && p->isVisible())
                progress = p;
        if (!progress)
            return;
        if (!during.opened) {
            during.opened = true;
            window->OpenFilmWindow(arriving, QString()); // as an instruction from VELM does
            return;
        }
        // Rounds later, still inside the loop.
        during.createCourseEnabled = window->Action(QStringLiteral("actCreateCourse"))->isEnabled();
        during.meanUpToEnabled = window->Action(QStringLiteral("actMeanUpTo"))->isEnabled();
        during.progressModal = progress->windowModality() == Qt::ApplicationModal;
        during.progressActive = during.progressActive || QApplication::activeWindow() == progress;
        during.windows = int(window->Mdi()->subWindowList().size());
    });
    watcher.start(0);
    CourseWindowCloser closer;
    window->Action(QStringLiteral("actCreateCourse"))->trigger();
    watcher.stop();

    ASSERT_TRUE(during.opened) << "the build showed no progress window";
    EXPECT_EQ(during.windows, 3) << "the arriving film was opened";
    EXPECT_FALSE(during.createCourseEnabled) << "the open freed the actions in the middle of the loop";
    EXPECT_FALSE(during.meanUpToEnabled);
    EXPECT_TRUE(during.progressModal);
    EXPECT_TRUE(during.progressActive) << "the progress window lost the focus";
    EXPECT_EQ(closer.captions, QStringList { longFilm });
    // The loop's end frees them.
    EXPECT_TRUE(window->Action(QStringLiteral("actCreateCourse"))->isEnabled());
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.front().text.toStdString();
}
