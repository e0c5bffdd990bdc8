// SPDX-License-Identifier: MIT
// The main window offscreen on a database of its own: Run all with a fake calculation window that aborts
// one case or all the rest, the exports and the save that follow in a batch run, a run with every case
// locked, closing with a scripted host, a failed start; a real run with the film window and the windows of
// the output, option, database and about commands; the tree's current and locked cases, the caption, the
// project commands, a case part closed by a click on its arrow, and screenshots; a real run of three years
// and its first quick graph with the dates on its time axis.
#include "../../../core/widgets/tests/DrawnTexts.h"
#include "../../../core/widgets/tests/ScreenGrab.h"
#include "DatabaseConnection.h"
#include "Daten_Typ.h"
#include "ExampleWall.h"
#include "GlobalSettings.h"
#include "GridLibrary.h"
#include "MainWindowFixture.h"
#include "MeasuredDataImport.h"
#include "MessageHost.h"
#include "ProgramContext.h"
#include "ProjectArchive.h"
#include "ProjectTreeImages.h"
#include "RegistryReader.h"
#include "TBauteil_LSR.h"
#include "TClimateImpl.h"
#include "TDane.h"
#include "TErgRechnung_LSR.h"
#include "TFilmControl.h"
#include "TFilmParameter_LSR.h"
#include "TFormFilm.h"
#include "TForm_Hauptfenster.h"
#include "TForm_KurzGrafik.h"
#include "TGrafika_TypLS.h"
#include "TKenndaten.h"
#include "TKlima_LSR.h"
#include "TSchicht.h"
#include "TSource.h"
#include "TSteuerParameter_LSR.h"
#include "TVELMDialog.h"
#include "TVariante_LSR.h"
#include "Tstan.h"
#include "VelmCalculation.h"
#include "WorkFolder.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QString kStockClimate
    = QStringLiteral(VELM_TEST_SOURCE_DIR "/../../data/climate/USA_CA_San_Francisco_TMY3.epw");

// Records every message with the case that was current when it came, and answers from a script.
class RecordingHost final : public MessageHost {
public:
    struct Entry {
        QString text;
        int caseIndex;
    };
    int ShowMessage(const MessageRequest& request) override
    {
        messages.push_back({ request.text, CurrentProgramContext().currentCaseIndex });
        if (answers.empty())
            return fallback;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool ShowWarnings(QObject*, const QStringList& lines) override
    {
        warningLists.append(lines);
        return true;
    }
    int Count(const QString& text) const
    {
        return int(
            std::count_if(messages.begin(), messages.end(), [&](const Entry& e) { return e.text == text; }));
    }
    std::vector<int> CasesOf(const QString& text) const
    {
        std::vector<int> cases;
        for (const Entry& e : messages)
            if (e.text == text)
                cases.push_back(e.caseIndex);
        return cases;
    }
    std::vector<Entry> messages;
    std::deque<int> answers;
    int fallback = MessageAnswer::No;
    QList<QStringList> warningLists;
};

// A process environment of its own: data and settings folders, settings with the program in the folder of
// the climate library, a language file that counts as present.
class MainWindowTest : public MainWindowFixture<RecordingHost> {
protected:
    std::unique_ptr<TForm_Hauptfenster> MakeWindow(const QStringList& arguments = {})
    {
        auto window = NewWindow(arguments);
        window->quitApplication = [this](int code) { quitCodes.push_back(code); };
        window->standardOutput = [this](const QString& line) { output.append(line); };
        return window;
    }

    // The window started as the program starts it, with `file` opened as Project > Open opens it (the
    // calculation windows installed first when `calculation`); null, with a failure, when it did not open.
    std::unique_ptr<TForm_Hauptfenster> OpenedWindow(const QString& file, bool calculation = false)
    {
        auto window = MakeWindow();
        if (calculation)
            InstallCalculationWindows(*window);
        window->StartUp();
        window->FileToOpen = file;
        if (!window->OpenProject(false)) {
            ADD_FAILURE() << "the project did not open: " << file.toStdString();
            return nullptr;
        }
        return window;
    }

    // A project of `cases` example walls of two days each, the exterior climate the stock file by name,
    // saved under `fileName`. Some cases may be locked.
    QString WriteProject(int cases, const std::vector<int>& locked = {})
    {
        const QString file = m_home.filePath(QStringLiteral("wall.v5p"));
        auto window = MakeWindow();
        window->StartUp();
        EXPECT_TRUE(window->Started());
        TDane& project = window->Document().Current();
        for (int i = project.Cases().Count(); i < cases; ++i) {
            auto variant = std::make_unique<TVariante_LSR>();
            project.AddCase(*variant);
            project.Cases().Add(std::move(variant));
        }
        for (int i = 0; i < cases; ++i) {
            TVariante_LSR& variant = *project.Cases().At(i);
            BuildExampleCase(variant, 2);
            TClimateImpl exterior(0);
            exterior.SetRecord(&variant.Climate());
            exterior.SetClimateSelectTypeID(1);
            exterior.SetClimateFileName(kStockClimate);
            variant.Statistics().SetBoolean(
                TErgRechnung_LSR::fIsCalcBlocked, std::find(locked.begin(), locked.end(), i) != locked.end());
        }
        window->Context().projectFileName = file;
        QString error;
        EXPECT_EQ(window->Document().Save(false, &error), 0) << error.toStdString();
        m_host.messages.clear();
        return file;
    }

    std::vector<int> quitCodes;
    QStringList output;
};

// A calculation window that answers from a script: a modal result per call, or -1 for a run that ends
// with an error.
struct FakeCalculation {
    std::deque<int> answers;
    std::vector<bool> moreCasesFlags;
    std::vector<int> casesRun;

    CalculationWindow Window()
    {
        return [this](const CalculationRequest& request) {
            moreCasesFlags.push_back(request.moreCasesFollow);
            casesRun.push_back(CurrentProgramContext().currentCaseIndex);
            if (request.progress)
                for (int h = 0; h <= 48; ++h)
                    request.progress(h, 48);
            CalculationOutcome outcome;
            const int answer = answers.empty() ? 0 : answers.front();
            if (!answers.empty())
                answers.pop_front();
            outcome.modalResult = answer < 0 ? 0 : answer;
            outcome.completed = answer == 0;
            if (answer < 0)
                outcome.errorText = QStringLiteral("Divergence at 12 h");
            return outcome;
        };
    }
};

struct RunAllRow {
    const char* name;
    QStringList switches;
    std::deque<int> answers;
    std::vector<int> casesRun;
    std::vector<int> exportedCases; // cases whose unattended ASCII export was attempted
    int exitCode;
};

class RunAllTest : public MainWindowTest, public ::testing::WithParamInterface<RunAllRow> { };

TEST_P(RunAllTest, BatchRunOfThreeCases)
{
    const RunAllRow& row = GetParam();
    // The project is opened from an archive of another extension, so the save after the run writes the
    // ".v5p" file beside it.
    const QString file = WriteProject(3);
    const QString source = m_home.filePath(QStringLiteral("wall.zip"));
    ASSERT_TRUE(QFile::rename(file, source));

    FakeCalculation fake;
    fake.answers = row.answers;
    auto window = MakeWindow(QStringList { source } + row.switches);
    window->calculationWindow = fake.Window();
    window->StartUp();

    EXPECT_EQ(fake.casesRun, row.casesRun);
    // "Yes to All" is offered while further cases follow.
    for (size_t i = 0; i < fake.moreCasesFlags.size(); ++i)
        EXPECT_EQ(fake.moreCasesFlags[i], i + 1 < 3) << "call " << i;
    EXPECT_EQ(m_host.CasesOf(QStringLiteral("No calculation results available.")), row.exportedCases);
    EXPECT_EQ(window->ExitCode(), row.exitCode);
    ASSERT_EQ(quitCodes.size(), 1u);
    EXPECT_EQ(quitCodes.front(), row.exitCode);
    // The final save happens whatever the cases did; the file written is the last line.
    EXPECT_TRUE(QFile::exists(file));
    ASSERT_FALSE(output.isEmpty());
    EXPECT_EQ(output.last(), file);
    // One line per case, then at most one per tenth of the period.
    EXPECT_EQ(output.count(QStringLiteral("  100 %")), qsizetype(row.casesRun.size()));
    EXPECT_EQ(output.count(QStringLiteral("  10 %")), qsizetype(row.casesRun.size()));
    EXPECT_EQ(output.filter(QStringLiteral("Case ")).size(), qsizetype(row.casesRun.size()));
}

// The command line is read once, by the program, and handed to the window: a project name that stops being a
// file after that read (a pipe put in its place) still makes a batch run, which ends with the exit code of a
// project that did not open instead of turning into a window that waits for a user.
TEST_F(MainWindowTest, ABatchRunStaysOneWhenTheProjectNameStopsBeingAFileAfterTheRead)
{
    const QString file = WriteProject(1);
    const TVelmParameters parameters
        = TVelmParameters::FromArguments({ file, QStringLiteral("-C"), QStringLiteral("-s") });
    ASSERT_TRUE(parameters.IsBatch);
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);

    auto window = std::make_unique<TForm_Hauptfenster>(parameters);
    window->languageFileAvailable = [](QString& language) {
        language = QStringLiteral("VELM_English.lan");
        return true;
    };
    window->quitApplication = [this](int code) { quitCodes.push_back(code); };
    window->standardOutput = [this](const QString& line) { output.append(line); };
    window->StartUp();

    EXPECT_TRUE(window->Parameters().IsBatch);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->ExitCode(), VelmExit::ProjectNotOpened);
    ASSERT_EQ(quitCodes.size(), 1u);
    EXPECT_EQ(quitCodes.front(), VelmExit::ProjectNotOpened);
    // The pipe is left as it is.
    struct stat status { };
    ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

INSTANTIATE_TEST_SUITE_P(Table, RunAllTest,
    ::testing::Values(RunAllRow { "AllDone", { "-C", "-s" }, { 0, 0, 0 }, { 0, 1, 2 }, {}, VelmExit::Done },
        RunAllRow { "AbortOneSkipsItsExports", { "-C", "-s", "-v1" }, { 0, kCalculationAbortedCase, 0 },
            { 0, 1, 2 }, { 0, 2 }, VelmExit::SaveOrExportFailed },
        RunAllRow { "AbortAllEndsThePass", { "-C", "-s", "-v1" }, { 0, kCalculationAbortedAll }, { 0, 1 },
            { 0 }, VelmExit::SaveOrExportFailed },
        RunAllRow { "AbortedCaseIsNotCalculated", { "-C", "-s" }, { kCalculationAbortedCase, 0, 0 },
            { 0, 1, 2 }, {}, VelmExit::CaseNotCalculated },
        RunAllRow { "RunErrorIsNotCalculated", { "-c", "-C", "-s" }, { 0, -1, 0 }, { 0, 1, 2 }, {},
            VelmExit::CaseNotCalculated },
        // A run cut short by an error left results of a part of its period: they are not exported.
        // (The fake runs leave no results: the first case's export fails, which sets the exit code.)
        RunAllRow { "RunErrorSkipsItsExports", { "-C", "-s", "-v1" }, { 0, -1, 0 }, { 0, 1, 2 }, { 0, 2 },
            VelmExit::SaveOrExportFailed }),
    [](const ::testing::TestParamInfo<RunAllRow>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, EveryCaseLockedAsksNothing)
{
    const QString file = WriteProject(2, { 0, 1 });
    FakeCalculation fake;
    auto window = MakeWindow();
    window->calculationWindow = fake.Window();
    window->StartUp();
    window->FileToOpen = file;
    ASSERT_TRUE(window->OpenProject(false));
    m_host.messages.clear();
    window->mniRunAllClick(true);
    EXPECT_TRUE(fake.casesRun.empty());
    EXPECT_TRUE(m_host.messages.empty());
    EXPECT_TRUE(m_host.warningLists.empty());

    // A single run of a locked case asks first; No runs nothing.
    m_host.answers = { MessageAnswer::No };
    window->Rechnen2Click(true);
    EXPECT_TRUE(fake.casesRun.empty());
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].text, QStringLiteral("Calculation of current case is locked.\nIgnore ?"));
}

TEST_F(MainWindowTest, ClosingAsksToSaveAModifiedProject)
{
    const QString file = WriteProject(1);
    auto window = OpenedWindow(file);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->HasV5PName);
    const QString question = QStringLiteral("Input has changed.\n\nDo you want to save?");

    // Unchanged: no question.
    m_host.messages.clear();
    EXPECT_TRUE(window->FormCloseQuery());
    EXPECT_TRUE(m_host.messages.empty());

    window->Document().Current().Characteristics().SetString(
        TKenndaten::fProjectName, QStringLiteral("Changed"));
    struct Step {
        int answer;
        bool mayClose;
    };
    for (const Step step : { Step { MessageAnswer::Cancel, false }, Step { MessageAnswer::No, true } }) {
        m_host.messages.clear();
        m_host.answers = { step.answer };
        EXPECT_EQ(window->FormCloseQuery(), step.mayClose) << step.answer;
        ASSERT_EQ(m_host.messages.size(), 1u);
        EXPECT_EQ(m_host.messages[0].text, question);
    }
    // Yes saves under the project's name and closes; the saved file holds the change.
    m_host.messages.clear();
    m_host.answers = { MessageAnswer::Yes };
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_TRUE(window->FormCloseQuery());
    EXPECT_TRUE(QFile::exists(file));
    window->Document().Current().Characteristics().SetString(TKenndaten::fProjectName, QString());
    window->FileToOpen = file;
    m_host.answers = { MessageAnswer::No };
    ASSERT_TRUE(window->OpenProject(false));
    EXPECT_EQ(window->Document().Current().Characteristics().GetString(TKenndaten::fProjectName),
        QStringLiteral("Changed"));
}

// A first start while another program builds the stock database (its build lock held): the start says, in
// a small window of its own over the main window, painted while it waits, what it waits for and the file.
// Once the other program lets go, the start goes on, the notice goes and the main window can be used.
TEST_F(MainWindowTest, AStartWaitingForAnotherProgramsBuildSaysSoInTheWindow)
{
    const QString stock = QDir(UserDataFolder()).filePath(StockDatabaseFileName());
    ASSERT_FALSE(QFileInfo::exists(stock));
    QLockFile building(stock + QStringLiteral(".lock"));
    ASSERT_TRUE(building.tryLock(0));

    // Looks at the screen while the start waits; lets go of the lock once the notice has been seen.
    QString shownText;
    bool painted = false;
    bool looking = false;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (looking || !building.isLocked())
            return;
        looking = true;
        for (QWidget* notice : QApplication::topLevelWidgets()) {
            if (notice->objectName() != QLatin1String(VelmStartUp::kStartWaitingName) || !notice->isVisible()
                || !notice->windowHandle() || !notice->windowHandle()->isExposed())
                continue;
            if (auto* text = notice->findChild<QLabel*>(QLatin1String(VelmStartUp::kStartWaitingTextName)))
                shownText = text->text();
            const QImage onScreen = GrabOnScreen(*notice);
            painted = HasMoreThanOneColour(onScreen);
            EXPECT_FALSE(SaveScreenshot(*notice, QStringLiteral("StartWaitingForABuild")).isEmpty());
            if (QWidget* main = notice->parentWidget())
                SaveScreenshot(*main, QStringLiteral("StartWaitingForABuildMainWindow"));
            building.unlock();
            look.stop();
            break;
        }
        looking = false;
    });
    look.start();

    // Started as the program starts it: the window shown, the start following on the event loop.
    auto window = MakeWindow();
    window->resize(1000, 700);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->Started(); }, 240000));
    look.stop();
    building.unlock();

    EXPECT_EQ(shownText.toStdString(),
        (QStringLiteral("Waiting for another program, which is building the database file. File: \"") + stock
            + QLatin1Char('"'))
            .toStdString());
    EXPECT_TRUE(painted) << "the notice was blank on the screen";
    EXPECT_EQ(window->ExitCode(), VelmExit::Done);
    EXPECT_TRUE(window->Database().IsOpen());
    EXPECT_TRUE(QFileInfo(stock).isFile());
    EXPECT_TRUE(window->isEnabled());
    for (QWidget* notice : QApplication::topLevelWidgets())
        EXPECT_FALSE(
            notice->objectName() == QLatin1String(VelmStartUp::kStartWaitingName) && notice->isVisible());
    // Nothing about the database was said (the help file of the build folder is another matter).
    for (const auto& message : m_host.messages)
        EXPECT_FALSE(message.text.contains(QLatin1String("database"), Qt::CaseInsensitive))
            << message.text.toStdString();
}

TEST_F(MainWindowTest, AFailedStartEndsTheProgram)
{
    QDir().mkpath(m_home.filePath(QStringLiteral("db")));
    const QString user = m_home.filePath(QStringLiteral("db/user.sqlite"));
    QFile file(user);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no database at all, but long enough to look like a file of some kind");
    file.close();
    m_settings.databaseFile = user;
    auto window = MakeWindow();
    window->StartUp();
    EXPECT_EQ(window->ExitCode(), VelmExit::StartUpFailed);
    ASSERT_EQ(quitCodes.size(), 1u);
    ASSERT_FALSE(m_host.messages.empty());
    EXPECT_TRUE(m_host.messages.front().text.startsWith(QStringLiteral("Error during opening database\n")));
    // Nothing after the database ran: no project tree.
    EXPECT_EQ(window->TreeView_Project()->topLevelItemCount(), 0);
}

// A user's database in a folder longer than the database (SQLite) takes: the start ends with a message
// that says so, with the path's length and the limit, and builds nothing there.
TEST_F(MainWindowTest, AStartInAFolderLongerThanTheDatabaseTakesSaysSoWithTheLengthAndTheLimit)
{
    QString folder = QFileInfo(m_home.path()).canonicalFilePath();
    while (folder.size() < 600)
        folder += QLatin1Char('/')
            + QString(std::min<qsizetype>(600 - folder.size() - 1, 200), QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(folder));
    m_settings.databaseFile = folder + QStringLiteral("/user.sqlite");
    const QString stock = QDir(folder).filePath(StockDatabaseFileName());
    auto window = MakeWindow();
    window->StartUp();
    EXPECT_EQ(window->ExitCode(), VelmExit::StartUpFailed);
    ASSERT_FALSE(m_host.messages.empty());
    EXPECT_EQ(m_host.messages.front().text.toStdString(),
        QStringLiteral(
            "Error during opening database\nThe database file cannot be opened: its path is %1 bytes "
            "long, and the database opens files at paths of at most %2 bytes. File: \"%3\"")
            .arg(stock.size())
            .arg(kDatabasePathLimit)
            .arg(stock)
            .left(250) // a start-up message is shown cut to its first characters
            .toStdString());
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(MainWindowTest, ScreenshotAfterStartUp)
{
    const QString file = WriteProject(2);
    auto window = OpenedWindow(file);
    ASSERT_NE(window, nullptr);
    window->resize(1100, 760);
    window->show();
    QApplication::processEvents();
    EXPECT_EQ(window->TreeView_Project()->topLevelItemCount(), 1);
    EXPECT_EQ(window->TreeView_Project()->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(window->StatusPanel(0)->text(), QStringLiteral("Units: SI"));
    EXPECT_EQ(window->StatusPanel(1)->text(), QStringLiteral("No calculation results available."));
    const QImage shot = window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Into the build folder beside the test (opening a project moves the current folder).
    EXPECT_TRUE(shot.save(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("MainWindowStartUp.png"))));
}

TEST(PageTabTest, TextColourFollowsTheFillsLightness)
{
    struct Row {
        QColor fill;
        QColor text;
    };
    const Row rows[] = {
        { QColor(255, 255, 255), Qt::black }, { QColor(0, 0, 128), Qt::white }, // navy highlight
        { QColor(128, 128, 128), Qt::black }, // lightness 120 of 240
        { QColor(126, 126, 126), Qt::white }, // lightness 119
        { QColor(255, 0, 0), Qt::black }, // pure red: lightness 120
    };
    for (const Row& row : rows)
        EXPECT_EQ(TForm_Hauptfenster::PageTabTextColour(row.fill), row.text) << row.fill.name().toStdString();
}

TEST(WheelToArrowKeysTest, OneRowPerNotchOverADataGrid)
{
    WheelToArrowKeys filter;
    qApp->installEventFilter(&filter);
    QStandardItemModel model(6, 2);
    struct Row {
        const char* name;
        int delta; // wheel angle, one notch = 120
        int expectedRow; // from row 2
    };
    const Row rows[] = { { "DBGrid1", -120, 3 }, { "DBGrid1", 120, 1 }, { "tableOfLayers", -120, 2 } };
    for (const Row& row : rows) {
        QTableView view;
        view.setObjectName(QString::fromLatin1(row.name));
        view.setModel(&model);
        view.resize(300, 200);
        view.show();
        view.setCurrentIndex(model.index(2, 0));
        const QPointF at(20, 20);
        QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, row.delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &wheel);
        EXPECT_EQ(view.currentIndex().row(), row.expectedRow) << row.name << " " << row.delta;
    }
    qApp->removeEventFilter(&filter);
}

TEST_F(MainWindowTest, RemovingTheFirstOfThreeCasesMovesTheFilesOfTheOthers)
{
    const QString file = WriteProject(3);
    auto window = OpenedWindow(file);
    ASSERT_NE(window, nullptr);
    TLista_TVariante_LSR& cases = window->Document().Current().Cases();
    ASSERT_EQ(cases.Count(), 3);
    EXPECT_TRUE(window->RemoveCaseAction()->isEnabled());
    const int secondId = cases.At(1)->GetLongInt(TVariante_LSR::fCaseID);
    // Result files of each position hold their position.
    const QChar letters[] = { u'V', u'P', u'F', u'M' };
    for (int position = 0; position < 3; ++position)
        for (const QChar letter : letters) {
            QFile f(CaseResultFileName(letter, position));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::number(position));
        }
    cases.At(0)->NodeAction(ShowPageNodeAction);
    ASSERT_EQ(window->Context().currentCaseIndex, 0);

    m_host.answers = { MessageAnswer::Yes };
    window->AktVarianteEntfernen1Click();
    ASSERT_EQ(cases.Count(), 2);
    EXPECT_EQ(window->Context().currentCaseIndex, 0);
    EXPECT_EQ(window->Context().currentCase->GetLongInt(TVariante_LSR::fCaseID), secondId);
    for (const QChar letter : letters) {
        for (int position = 0; position < 2; ++position) {
            QFile f(CaseResultFileName(letter, position));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << QString(letter).toStdString() << position;
            EXPECT_EQ(f.readAll(), QByteArray::number(position + 1))
                << QString(letter).toStdString() << position;
        }
        EXPECT_FALSE(QFile::exists(CaseResultFileName(letter, 2))) << QString(letter).toStdString();
    }
    // The graph definitions name the files of the new positions.
    EXPECT_EQ(QFileInfo(cases.At(1)->Graphs().GetString(TGrafika_TypLS::fFileCourse)).fileName(),
        QStringLiteral("V_1.tmp"));

    // With one case left the command is off in the menu and on the tool bar.
    m_host.answers = { MessageAnswer::Yes };
    window->AktVarianteEntfernen1Click();
    ASSERT_EQ(cases.Count(), 1);
    EXPECT_FALSE(window->RemoveCaseAction()->isEnabled());
    EXPECT_FALSE(window->ToolBar1()->widgetForAction(window->RemoveCaseAction())->isEnabled());
    window->EnableControls(true);
    EXPECT_FALSE(window->RemoveCaseAction()->isEnabled());
    window->NeueVariante1Click();
    EXPECT_EQ(cases.Count(), 2);
    EXPECT_TRUE(window->RemoveCaseAction()->isEnabled());
    EXPECT_EQ(window->Context().currentCaseIndex, 1);
}

TEST_F(MainWindowTest, SaveAsKeepsTheNameStateWhenCancelled)
{
    const QString file = WriteProject(1);
    auto window = MakeWindow();
    window->StartUp();
    // Opened under a name without ".V5P": Save asks for a name.
    const QString zip = m_home.filePath(QStringLiteral("wall.zip"));
    ASSERT_TRUE(QFile::copy(file, zip));
    window->FileToOpen = zip;
    ASSERT_TRUE(window->OpenProject(false));
    EXPECT_FALSE(window->HasV5PName);
    QStringList proposals;
    window->chooseSaveFileName = [&](const QString& proposed) {
        proposals.append(proposed);
        return QString();
    };
    window->Speichern1Click();
    ASSERT_EQ(proposals.size(), 1);
    EXPECT_EQ(
        QFileInfo(proposals[0]).fileName(), QStringLiteral("wall.v5p")); // the saved projects' extension
    EXPECT_FALSE(window->HasV5PName);

    const QString saved = m_home.filePath(QStringLiteral("saved/copy"));
    QDir().mkpath(QFileInfo(saved).absolutePath());
    window->chooseSaveFileName = [&](const QString&) { return saved; };
    EXPECT_TRUE(window->SaveProjectAs());
    EXPECT_TRUE(window->HasV5PName);
    EXPECT_TRUE(QFile::exists(saved + QStringLiteral(".v5p")));
    EXPECT_EQ(window->Document().Current().GetSmallInt(TDane::fFileVersionID), TDane::CurrentFileVersion);
    window->chooseSaveFileName = [](const QString&) { return QString(); };
    EXPECT_FALSE(window->SaveProjectAs());
    EXPECT_TRUE(window->HasV5PName);
}

} // namespace

namespace {

// Answers every modal window that opens while it lives: a film window of a running calculation is played
// to its end and closed (once), any other modal window is closed and its class name recorded.
class ModalCloser {
public:
    explicit ModalCloser(TForm_Hauptfenster& window)
        : m_window(window)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(10);
    }
    // Spins the event loop until a window was answered (or 30 s passed: a window that builds its graphs from
    // result files can take seconds on a machine busy with other tests).
    void WaitForOne()
    {
        QTest::qWaitFor([this] { return !seen.isEmpty(); }, 30000);
    }
    QStringList seen;
    bool playFilm = false;

private:
    void Tick()
    {
        if (m_busy)
            return;
        m_busy = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* film = dynamic_cast<TFormFilm*>(w); film && film->isVisible() && playFilm) {
                playFilm = false;
                seen << QStringLiteral("TFormFilm");
                m_window.FilmControl().spbForward->click();
                film->CloseClicked();
                m_busy = false;
                return;
            }
        if (QWidget* w = QApplication::activeModalWidget(); w && !dynamic_cast<TFormFilm*>(w)) {
            seen << QString::fromLatin1(w->metaObject()->className());
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
            else
                w->close();
        }
        m_busy = false;
    }

    TForm_Hauptfenster& m_window;
    QTimer m_timer;
    bool m_busy = false;
};

} // namespace

TEST_F(MainWindowTest, RunWithFilmThenEveryOutputCommandOpensItsWindow)
{
    const QString file = WriteProject(2);
    auto window = OpenedWindow(file, true);
    ASSERT_NE(window, nullptr);
    window->show();
    ModalCloser closer(*window);

    // Without results the result commands say so and open nothing.
    for (const char* name : { "Grafik1", "QuickGraph1" }) {
        m_host.messages.clear();
        window->CommandAction(QString::fromLatin1(name))->trigger();
        ASSERT_EQ(m_host.messages.size(), 1u) << name;
        EXPECT_EQ(m_host.messages[0].text, QStringLiteral("No calculation results available.")) << name;
    }

    // A real two-day run of the current case in the film window, played to its end; the status window
    // follows.
    m_host.messages.clear();
    closer.playFilm = true;
    window->RechnenFilm1ClickNew(false);
    EXPECT_EQ(
        closer.seen, (QStringList { QStringLiteral("TFormFilm"), QStringLiteral("TForm_RechenVerlauf") }));
    EXPECT_TRUE(m_host.messages.empty()) << m_host.messages.front().text.toStdString();
    EXPECT_EQ(window->ExitCode(), VelmExit::Done);
    EXPECT_TRUE(QFileInfo(ResultFileName(CourseFileLetter)).size() > 0);
    EXPECT_TRUE(QFileInfo(ResultFileName(ProfileFileLetter)).size() > 0);
    EXPECT_EQ(window->StatusPanel(1)->text().left(18), QStringLiteral("Last Calculation: "));

    struct Row {
        const char* action;
        const char* window;
    };
    const Row rows[] = {
        { "Eingabedaten1", "TForm_AusgabeFenster" }, { "LetzterRechenverlauf1", "TForm_RechenVerlauf" },
        { "Grafik1", "TForm_GrafikAusgabe" }, { "Messdaten1", "TForm_Messadaten" },
        { "ASCIIAusgabe1", "TForm_ASCIIAusgabe" }, { "Einheiten1", "TForm_Einstellungen" },
        { "Warnungen1", "TForm_OpcjeWarnung" }, { "Ergebnisdaten1", "TForm_OpcjeSpeichern" },
        { "ExportFormat1", "TForm_Einstellungen_ExportFormat" }, { "About1", "TForm_GHLogo" },
        { "Materialien1", "TForm_Datenbank_Help_Materialien" },
        { "Bauteile1", "TForm_Datenbank_Help_Bauteile" }, // not modal: the main window waits disabled
    };
    for (const Row& row : rows) {
        closer.seen.clear();
        m_host.messages.clear();
        QAction* action = window->CommandAction(QString::fromLatin1(row.action));
        ASSERT_NE(action, nullptr) << row.action;
        EXPECT_TRUE(action->isEnabled()) << row.action;
        action->trigger();
        closer.WaitForOne();
        EXPECT_EQ(closer.seen, QStringList { QString::fromLatin1(row.window) }) << row.action;
        EXPECT_TRUE(m_host.messages.empty())
            << row.action << ": " << m_host.messages.front().text.toStdString();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window->isEnabled()) << "the construction browser gave the window back";

    // Quick Graph selects the case's quick-graph node, whose first graph is shown in the page area.
    window->CommandAction(QStringLiteral("QuickGraph1"))->trigger();
    ASSERT_NE(window->QuickGraphPanel(), nullptr);
    EXPECT_TRUE(window->QuickGraphPanel()->isVisible());
    EXPECT_NE(window->QuickGraphPanel()->Graph(), nullptr);
    EXPECT_EQ(window->TreeView_Project()->currentItem()->parent()->text(0), QStringLiteral("Quick Graph"));

    // Export Film: the dialog's target gets a copy of the film.
    QString filter;
    const QString target = m_home.filePath(QStringLiteral("exported.fid"));
    window->chooseFilmExportFileName = [&](const QString& f, const QString&) {
        filter = f;
        return target;
    };
    const QString film = ResultFileName(FilmFileLetter);
    ASSERT_TRUE(QFileInfo(film).isFile());
    EXPECT_TRUE(window->Filmexportieren1Click(true));
    EXPECT_EQ(filter, QStringLiteral("VELM-Film.Document (*.fid)"));
    EXPECT_EQ(QFileInfo(target).size(), QFileInfo(film).size());
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("File written: ") + target);
    // Cancelled: nothing is written.
    window->chooseFilmExportFileName = [](const QString&, const QString&) { return QString(); };
    EXPECT_FALSE(window->Filmexportieren1Click(true));

    // The result analysis guide is not installed here: a notice names it, nothing is opened.
    int opened = 0;
    window->openUrl = [&](const QUrl&) { return ++opened > 0; };
    m_host.messages.clear();
    window->CommandAction(QStringLiteral("JointhePostProcComm1"))->trigger();
    EXPECT_EQ(opened, 0);
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_TRUE(m_host.messages[0].text.startsWith(QStringLiteral("File: \"")));
    EXPECT_TRUE(m_host.messages[0].text.endsWith(
        QStringLiteral("Doc/ResultAnalysis_in_VELM.pdf\" can not be opened.")));
    // Without addresses in the settings the web items are off.
    EXPECT_FALSE(window->CommandAction(QStringLiteral("Web1"))->isEnabled());
    EXPECT_FALSE(window->CommandAction(QStringLiteral("Forum1"))->isEnabled());

    // The whole window with the two cases, the component page of the second case on the right.
    TVariante_LSR* second = window->Document().Current().Cases().At(1);
    window->SelectNode(second->Component().Node);
    QApplication::processEvents();
    EXPECT_EQ(window->Context().currentCaseIndex, 1);
    const QImage shot = window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("MainWindowTwoCases.png"))));
}

// F9 on a calculated case with a solar heat source and a driving-rain source in the brick and imported
// measured data opens the result graphs without a single warning.
TEST_F(MainWindowTest, ResultGraphsOfACaseWithSourcesAndMeasuredDataOpenWithoutAWarning)
{
    const QString file = WriteProject(1);
    auto window = OpenedWindow(file, true);
    ASSERT_NE(window, nullptr);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    TVariante_LSR& variant = *window->Document().Current().Cases().At(0);
    ASSERT_GE(variant.Component().Layers.Count(), 2);
    TSchicht& brick = *variant.Component().Layers.At(1);
    auto heat = std::make_unique<TSource>(TSource::kHeat);
    heat->SetLongInt(TSource::fTypeID, 1); // 3 % of the solar radiation at 1 cm
    heat->SetString(TSource::fName, QStringLiteral("Solar"));
    heat->SetString(TSource::fDepthInLayer1, QStringLiteral("0.01"));
    heat->SetString(TSource::fFraction, QStringLiteral("3"));
    brick.Sources.Add(std::move(heat));
    auto rain = std::make_unique<TSource>(TSource::kMoisture);
    rain->SetLongInt(TSource::fTypeID, 1); // 1 % of the driving rain at 2 cm
    rain->SetString(TSource::fName, QStringLiteral("Rain"));
    rain->SetString(TSource::fDepthInLayer1, QStringLiteral("0.02"));
    rain->SetString(TSource::fFraction, QStringLiteral("1"));
    brick.Sources.Add(std::move(rain));

    ModalCloser closer(*window);
    closer.playFilm = true;
    m_host.messages.clear();
    window->RechnenFilm1ClickNew(false);
    ASSERT_TRUE(m_host.messages.empty()) << m_host.messages.front().text.toStdString();
    ASSERT_TRUE(QFileInfo(ResultFileName(CourseFileLetter)).size() > 0);

    // Measured courses of the two days, imported as the measured-data dialog does it and confirmed.
    const QString courses = m_home.filePath(QStringLiteral("measured.mes"));
    {
        QFile f(courses);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int hour = 0; hour <= 48; ++hour)
            f.write(QStringLiteral("%1 %2 %3\n").arg(hour).arg(15 + hour % 5).arg(70 + hour % 7).toLatin1());
    }
    TMessDaten_TypLS& measured = variant.MeasuredData();
    measured.SetString(TMessDaten_TypLS::fCoursesFileName, courses);
    {
        MeasuredDataImport import(
            measured, CaseResultFileName(MeasuredDataFileLetter, variant.Position), nullptr);
        for (int i = 0; i < 1000 && import.EndMark() == 0; ++i)
            import.Step();
        ASSERT_EQ(import.EndMark(), 1);
    }
    ASSERT_TRUE(CommitMeasuredImport(measured));
    ASSERT_EQ(measured.CoursesCurves().Count(), 2);

    closer.seen.clear();
    m_host.messages.clear();
    // A key reaches the window's shortcuts only once the window manager has made it active again after
    // the film window closed.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F9);
    closer.WaitForOne();
    EXPECT_EQ(closer.seen, QStringList { QStringLiteral("TForm_GrafikAusgabe") });
    EXPECT_TRUE(m_host.messages.empty()) << m_host.messages.front().text.toStdString();
}

TEST_F(MainWindowTest, EnableControlsKeepsTagsAndTheDatabaseMenu)
{
    auto window = MakeWindow();
    window->StartUp();
    struct Row {
        const char* action;
        bool enabledWhenOff; // after EnableControls(false)
        bool enabledWhenOn; // after EnableControls(true)
    };
    const Row rows[] = {
        { "Neu1", false, true }, // tool button, tag 0
        { "AktVarianteEntfernen1", false, false }, // one case: tag -1
        { "tbHelpTo", true, true }, // tag -2: left alone
        { "Filmdarstellung1", false, false }, // no film viewer beside the program here: tag -1
    };
    for (const bool on : { false, true }) {
        window->EnableControls(on);
        for (const Row& row : rows)
            EXPECT_EQ(window->CommandAction(QString::fromLatin1(row.action))->isEnabled(),
                on ? row.enabledWhenOn : row.enabledWhenOff)
                << row.action << " " << on;
        const QList<QAction*> menus = window->menuBar()->actions();
        ASSERT_GE(menus.size(), 8);
        EXPECT_EQ(menus[0]->isEnabled(), on);
        EXPECT_TRUE(menus[5]->isEnabled()) << "Database";
    }
}

TEST_F(MainWindowTest, SubPageOfAnotherCaseMakesItCurrentAndBold)
{
    const QString file = WriteProject(2);
    auto window = OpenedWindow(file);
    ASSERT_NE(window, nullptr);
    TLista_TVariante_LSR& cases = window->Document().Current().Cases();
    TVariante_LSR* first = cases.At(0);
    TVariante_LSR* second = cases.At(1);
    window->SelectNode(first->Node);
    ASSERT_EQ(window->Context().currentCase, first);
    EXPECT_TRUE(window->NodeFont(first->Node).bold());
    EXPECT_FALSE(window->NodeFont(second->Node).bold());

    // The second page of the second case's component.
    const std::vector<TreeNodeHandle> pages = window->Children(second->Component().Node);
    ASSERT_GE(pages.size(), 2u);
    window->SelectNode(pages[1]);
    EXPECT_EQ(window->Context().currentCase, second);
    EXPECT_EQ(window->Context().currentCaseIndex, 1);
    EXPECT_EQ(window->Context().currentComponent, &second->Component());
    EXPECT_TRUE(second->IsActive());
    EXPECT_FALSE(first->IsActive());
    EXPECT_TRUE(window->NodeFont(second->Node).bold());
    EXPECT_FALSE(window->NodeFont(first->Node).bold());
    EXPECT_FALSE(window->NodeFont(pages[1]).bold()) << "only the case's own node";

    // A locked case is italic in every node; the root never.
    first->Statistics().SetBoolean(TErgRechnung_LSR::fIsCalcBlocked, true);
    const TreeNodeHandle root = window->Children({}).front();
    EXPECT_TRUE(window->NodeFont(first->Node).italic());
    EXPECT_TRUE(window->NodeFont(first->Component().Node).italic());
    EXPECT_FALSE(window->NodeFont(second->Node).italic());
    EXPECT_FALSE(window->NodeFont(root).italic());
    EXPECT_FALSE(window->NodeFont(root).bold());
}

TEST_F(MainWindowTest, TreeNodesShowThePicturesOfTheirImageIndexes)
{
    const QString file = WriteProject(2);
    auto window = OpenedWindow(file);
    ASSERT_NE(window, nullptr);
    const auto picture = [](const QIcon& icon, QIcon::Mode mode) {
        return icon.pixmap(ProjectTreeImages::kSize, mode)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    const auto expected = [](int index) {
        return ProjectTreeImages::Picture(index).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    // The image a node of a record's kind shows; -1 for nodes of the quick graphs, whose kinds vary.
    const auto indexOf = [&](TreeNodeHandle node) {
        const TLS_Typ* record = window->NodeRecord(node);
        if (!record)
            return window->NodeRecord(window->NodeParent(node)) ? 10 : -1;
        if (dynamic_cast<const TKenndaten*>(record))
            return 5;
        if (dynamic_cast<const TVariante_LSR*>(record))
            return TVariante_LSR::NodeImage;
        if (dynamic_cast<const TBauteil_LSR*>(record))
            return 7;
        if (dynamic_cast<const TSteuerParameter_LSR*>(record))
            return 1;
        if (dynamic_cast<const TKlima_LSR*>(record))
            return TKlima_LSR::NodeImage;
        return -1;
    };
    int checked = 0;
    std::map<quint64, QTreeWidgetItem*> items;
    std::function<void(QTreeWidgetItem*, TreeNodeHandle)> walk
        = [&](QTreeWidgetItem* item, TreeNodeHandle node) {
              items[node.Id()] = item;
              const QIcon icon = item->icon(0);
              EXPECT_FALSE(icon.isNull()) << item->text(0).toStdString();
              if (const int index = indexOf(node); index >= 0) {
                  EXPECT_EQ(picture(icon, QIcon::Normal), expected(index)) << item->text(0).toStdString();
                  EXPECT_EQ(picture(icon, QIcon::Selected), expected(index)) << item->text(0).toStdString();
                  ++checked;
              }
              const std::vector<TreeNodeHandle> children = window->Children(node);
              ASSERT_EQ(children.size(), size_t(item->childCount()));
              for (int i = 0; i < item->childCount(); ++i)
                  walk(item->child(i), children[size_t(i)]);
          };
    QTreeWidget* tree = window->TreeView_Project();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    walk(tree->topLevelItem(0), window->Children({}).front());
    // Root, and per case: the case, component, control and climate with their sub-pages.
    EXPECT_GE(checked, 1 + 2 * 5);

    // A sub-page that has been shown keeps the shown-page picture.
    TVariante_LSR* second = window->Document().Current().Cases().At(1);
    const std::vector<TreeNodeHandle> pages = window->Children(second->Component().Node);
    ASSERT_GE(pages.size(), 2u);
    window->SelectNode(pages[1]);
    window->SelectNode(second->Node);
    EXPECT_EQ(picture(items.at(pages[1].Id())->icon(0), QIcon::Normal), expected(8));
    EXPECT_EQ(picture(items.at(pages[1].Id())->icon(0), QIcon::Selected), expected(8));
    EXPECT_EQ(picture(items.at(pages[0].Id())->icon(0), QIcon::Normal), expected(10));
}

TEST_F(MainWindowTest, ProjectCaptionShowsAmpersandsAsThemselves)
{
    auto window = MakeWindow();
    window->StartUp();
    struct Row {
        const char* project;
        const char* caseName;
        const char* shown;
    };
    const Row rows[] = {
        { "Wall & Roof", "#1", "Project/Case:  Wall && Roof/#1" },
        { "", "A&B", "Case:  A&&B" },
        { "P&", "", "Project:  P&&" },
        { "", "", "Project:  " },
    };
    for (const Row& row : rows) {
        window->Document().Current().Characteristics().SetString(
            TKenndaten::fProjectName, QString::fromUtf8(row.project));
        window->Context().currentCase->SetString(TVariante_LSR::fName, QString::fromUtf8(row.caseName));
        window->UpdateProjectCaption();
        EXPECT_EQ(window->Panel_ProjectName()->text(), QString::fromUtf8(row.shown)) << row.shown;
    }
}

TEST_F(MainWindowTest, HasV5PNameFollowsTheExtension)
{
    const QString file = WriteProject(1);
    auto window = MakeWindow();
    window->StartUp();
    struct Row {
        const char* name;
        bool v5p;
    };
    const Row rows[] = { { "a.v5p", true }, { "b.V5P", true }, { "c.zip", false }, { "D.V5p", true } };
    for (const Row& row : rows) {
        const QString copy = m_home.filePath(QString::fromLatin1(row.name));
        ASSERT_TRUE(QFile::copy(file, copy));
        window->FileToOpen = copy;
        ASSERT_TRUE(window->OpenProject(false)) << row.name;
        EXPECT_EQ(window->HasV5PName, row.v5p) << row.name;
    }
}

TEST_F(MainWindowTest, ACreatedProjectIsSavedAndReopenedUnchanged)
{
    auto window = MakeWindow();
    window->StartUp();
    window->Neu1Click(false);
    window->NeueVariante1Click();
    TDane& project = window->Document().Current();
    ASSERT_EQ(project.Cases().Count(), 2);
    TVariante_LSR& added = *project.Cases().At(1);
    EXPECT_EQ(
        added.CaseName(), QStringLiteral("#") + QString::number(added.GetLongInt(TVariante_LSR::fCaseID)));
    project.Characteristics().SetString(TKenndaten::fProjectName, QStringLiteral("Attic & eaves"));
    BuildExampleCase(added, 2);
    // A layer with what the example leaves out: a monitor position, a source and a manual subdivision.
    ASSERT_GE(added.Component().Layers.Count(), 2);
    TSchicht& brick = *added.Component().Layers.At(1);
    auto monitor = std::make_unique<Tmonitorpos>();
    monitor->SetString(Tmonitorpos::fDepthInLayer, QStringLiteral("0.05"));
    brick.MonitorPositions.Add(std::move(monitor));
    auto source = std::make_unique<TSource>(TSource::kMoisture);
    source->SetString(TSource::fName, QStringLiteral("Rain leak"));
    source->SetLongInt(TSource::fSpreadID, 1);
    source->SetString(TSource::fDepthInLayer1, QStringLiteral("0.01"));
    source->SetString(TSource::fDepthInLayer2, QStringLiteral("0.03"));
    brick.Sources.Add(std::move(source));
    auto subdivision = std::make_unique<Tunterteilung>();
    subdivision->SetString(Tunterteilung::fThickness, QStringLiteral("0.24"));
    subdivision->SetString(Tunterteilung::fElementCount, QStringLiteral("12"));
    subdivision->SetString(Tunterteilung::fExpFactor, QStringLiteral("1"));
    brick.ManualSubdivisions.Add(std::move(subdivision));
    // The result files are named as opening names them.
    window->Document().AssignResultFileNames();
    const QString first = m_home.filePath(QStringLiteral("created"));
    window->chooseSaveFileName = [&](const QString&) { return first; };
    ASSERT_TRUE(window->SaveProjectAs());
    EXPECT_TRUE(window->HasV5PName);
    // The records as saved. The per-language names and notes of a layer's material come from the
    // database and are not part of the project file, so the copy goes without them.
    TDane saved;
    project.KopiujNaP(saved);
    for (int c = 0; c < saved.Cases().Count(); ++c)
        for (int l = 0; l < saved.Cases().At(c)->Component().Layers.Count(); ++l)
            saved.Cases().At(c)->Component().Layers.At(l)->Material.Language.ClearItems();

    window->Neu1Click(false);
    EXPECT_EQ(window->Document().Current().Cases().Count(), 1);
    window->FileToOpen = first + QStringLiteral(".v5p");
    ASSERT_TRUE(window->OpenProject(false));
    EXPECT_TRUE(window->HasV5PName);
    EXPECT_FALSE(window->Document().IsProjectModified());
    ASSERT_EQ(window->Document().Current().Cases().Count(), 2);
    EXPECT_EQ(window->Document().Current().Characteristics().GetString(TKenndaten::fProjectName),
        QStringLiteral("Attic & eaves"));
    // Every record came back as it was saved, case by case, then the whole project.
    const TDane& reopened = window->Document().Current();
    for (int c = 0; c < saved.Cases().Count(); ++c) {
        const TVariante_LSR& before = *saved.Cases().At(c);
        const TVariante_LSR& after = *reopened.Cases().At(c);
        const TBauteil_LSR& component = after.Component();
        ASSERT_EQ(component.Layers.Count(), before.Component().Layers.Count()) << "case " << c;
        for (int l = 0; l < component.Layers.Count(); ++l) {
            const TSchicht& layer = *component.Layers.At(l);
            const TSchicht& was = *before.Component().Layers.At(l);
            EXPECT_TRUE(layer.TLS_Typ::IsEqual(was)) << "case " << c << ", layer " << l;
            EXPECT_TRUE(layer.Material.IsEqual(was.Material)) << "case " << c << ", layer " << l;
            EXPECT_TRUE(layer.ManualSubdivisions.IsEqual(was.ManualSubdivisions))
                << "case " << c << ", layer " << l;
            EXPECT_TRUE(layer.MonitorPositions.IsEqual(was.MonitorPositions))
                << "case " << c << ", layer " << l;
            EXPECT_TRUE(layer.Sources.IsEqual(was.Sources)) << "case " << c << ", layer " << l;
        }
        EXPECT_TRUE(after.IsEqual(before)) << "case " << c;
    }
    EXPECT_TRUE(reopened.IsEqual(saved));
    const TSchicht& brickBack = *reopened.Cases().At(1)->Component().Layers.At(1);
    ASSERT_EQ(brickBack.Sources.Count(), 1);
    EXPECT_EQ(brickBack.Sources.At(0)->GetString(TSource::fName), QStringLiteral("Rain leak"));
    EXPECT_EQ(brickBack.MonitorPositions.Count(), 1);
    EXPECT_EQ(brickBack.ManualSubdivisions.Count(), 1);

    // Saved again as it came back, the project's XML is the same.
    const QString second = m_home.filePath(QStringLiteral("again.v5p"));
    window->chooseSaveFileName = [&](const QString&) { return second; };
    ASSERT_TRUE(window->SaveProjectAs());
    const auto projectXml = [&](const QString& archive, const QString& folder) {
        const QString target = m_home.filePath(folder);
        QDir().mkpath(target);
        ExtractArchive(archive, target);
        QFile xml(QDir(target).filePath(QStringLiteral("velm1d.xml")));
        EXPECT_TRUE(xml.open(QIODevice::ReadOnly)) << archive.toStdString();
        return xml.readAll();
    };
    const QByteArray before = projectXml(first + QStringLiteral(".v5p"), QStringLiteral("x1"));
    const QByteArray after = projectXml(second, QStringLiteral("x2"));
    EXPECT_FALSE(before.isEmpty());
    EXPECT_EQ(before, after);
}

TEST_F(MainWindowTest, F1InTheTreeAndHelpToShowTheSelectedNodesTopic)
{
    struct RecordingHelp final : ContextHelp {
        void ShowContext(int topic) override { topics.push_back(topic); }
        std::vector<int> topics;
    } help;
    ScopedContextHelp installed(help);
    auto window = MakeWindow();
    window->StartUp();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    TVariante_LSR* variant = window->Context().currentCase;
    const std::vector<TreeNodeHandle> pages = window->Children(variant->Component().Node);
    ASSERT_GE(pages.size(), 3u);
    window->SelectNode(pages[2]);
    const int topic = window->Context().helpContextId;
    ASSERT_NE(topic, 0);

    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(window->TreeView_Project(), &f1);
    window->CommandAction(QStringLiteral("tbHelpTo"))->trigger();
    // F1 while working on the page (the focus in one of its inputs) opens the page's section as well,
    // not the guide's top.
    QWidget* input = nullptr;
    for (QWidget* w : window->Panel_E()->findChildren<QWidget*>())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            input = w;
            break;
        }
    ASSERT_NE(input, nullptr) << "no input on the page";
    // The window's shortcut answers only in the active window (on a loaded machine the window manager
    // may not have activated it yet).
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    input->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(input, Qt::Key_F1);
    // The menu's "Content", chosen with the mouse, is the guide's first page.
    QMenu* menu = window->findChild<QMenu*>(QStringLiteral("Hilfe1"));
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(window->menuBar(), Qt::LeftButton, {},
        window->menuBar()->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAction* content = window->CommandAction(QStringLiteral("Inhalt1"));
    EXPECT_EQ(content->shortcut(), QKeySequence(Qt::Key_F1)) << "the item shows its key";
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(content).center());
    EXPECT_EQ(help.topics, (std::vector<int> { topic, topic, topic, 0 }));
}

// Opening a project while the window is on the screen: the tree is painted while the old project is
// replaced (the busy state and message boxes run events), so it must never hold the replaced records.
// Opened through the tool bar's button, once into an unchanged new project and once over an open one.
TEST_F(MainWindowTest, OpeningAProjectOnTheScreenPaintsOnlyTheNewTree)
{
    const QString file = WriteProject(2);
    auto window = MakeWindow();
    window->StartUp();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The file dialog covered the tree: when it closes, the tree has to be painted again, which happens
    // while the project is opened.
    window->chooseOpenFileName = [&] {
        QDialog cover(window.get());
        cover.setGeometry(QRect(window->TreeView_Project()->mapToGlobal(QPoint(0, 0)), QSize(300, 300)));
        cover.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&cover));
        cover.hide();
        return file;
    };
    QWidget* openButton
        = window->ToolBar1()->widgetForAction(window->CommandAction(QStringLiteral("Laden1")));
    ASSERT_NE(openButton, nullptr);
    for (int pass = 0; pass < 2; ++pass) {
        QTest::mouseClick(openButton, Qt::LeftButton);
        QTest::qWait(50);
        ASSERT_EQ(window->Document().Current().Cases().Count(), 2) << "pass " << pass;
        EXPECT_EQ(window->Context().projectFileName, QFileInfo(file).absoluteFilePath());
        // Every case is in the painted tree, under the project's root.
        QTreeWidget* tree = window->TreeView_Project();
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2) << "pass " << pass;
        tree->viewport()->repaint();
    }
}

// The options are written when the window goes; a file that cannot be written is reported.
TEST_F(MainWindowTest, OptionsThatCannotBeSavedAtTheEndAreReported)
{
    auto window = MakeWindow();
    window->StartUp();
    ASSERT_TRUE(window->Started());
    Tstan& state = window->ProgramState();
    if (state.optionsFileName.isEmpty())
        state.optionsFileName = m_home.filePath(QStringLiteral("data/VELM1.cfg"));
    // A folder where the options file belongs.
    QFile::remove(state.optionsFileName);
    ASSERT_TRUE(QDir().mkpath(state.optionsFileName));
    const QString file = state.optionsFileName;
    m_host.messages.clear();
    window.reset();
    ASSERT_FALSE(m_host.messages.empty());
    EXPECT_TRUE(m_host.messages.back().text.startsWith(QStringLiteral("The options could not be saved:")))
        << m_host.messages.back().text.toStdString();
    EXPECT_TRUE(m_host.messages.back().text.contains(file)) << m_host.messages.back().text.toStdString();
}

// A click on a case part's arrow closes it: a selection hidden inside moves to the part's parent (the
// case), whose page then shows; a part closed around nothing selected leaves the selection where it is.
TEST_F(MainWindowTest, ClosingACasePartTakesAHiddenSelectionUpToItsCase)
{
    const QString file = WriteProject(2);
    auto window = OpenedWindow(file);
    ASSERT_NE(window, nullptr);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTreeWidget* tree = window->TreeView_Project();
    QTreeWidgetItem* root = tree->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), 2);
    QTreeWidgetItem* secondCase = root->child(1);
    QTreeWidgetItem* component = secondCase->child(0);
    ASSERT_NE(component, nullptr);
    const auto clickItem = [&](QTreeWidgetItem* item) {
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        QTest::qWait(20);
    };
    const auto clickArrow = [&](QTreeWidgetItem* item) {
        tree->scrollToItem(item);
        const QRect rect = tree->visualItemRect(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
            QPoint(rect.left() - tree->indentation() / 2, rect.center().y()));
        QTest::qWait(20);
    };

    // Open the second case's component and pick its second page.
    if (!component->isExpanded())
        clickArrow(component);
    ASSERT_TRUE(component->isExpanded());
    ASSERT_GE(component->childCount(), 2);
    QTreeWidgetItem* page = component->child(1);
    clickItem(page);
    ASSERT_EQ(tree->currentItem(), page);
    EXPECT_EQ(window->Context().currentCaseIndex, 1);

    clickArrow(component);
    EXPECT_FALSE(component->isExpanded());
    EXPECT_EQ(tree->currentItem(), secondCase);
    EXPECT_EQ(window->Context().currentCaseIndex, 1);
    EXPECT_TRUE(window->Panel_ProjectName()->text().contains(QStringLiteral("Case")))
        << window->Panel_ProjectName()->text().toStdString();

    // The first case's component closes around nothing selected.
    QTreeWidgetItem* firstComponent = root->child(0)->child(0);
    if (!firstComponent->isExpanded())
        clickArrow(firstComponent);
    ASSERT_TRUE(firstComponent->isExpanded());
    clickArrow(firstComponent);
    EXPECT_FALSE(firstComponent->isExpanded());
    EXPECT_EQ(tree->currentItem(), secondCase);

    const QImage shot = window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QDir(QCoreApplication::applicationDirPath())
                              .filePath(QStringLiteral("MainWindowClosedCasePart.png"))));
}

// The example wall run from the main window over three years (2023 to 2026), then Quick Graph: the first
// graph shown after the run carries the run's dates on its time axis, drawn whole under the plot.
TEST_F(MainWindowTest, TheFirstQuickGraphAfterARunOfThreeYearsShowsItsDates)
{
    const QString file = m_home.filePath(QStringLiteral("years.v5p"));
    {
        auto writer = MakeWindow();
        writer->StartUp();
        ASSERT_TRUE(writer->Started());
        TVariante_LSR& variant = *writer->Document().Current().Cases().At(0);
        BuildExampleCase(variant, 3 * 365);
        TClimateImpl exterior(0);
        exterior.SetRecord(&variant.Climate());
        exterior.SetClimateSelectTypeID(1);
        exterior.SetClimateFileName(kStockClimate);
        writer->Context().projectFileName = file;
        QString error;
        ASSERT_EQ(writer->Document().Save(false, &error), 0) << error.toStdString();
    }
    m_host.messages.clear();
    auto window = OpenedWindow(file, true);
    ASSERT_NE(window, nullptr);
    window->resize(1200, 800);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    // Every window that asks something on the way is answered as a user who read it; the calculation
    // window runs to its end by itself.
    QStringList answered;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal->inherits("TForm_RechnenTimer"))
            return;
        answered << QString::fromLatin1(modal->metaObject()->className());
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    answer.start(20);
    window->Rechnen2Click(false);
    answer.stop();
    ASSERT_EQ(window->StatusPanel(1)->text().left(18), QStringLiteral("Last Calculation: "))
        << answered.join(u',').toStdString();

    window->CommandAction(QStringLiteral("QuickGraph1"))->trigger();
    TForm_KurzGrafik* panel = window->QuickGraphPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->isVisible() && panel->Graph(); }, 10000));
    QCoreApplication::processEvents();
    ASSERT_FALSE(panel->Plot().series.empty());
    EXPECT_TRUE(
        window->grab().save(QDir(QCoreApplication::applicationDirPath())
                                .filePath(QStringLiteral("main_window_quick_graph_three_years.png"))));
    DrawnTextDevice device(panel->size(), ScreenLogicalDpi());
    panel->render(&device);
    const QStringList labels = panel->TimeAxis()->categoriesLabels();
    EXPECT_GE(labels.size(), 5) << labels.join(u'|').toStdString();
    for (const QString& label : labels) {
        const DrawnText* drawn = device.Find(label);
        EXPECT_NE(drawn, nullptr) << label.toStdString() << " not drawn";
    }
}
