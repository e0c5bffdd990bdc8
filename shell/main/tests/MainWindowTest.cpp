// SPDX-License-Identifier: MIT
// The main window offscreen on a database of its own: Run all with a fake calculation window that aborts
// one case or all the rest, the exports and the save that follow in a batch run, a run with every case
// locked, closing with a scripted host, a failed start, and a screenshot after the start.
#include "DatabaseConnection.h"
#include "Daten_Typ.h"
#include "ExampleWall.h"
#include "GlobalSettings.h"
#include "GridLibrary.h"
#include "MessageHost.h"
#include "RegistryReader.h"
#include "TClimateImpl.h"
#include "TDane.h"
#include "TErgRechnung_LSR.h"
#include "TForm_Hauptfenster.h"
#include "TGrafika_TypLS.h"
#include "TKenndaten.h"
#include "TVariante_LSR.h"
#include "WorkFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QWheelEvent>
#include <gtest/gtest.h>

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
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toLocal8Bit());
        m_settings.programFile = QStringLiteral(VELM_SORVANE_FOLDER "/velm");
        m_registry
            = std::make_unique<ScopedMachineRegistryFile>(m_home.filePath(QStringLiteral("machine.ini")));
        m_settingsScope = std::make_unique<ScopedGlobalSettings>(m_settings);
        m_hostScope = std::make_unique<ScopedMessageHost>(m_host);
        m_grid = LoadGridLibrary(VELM_TESSIK_LIBRARY);
        ASSERT_TRUE(m_grid.IsLoaded()) << m_grid.loadError;
        m_gridScope = std::make_unique<ScopedGridLibrary>(m_grid);
    }
    void TearDown() override
    {
        m_gridScope.reset();
        m_hostScope.reset();
        m_settingsScope.reset();
        m_registry.reset();
    }

    std::unique_ptr<TForm_Hauptfenster> MakeWindow(const QStringList& arguments = {})
    {
        auto window = std::make_unique<TForm_Hauptfenster>(arguments);
        window->languageFileAvailable = [](QString& file) {
            file = QStringLiteral("VELM_English.lan");
            return true;
        };
        window->quitApplication = [this](int code) { quitCodes.push_back(code); };
        window->standardOutput = [this](const QString& line) { output.append(line); };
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

    QTemporaryDir m_home;
    GlobalSettings m_settings;
    std::unique_ptr<ScopedMachineRegistryFile> m_registry;
    std::unique_ptr<ScopedGlobalSettings> m_settingsScope;
    RecordingHost m_host;
    std::unique_ptr<ScopedMessageHost> m_hostScope;
    GridLibraryBinding m_grid;
    std::unique_ptr<ScopedGridLibrary> m_gridScope;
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

INSTANTIATE_TEST_SUITE_P(Table, RunAllTest,
    ::testing::Values(RunAllRow { "AllDone", { "-C", "-s" }, { 0, 0, 0 }, { 0, 1, 2 }, {}, VelmExit::Done },
        RunAllRow { "AbortOneSkipsItsExports", { "-C", "-s", "-v1" }, { 0, kCalculationAbortedCase, 0 },
            { 0, 1, 2 }, { 0, 2 }, VelmExit::SaveOrExportFailed },
        RunAllRow { "AbortAllEndsThePass", { "-C", "-s", "-v1" }, { 0, kCalculationAbortedAll }, { 0, 1 },
            { 0 }, VelmExit::SaveOrExportFailed },
        RunAllRow { "AbortedCaseIsNotCalculated", { "-C", "-s" }, { kCalculationAbortedCase, 0, 0 },
            { 0, 1, 2 }, {}, VelmExit::CaseNotCalculated },
        RunAllRow { "RunErrorIsNotCalculated", { "-c", "-C", "-s" }, { 0, -1, 0 }, { 0, 1, 2 }, {},
            VelmExit::CaseNotCalculated }),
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
    auto window = MakeWindow();
    window->StartUp();
    window->FileToOpen = file;
    ASSERT_TRUE(window->OpenProject(false));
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

TEST_F(MainWindowTest, ScreenshotAfterStartUp)
{
    const QString file = WriteProject(2);
    auto window = MakeWindow();
    window->StartUp();
    window->FileToOpen = file;
    ASSERT_TRUE(window->OpenProject(false));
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
    auto window = MakeWindow();
    window->StartUp();
    window->FileToOpen = file;
    ASSERT_TRUE(window->OpenProject(false));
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
