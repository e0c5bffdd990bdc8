// SPDX-License-Identifier: MIT
// Code that calls the services runs without any shell, climate module or database installed.
#include "ApplicationShell.h"
#include "DatabaseServices.h"
#include "ProgramContext.h"
#include "RecordingShell.h"
#include "Tdicke.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// What a case does when it enters the tree and becomes current, written against the services alone.
void PlaceAndShowCase(TLS_Typ& caseRecord)
{
    ApplicationShell& shell = Shell();
    const TreeNodeHandle node = shell.AddChild({}, QString(), 4, 4, &caseRecord);
    shell.SetNodeCaption(node, QStringLiteral("Case: 1 #1"));
    InputPage& page = shell.InputPageOf(InputPageKind::Case);
    if (!page.IsVisible() && CurrentProgramContext().currentInputPage)
        CurrentProgramContext().currentInputPage->Hide();
    page.Bind(&caseRecord);
    CurrentProgramContext().currentInputPage = &page;
    ShowInputPage();
    ExteriorClimate().SetRecord(nullptr);
    InteriorClimate().SetRecord(nullptr);
    shell.ClearProjectPopupMenu();
    shell.UpdateProjectCaption();
    shell.SelectNode(node);
    shell.EnableControls(false);
    shell.EnableControls(true);
    shell.UnitSystemChanged();
    shell.NotifyPostProcsClosed();
    UpdateNodeHelpContext(shell, node);
}

TEST(HeadlessTest, ACaseEntersTheTreeAndBecomesCurrentOnTheNullShell)
{
    ProgramContext context;
    ScopedProgramContext scope(context);
    TLS_Typ caseRecord(QStringLiteral("Case"));

    PlaceAndShowCase(caseRecord);

    EXPECT_FALSE(Shell().SelectedNode());
    EXPECT_TRUE(Shell().Children({}).empty());
    EXPECT_TRUE(Shell().ActivateSelectedNode());
    EXPECT_EQ(context.currentInputPage, &Shell().InputPageOf(InputPageKind::Case));
    EXPECT_FALSE(context.currentInputPage->IsVisible());
    EXPECT_EQ(context.currentInputPage->PageParent(0), nullptr);
    EXPECT_EQ(context.helpContextId, 0);
    for (int k = 0; k < InputPageKindCount; ++k)
        EXPECT_EQ(Shell().InputPageOf(static_cast<InputPageKind>(k)).Kind(), static_cast<InputPageKind>(k));
}

TEST(HeadlessTest, ScopedInstallationsPutThePreviousServicesBack)
{
    ApplicationShell* const nullShell = &Shell();
    ProgramContext* const processContext = &CurrentProgramContext();
    DatabaseServices* const processServices = &CurrentDatabaseServices();
    {
        RecordingShell outer;
        ScopedShell outerScope(outer);
        {
            RecordingShell inner;
            ScopedShell innerScope(inner);
            EXPECT_EQ(&Shell(), &inner);
        }
        EXPECT_EQ(&Shell(), &outer);
        TLS_Typ record(QStringLiteral("Case"));
        PlaceAndShowCase(record);
        EXPECT_EQ(outer.calls.count(QStringLiteral("DockInputPage")), 1);

        ProgramContext context;
        ScopedProgramContext contextScope(context);
        DatabaseServices services;
        ScopedDatabaseServices servicesScope(services);
        EXPECT_EQ(&CurrentProgramContext(), &context);
        EXPECT_EQ(&CurrentDatabaseServices(), &services);
    }
    EXPECT_EQ(&Shell(), nullShell);
    EXPECT_EQ(&CurrentProgramContext(), processContext);
    EXPECT_EQ(&CurrentDatabaseServices(), processServices);
    // The process-wide context was used by the outer run above; leave it as a fresh process has it.
    CurrentProgramContext() = ProgramContext {};
}

TEST(HeadlessTest, TheContextStartsNeutralAndAnswersWhatItsOwnersSet)
{
    ProgramContext context;
    ScopedProgramContext scope(context);
    EXPECT_EQ(CurrentCase(), nullptr);
    EXPECT_EQ(context.currentCaseIndex, 0);
    EXPECT_TRUE(ProjectFileFolder().isEmpty());
    EXPECT_EQ(OptionsHeatTransferForm(), 1);
    EXPECT_EQ(ProjectVersionId(), 0);
    EXPECT_EQ(ProjectSystemUnitId(), 0);
    EXPECT_TRUE(CurrentCaseMoistureTransport());
    EXPECT_EQ(context.runMode, 0);
    EXPECT_TRUE(context.runClimateDescription.isEmpty());
    EXPECT_FALSE(context.forcedModified);

    const QString folder = QDir::temp().absoluteFilePath(QStringLiteral("projects"));
    context.projectFileName = folder + QStringLiteral("/wall.v5p");
    int systemUnit = 0;
    context.projectSystemUnitId = [&systemUnit] { return systemUnit; };
    context.clock = [] { return QDateTime(QDate(2007, 3, 1), QTime(14, 5, 9)); };
    EXPECT_EQ(ProjectFileFolder(), folder);
    systemUnit = 1;
    EXPECT_EQ(ProjectSystemUnitId(), 1) << "the hook asks at the moment of the question";
    EXPECT_EQ(ClockToday(), QDate(2007, 3, 1));
    EXPECT_EQ(ClockNow().time(), QTime(14, 5, 9));

    context.heatTransferForm = nullptr;
    context.clock = nullptr;
    EXPECT_EQ(OptionsHeatTransferForm(), 1) << "an emptied hook answers the neutral value";
    EXPECT_TRUE(ClockToday().isValid());
}

TEST(HeadlessTest, RunModeFollowsTheSwitches)
{
    const struct {
        QStringList arguments;
        int mode;
    } cases[] = {
        { {}, 0 }, { { QStringLiteral("-c") }, 1 }, { { QStringLiteral("-C") }, 2 },
        { { QStringLiteral("-c"), QStringLiteral("-C") }, 2 },
        { { QStringLiteral("-C"), QStringLiteral("-c") }, 2 },
        { { QStringLiteral("-s"), QStringLiteral("-e"), QStringLiteral("-f") }, 0 },
        { { QStringLiteral("-cC"), QStringLiteral("--c"), QStringLiteral("c") }, 0 },
        { { QStringLiteral("/c") }, 0 }, // "/" begins a path here, not a switch
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunModeFromArguments(c.arguments), c.mode) << c.arguments.join(u' ').toStdString();
}

TEST(HeadlessTest, DatabaseServicesAnswerNeutrallyWithoutTheModules)
{
    DatabaseServices services;
    ScopedDatabaseServices scope(services);
    EXPECT_EQ(ExteriorClimate().GetSide(), 0);
    EXPECT_EQ(InteriorClimate().GetSide(), 1);
    ExteriorClimate().SetRecord(nullptr);
    EXPECT_EQ(ExteriorClimate().GetClimateTypeID(), 0);
    EXPECT_TRUE(ExteriorClimate().GetClimateFileName().isEmpty());
    EXPECT_EQ(CallClimateConnector(ExteriorClimate()), nullptr) << "no connector: no stream";
    ReleaseDatabaseHelpWindows();

    services.exteriorClimate.reset();
    EXPECT_EQ(ExteriorClimate().GetSide(), 0) << "an emptied slot answers as a null side";

    const QString user = QStringLiteral("/data/site.epw");
    const struct {
        int selectType;
        int fileId;
        QString expected;
    } cases[] = { { 1, 0, user }, { 1, 17, user }, { 0, 17, QString() }, { 2, 17, QString() } };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveClimateFileName(c.selectType, user, c.fileId), c.expected) << c.selectType;

    int released = 0;
    services.releaseDatabaseHelpWindows = [&released] { ++released; };
    services.resolveClimateFileName
        = [](int32_t, const QString&, int32_t id) { return QStringLiteral("/climate/%1.wac").arg(id); };
    ReleaseDatabaseHelpWindows();
    EXPECT_EQ(released, 1);
    EXPECT_EQ(ResolveClimateFileName(0, user, 17), QStringLiteral("/climate/17.wac"));
    EXPECT_STREQ(ClimateDialogClassName, "TClimateDialog");
}

TEST(HeadlessTest, ThicknessRecordHasOneUnnamedTextOfTen)
{
    Tdicke thickness;
    EXPECT_EQ(thickness.Name(), QStringLiteral("Dicke"));
    ASSERT_EQ(thickness.FieldCount(), 1);
    EXPECT_EQ(thickness.FieldData(0)->Kind(), lkText);
    EXPECT_EQ(thickness.FieldData(0)->Size(), 10);
    EXPECT_TRUE(thickness.FieldData(0)->Name().isEmpty());
    thickness.SetString(0, QStringLiteral("0.0125000000"));
    EXPECT_EQ(thickness.GetString(0), QStringLiteral("0.01250000"));
}

} // namespace
