// SPDX-License-Identifier: MIT
// The project caption rule and the routing of project-tree nodes through the recording shell.
#include "ApplicationShell.h"
#include "ProgramContext.h"
#include "RecordingShell.h"
#include "TLS_Typ.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct CaptionCase {
    const char* what;
    const char* project;
    const char* caseName;
    const char* heading;
    const char* name;
};

TEST(ProjectCaptionTest, HeadingAndNameFollowWhichNamesExist)
{
    const CaptionCase cases[] = {
        { "project only", "Wall 7", "", "Project:  ", "Wall 7" },
        { "case only", "", "#3", "Case:  ", "#3" },
        { "both", "Wall 7", "#3", "Project/Case:  ", "Wall 7/#3" },
        { "neither", "", "", "Project:  ", "" },
        { "ampersand in the project", "Smith & Sons", "", "Project:  ", "Smith && Sons" },
        { "ampersands in both", "A&B", "x&&y", "Project/Case:  ", "A&&B/x&&&&y" },
        { "ampersand in the case alone", "", "R&D", "Case:  ", "R&&D" },
    };
    for (const CaptionCase& c : cases) {
        const ProjectCaption caption
            = MakeProjectCaption(QString::fromUtf8(c.project), QString::fromUtf8(c.caseName));
        EXPECT_EQ(caption.heading, QString::fromUtf8(c.heading)) << c.what;
        EXPECT_EQ(caption.name, QString::fromUtf8(c.name)) << c.what;
    }
}

// A record that logs the node actions it receives; action 2 names its help context.
class LoggingRecord : public TLS_Typ {
public:
    LoggingRecord(QString name, int helpContext)
        : TLS_Typ(std::move(name))
        , m_helpContext(helpContext)
    {
    }
    void NodeAction(int actionCode) override
    {
        actions.push_back(actionCode);
        if (actionCode == HelpNodeAction)
            CurrentProgramContext().helpContextId = m_helpContext;
        if (onAction)
            onAction(actionCode);
    }
    std::vector<int> actions;
    std::function<void(int)> onAction;

private:
    int m_helpContext;
};

// Project root, one case with a component and its four sub-page nodes, the control parameters with two,
// a quick-graph node, and a group node without a record.
class TreeFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        root = shell.AddChild({}, QStringLiteral("Project"), 5, 5, &project);
        caseNode = shell.AddChild(root, QStringLiteral("Case: 1 #1"), 4, 4, &caseRecord);
        componentNode = shell.AddChild(caseNode, QStringLiteral("Component"), 7, 7, &component);
        for (const char* page :
            { "Assembly/Monitor Positions", "Orientation", "Surface Transfer Coeff.", "Initial Conditions" })
            shell.AddChild(componentNode, QString::fromUtf8(page), 10, 10, nullptr);
        controlNode = shell.AddChild(caseNode, QStringLiteral("Control"), 6, 6, &control);
        shell.AddChild(controlNode, QStringLiteral("Calculation Period / Profiles"), 10, 10, nullptr);
        shell.AddChild(controlNode, QStringLiteral("Numerics"), 10, 10, nullptr);
        quickGraph = shell.AddChild(caseNode, QStringLiteral("Quick Graph"), 12, 12, nullptr);
        group = shell.AddChild({}, QStringLiteral("Group"), 3, 3, nullptr);
        shell.AddChild(group, QStringLiteral("Loose"), 3, 3, nullptr);
    }

    void ClearLogs()
    {
        for (LoggingRecord* r : { &project, &caseRecord, &component, &control })
            r->actions.clear();
        shell.calls.clear();
    }

    ProgramContext context;
    ScopedProgramContext contextScope { context };
    RecordingShell shell;
    ScopedShell shellScope { shell };
    LoggingRecord project { QStringLiteral("Characteristics"), 100 };
    LoggingRecord caseRecord { QStringLiteral("Case"), 300 };
    LoggingRecord component { QStringLiteral("Component"), 200 };
    LoggingRecord control { QStringLiteral("Control"), 500 };
    TreeNodeHandle root, caseNode, componentNode, controlNode, quickGraph, group;
};

struct RouteCase {
    QStringList path;
    LoggingRecord TreeFixture::*record; // null: no record answers
    int action;
    int helpContext;
};

TEST_F(TreeFixture, SelectionRoutesToTheRecordOrToTheParentWithTheSubPageAction)
{
    const QString p = QStringLiteral("Project"), c = QStringLiteral("Case: 1 #1");
    const RouteCase cases[] = {
        { { p }, &TreeFixture::project, 0, 100 },
        { { p, c }, &TreeFixture::caseRecord, 0, 300 },
        { { p, c, QStringLiteral("Component") }, &TreeFixture::component, 0, 200 },
        { { p, c, QStringLiteral("Component"), QStringLiteral("Assembly/Monitor Positions") },
            &TreeFixture::component, -1000, 200 },
        { { p, c, QStringLiteral("Component"), QStringLiteral("Initial Conditions") },
            &TreeFixture::component, -997, 200 },
        { { p, c, QStringLiteral("Control"), QStringLiteral("Numerics") }, &TreeFixture::control, -999, 500 },
        { { QStringLiteral("Group"), QStringLiteral("Loose") }, nullptr, 0, 0 },
    };
    for (const RouteCase& rc : cases) {
        const QString where = rc.path.join(u'>');
        const TreeNodeHandle node = shell.FindNode(rc.path);
        ASSERT_TRUE(node) << where.toStdString();
        shell.SelectNode({});
        ClearLogs();
        context.helpContextId = -1;

        shell.SelectNode(node);

        EXPECT_EQ(shell.SelectedNode(), node) << where.toStdString();
        for (LoggingRecord* r : { &project, &caseRecord, &component, &control }) {
            const bool addressed = rc.record && r == &(this->*rc.record);
            const std::vector<int> expected
                = addressed ? std::vector<int> { rc.action, HelpNodeAction } : std::vector<int> {};
            EXPECT_EQ(r->actions, expected) << where.toStdString() << " record " << r->Name().toStdString();
        }
        EXPECT_EQ(context.helpContextId, rc.helpContext) << where.toStdString();
    }
}

TEST_F(TreeFixture, QuickGraphNodesAndReselectionSendNothing)
{
    shell.SelectNode(caseNode);
    ClearLogs();
    shell.SelectNode(caseNode);
    EXPECT_TRUE(caseRecord.actions.empty()) << "selecting the selected node is no change";

    context.helpContextId = 77;
    shell.SelectNode(quickGraph);
    EXPECT_TRUE(caseRecord.actions.empty()) << "a quick-graph node shows its graph, not a page";
    EXPECT_EQ(context.helpContextId, 77) << "and keeps the help context";
    EXPECT_EQ(shell.calls,
        (QStringList { QStringLiteral("SelectNode"), QStringLiteral("SelectNode"),
            QStringLiteral("ActivateSelectedNode") }));
}

TEST_F(TreeFixture, ARecordThatSelectsItsFirstSubPageIsCalledOnceMore)
{
    // The component shows its editor and selects its first sub-page node, which routes back to the
    // component with the first page's action; selecting that node again changes nothing.
    component.onAction = [this](int action) {
        if (action == 0 || action <= SubPageNodeAction + 3)
            shell.SelectNode(shell.Children(componentNode).front());
    };
    shell.SelectNode(componentNode);
    EXPECT_EQ(component.actions, (std::vector<int> { 0, -1000, HelpNodeAction, HelpNodeAction }));
    EXPECT_EQ(shell.SelectedNode(), shell.Children(componentNode).front());
}

TEST_F(TreeFixture, RouteAnswersWithoutCallingAndOnlyWhereARecordStands)
{
    const TreeNodeHandle numerics = shell.Children(controlNode).at(1);
    EXPECT_EQ(RouteNodeActivation(shell, numerics), (NodeRoute { &control, -999 }));
    EXPECT_EQ(RouteNodeActivation(shell, caseNode), (NodeRoute { &caseRecord, 0 }));
    EXPECT_FALSE(RouteNodeActivation(shell, shell.Children(group).front()));
    EXPECT_FALSE(RouteNodeActivation(shell, {}));
    EXPECT_FALSE(RouteNodeActivation(shell, TreeNodeHandle(999))) << "unknown handle";
    EXPECT_EQ(RouteNodeHelp(shell, numerics), &control);
    EXPECT_EQ(RouteNodeHelp(shell, quickGraph), &caseRecord);
    EXPECT_TRUE(control.actions.empty());
}

TEST(RecordingShellTest, DockingShowsThePageAndTheContextDocksTheCurrentOne)
{
    RecordingShell shell;
    ScopedShell scope(shell);
    ProgramContext context;
    ScopedProgramContext contextScope(context);

    ShowInputPage();
    EXPECT_EQ(shell.dockedPage, nullptr) << "no current page: nothing docked";

    InputPage& editor = shell.InputPageOf(InputPageKind::Component);
    EXPECT_FALSE(editor.IsVisible());
    context.currentInputPage = &editor;
    ShowInputPage();
    EXPECT_EQ(shell.dockedPage, &editor);
    EXPECT_TRUE(editor.IsVisible());
    EXPECT_NE(editor.PageParent(3), nullptr);
    EXPECT_EQ(editor.PageParent(4), nullptr);
    EXPECT_NE(editor.PageParent(0), editor.PageParent(1));
}

} // namespace
