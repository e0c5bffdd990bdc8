// SPDX-License-Identifier: MIT
// The "Measured Data" dialog and its import window offscreen with a scripted message host: OK writes the
// import into the case, a cancelled dialog keeps the old record and file, "Abort" stops the import. One
// screenshot of both windows lands in the build folder. On the display, an import started with a click on
// "Analysing" ends in a message that stands whole in its window.
#include "../../../core/widgets/tests/ModalDriver.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "../../../core/widgets/tests/TextFitChecker.h"
#include "BoundEdits.h"
#include "MeasuredDataImport.h"
#include "MessageHost.h"
#include "ProgramContext.h"
#include "ResultFileWriter.h"
#include "TForm_Messadaten.h"
#include "TForm_TimerMessDaten.h"
#include "TGrafika_TypLS.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace testresults;

namespace {

// A rectangle as "x,y wxh", for a failure's message.
std::string Described(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
        + std::to_string(r.height());
}

const QDateTime ImportMoment(QDate(2024, 5, 17), QTime(12, 0));

class MeasuredWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_context.clock = [] { return ImportMoment; };
        m_mFile = Path("M_0.tmp");
        WriteBytes(Path("courses.mes"), "0 20 80\n1 22.5 75\n2 21 90\n");
        // The import window is modal: once its import has ended well, grab it and press its "OK".
        QObject::connect(&m_presser, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* window = qobject_cast<TForm_TimerMessDaten*>(w);
                if (window && window->isVisible() && window->Import().EndMark() == 1) {
                    QCoreApplication::processEvents();
                    // The closing summary stands whole in the window, once the window's layout has taken
                    // in its text (on a busy machine a few ticks later).
                    const QLabel* line = window->findChild<QLabel*>(QStringLiteral("Label2"));
                    m_summaryFits = line && !line->text().isEmpty()
                        && line->height() >= line->heightForWidth(line->width());
                    if (!m_summaryFits && ++m_settleTicks < 200)
                        return;
                    m_importShot = window->grab().toImage();
                    m_finalStatus = window->Label_Status()->text();
                    m_finalButton = window->BitBtn1()->text();
                    window->BitBtn1()->click();
                }
            }
        });
        m_presser.start(5);
    }

    QString Path(const char* name) const { return QDir(m_dir.path()).filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
    ProgramContext m_context;
    ScopedProgramContext m_installedContext { m_context };
    ScriptedMessageHost m_host;
    ScopedMessageHost m_installedHost { m_host };
    TMessDaten_TypLS m_case;
    QString m_mFile;
    QTimer m_presser;
    QImage m_importShot;
    bool m_summaryFits = false;
    int m_settleTicks = 0; // timer ticks waited for the summary's layout
    QString m_finalStatus;
    QString m_finalButton;
};

TEST_F(MeasuredWindowsTest, OkWritesTheImportIntoTheCase)
{
    WriteBytes(m_mFile, "old");
    TForm_Messadaten dialog(m_case, m_mFile);
    dialog.show();

    // Nothing named: the error, no import.
    dialog.Button3Click();
    ASSERT_EQ(m_host.messages.size(), 1);
    EXPECT_EQ(m_host.messages[0].text, QStringLiteral("File Name for Profiles/Courses not defined"));
    EXPECT_EQ(ReadBytes(m_mFile), QByteArray("old"));

    // "..." puts the chosen file into the edit and the copy, never into the case; the filter is Qt's form.
    QString offeredFilter;
    dialog.SetFileChooser([&](QWidget*, const QString& filter, const QString&) {
        offeredFilter = filter;
        return Path("courses.mes");
    });
    dialog.Button1Click();
    EXPECT_EQ(offeredFilter,
        QStringLiteral("Measured Data File [ASCII] (*.mes) (*.mes *.asc *.txt);;All Files (*.*) (*)"));
    EXPECT_EQ(dialog.Edit_Courses()->text(), Path("courses.mes"));
    EXPECT_EQ(dialog.Copy().GetString(TMessDaten_TypLS::fCoursesFileName), Path("courses.mes"));
    EXPECT_TRUE(m_case.GetString(TMessDaten_TypLS::fCoursesFileName).isEmpty());

    m_host.messages.clear();
    dialog.Button3Click();
    EXPECT_TRUE(m_host.messages.isEmpty());
    EXPECT_EQ(m_finalStatus, QStringLiteral("Measured Data transformed succesfully"));
    EXPECT_EQ(m_finalButton, QStringLiteral("OK"));
    EXPECT_TRUE(m_summaryFits);
    // Imported, not yet confirmed: the case's file and record are the old ones.
    EXPECT_EQ(ReadBytes(m_mFile), QByteArray("old"));
    EXPECT_EQ(m_case.CoursesCurves().Count(), 0);

    // One picture of both windows side by side.
    const QImage dialogShot = dialog.grab().toImage();
    ASSERT_FALSE(m_importShot.isNull());
    QImage both(dialogShot.width() + m_importShot.width() + 10,
        std::max(dialogShot.height(), m_importShot.height()), QImage::Format_ARGB32);
    both.fill(Qt::white);
    {
        QPainter painter(&both);
        painter.drawImage(0, 0, dialogShot);
        painter.drawImage(dialogShot.width() + 10, 0, m_importShot);
    }
    const QString shot
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("measured_data.png"));
    EXPECT_TRUE(both.save(shot, "PNG")) << shot.toStdString();

    dialog.BitBtn_OK()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.CaseChanged());
    EXPECT_TRUE(m_host.messages.isEmpty());
    EXPECT_FALSE(QFile::exists(MeasuredDataImport::SideFileName(m_mFile)));
    EXPECT_EQ(ReadBytes(m_mFile),
        Head(double(QDate(1899, 12, 30).daysTo(QDate(2024, 5, 17))) + 0.5)
            + Floats({ 0, 20, 80, 1, 22.5f, 75, 2, 21, 90 }));
    EXPECT_EQ(m_case.GetString(TMessDaten_TypLS::fBinFileName), m_mFile);
    EXPECT_EQ(m_case.GetLongInt(TMessDaten_TypLS::fCoursesRowCount), 3);
    ASSERT_EQ(m_case.CoursesCurves().Count(), 2);
    // OK wrote the limits as texts too.
    const auto* second = dynamic_cast<const TKurve_TypLS*>(m_case.CoursesCurves().Item(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetString(TKurve_TypLS::fYMin), QStringLiteral("75.00"));
    EXPECT_EQ(second->GetString(TKurve_TypLS::fYMax), QStringLiteral("90.00"));
}

TEST_F(MeasuredWindowsTest, CancelAfterAnImportKeepsTheOldRecordAndFile)
{
    // The case holds an earlier import with its file.
    WriteBytes(m_mFile, "earlier import");
    m_case.SetString(TMessDaten_TypLS::fCoursesFileName, Path("earlier.mes"));
    m_case.SetString(TMessDaten_TypLS::fBinFileName, m_mFile);
    m_case.SetLongInt(TMessDaten_TypLS::fCoursesRowCount, 7);
    TMessDaten_TypLS before;
    m_case.KopiujNaP(before);

    TForm_Messadaten dialog(m_case, m_mFile);
    dialog.show();
    dialog.Edit_Courses()->SetTextValue(Path("courses.mes"));
    dialog.Button3Click();
    EXPECT_EQ(dialog.Copy().CoursesCurves().Count(), 2);

    // Asked first: No keeps the dialog and its import, Yes drops both.
    m_host.answers = { MessageAnswer::No, MessageAnswer::Yes };
    dialog.BitBtn_Abort()->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(QFile::exists(MeasuredDataImport::SideFileName(m_mFile)));
    dialog.BitBtn_Abort()->click();
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(m_host.messages.size(), 2);
    EXPECT_EQ(m_host.messages[0].text,
        QStringLiteral("You have changed entries in the dialog. Shall these changes be ignored?"));
    EXPECT_FALSE(dialog.CaseChanged());
    EXPECT_TRUE(m_case.IsEqual(before));
    EXPECT_EQ(ReadBytes(m_mFile), QByteArray("earlier import"));
    EXPECT_FALSE(QFile::exists(MeasuredDataImport::SideFileName(m_mFile)));
}

TEST_F(MeasuredWindowsTest, AbortStopsTheImportWindow)
{
    m_presser.stop();
    QByteArray lines;
    for (int i = 0; i < 500; ++i)
        lines += QByteArray::number(i) + " 1 2\n";
    WriteBytes(Path("long.mes"), lines);
    m_case.SetString(TMessDaten_TypLS::fCoursesFileName, Path("long.mes"));
    TForm_TimerMessDaten window(m_case, m_mFile);
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" Import Measured Data"));
    EXPECT_TRUE(window.Label_Status()->font().bold());
    QTimer::singleShot(20, window.BitBtn1(), [&] { window.BitBtn1()->click(); });
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    EXPECT_EQ(window.Import().EndMark(), -1);
    EXPECT_EQ(m_case.CoursesCurves().Count(), 0);
    EXPECT_EQ(m_case.GetLongInt(TMessDaten_TypLS::fCoursesRowCount), 0);
    EXPECT_TRUE(m_host.messages.isEmpty());
}

// How a label falls short of showing its text: empty when every line of it stands within the label.
std::string LabelShortfall(const QLabel& label)
{
    const QRect room = label.contentsRect();
    const int height
        = label.hasHeightForWidth() ? label.heightForWidth(label.width()) : label.sizeHint().height();
    const int width = label.wordWrap() ? 0 : label.sizeHint().width();
    if (height <= label.height() && width <= label.width())
        return {};
    return QStringLiteral("\"%1\" needs %2 x %3 px, has %4 x %5")
        .arg(label.text())
        .arg(width)
        .arg(height)
        .arg(room.width())
        .arg(room.height())
        .toStdString();
}

// On the display, as a user starts it: "Analysing" clicked, the import ends, and its message stands whole
// in its window: the bold heading and the summary below it each within their label, apart from each other,
// and the window within the screen. With courses only, with courses and profiles, and with files in a folder
// of a long name (whose "Analysing: " line widens the window while the import runs). The screens are saved
// as "measured_data_message_<n>.png".
TEST_F(MeasuredWindowsTest, TheClosingMessageStandsWholeOnTheScreen)
{
    m_presser.stop();
    const QString longFolder
        = QStringLiteral("measured data of the north wall, second floor, sensors 1 to 3");
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(longFolder));
    WriteBytes(Path("profiles.mes"), "0.5 100 1.5 120\n");
    WriteBytes(QDir(Path("")).filePath(longFolder + QStringLiteral("/courses.mes")), "0 20 80\n1 22.5 75\n");
    struct Row {
        QString courses;
        QString profiles;
        const char* summary; // how the summary begins
    };
    const Row rows[] = {
        { Path("courses.mes"), QString(), "Read: 2 measured courses (3 values each)." },
        { Path("courses.mes"), Path("profiles.mes"),
            "Read: 2 measured courses (3 values each), 3 measured profiles (1 values each)." },
        { QDir(Path("")).filePath(longFolder + QStringLiteral("/courses.mes")), QString(),
            "Read: 2 measured courses (2 values each)." },
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.summary);
        ++n;
        TMessDaten_TypLS record;
        record.SetString(TMessDaten_TypLS::fCoursesFileName, row.courses);
        record.SetString(TMessDaten_TypLS::fProfilesFileName, row.profiles);
        TForm_Messadaten dialog(record, m_mFile);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        DriveModal<TForm_TimerMessDaten>([&] { QTest::mouseClick(dialog.Button3(), Qt::LeftButton); },
            [&](TForm_TimerMessDaten& window) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
                EXPECT_TRUE(QTest::qWaitFor([&] { return window.Import().EndMark() != 0; }, 10000));
                ASSERT_EQ(window.Import().EndMark(), 1);
                // The window has taken its last size once the window manager has answered.
                QTest::qWait(200);
                const QLabel& heading = *window.Label_Status();
                const QLabel& summary = *window.Label_Line();
                EXPECT_EQ(heading.text(), QStringLiteral("Measured Data transformed succesfully"));
                EXPECT_TRUE(summary.text().startsWith(QString::fromUtf8(row.summary)))
                    << summary.text().toStdString();
                EXPECT_EQ(LabelShortfall(heading), "");
                EXPECT_EQ(LabelShortfall(summary), "");
                EXPECT_FALSE(heading.geometry().intersects(summary.geometry()))
                    << "the heading stands over the summary";
                EXPECT_TRUE(window.rect().contains(heading.geometry()));
                EXPECT_TRUE(window.rect().contains(summary.geometry()))
                    << "the summary reaches out of the window";
                // The frame as the window manager places it, which a loaded display answers late.
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] { return window.screen()->availableGeometry().contains(window.frameGeometry()); },
                    10000))
                    << "the window's frame reaches off the screen: frame "
                    << Described(window.frameGeometry()) << ", screen "
                    << Described(window.screen()->availableGeometry()) << ", window "
                    << Described(window.geometry());
                for (const TextFitFault& fault : CheckTextFit(&window))
                    ADD_FAILURE() << fault.ToString().toStdString();
                EXPECT_FALSE(
                    SaveScreenshot(window, QStringLiteral("measured_data_message_%1").arg(n)).isEmpty());
                QTest::mouseClick(window.BitBtn1(), Qt::LeftButton);
            });
        EXPECT_GT(dialog.Copy().CoursesCurves().Count(), 0);
    }
}

// Notes whether the import window's step timer still runs while a message box of the import is open.
class TimerWatchingHost : public ScriptedMessageHost {
public:
    int ShowMessage(const MessageRequest& request) override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<TForm_TimerMessDaten*>(w))
                if (auto* timer = window->findChild<QTimer*>(QStringLiteral("Timer1")))
                    timerRunningAtMessage.push_back(timer->isActive());
        // A box stays open for a while: a timer left running would step the ended import meanwhile.
        QCoreApplication::processEvents();
        return ScriptedMessageHost::ShowMessage(request);
    }
    std::vector<bool> timerRunningAtMessage;
};

TEST_F(MeasuredWindowsTest, AFailedStepStopsTheTimerBeforeItsMessage)
{
    struct Row {
        const char* name;
        const char* courses; // the courses file's text; null: the file is missing
    };
    const Row rows[] = {
        { "missing file", nullptr },
        { "unreadable line in the middle", "0 20 80\n1 22.5 75\nnot a number\n3 21 90\n" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TimerWatchingHost host;
        ScopedMessageHost installed(host);
        const QString file = Path("failing.mes");
        QFile::remove(file);
        if (row.courses)
            WriteBytes(file, row.courses);
        m_case.SetString(TMessDaten_TypLS::fCoursesFileName, file);
        TForm_TimerMessDaten window(m_case, m_mFile);
        EXPECT_EQ(window.exec(), QDialog::Rejected);
        ASSERT_EQ(host.messages.size(), 1);
        EXPECT_EQ(window.Import().EndMark(), -1);
        ASSERT_FALSE(host.timerRunningAtMessage.empty());
        for (const bool running : host.timerRunningAtMessage)
            EXPECT_FALSE(running) << "the step timer kept firing under the message box";
        EXPECT_FALSE(window.findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
    }
}

} // namespace
