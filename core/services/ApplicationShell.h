// SPDX-License-Identifier: MIT
// What the data model asks of the application shell: the project tree through opaque node handles, the
// main window's operations and the input pages; with the null shell in force until one is installed.
#pragma once

#include "InputPage.h"
#include "ScopedInstall.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <vector>

class TLS_Typ;

// Names one node of the project tree without showing how the shell keeps it. The null handle is "no node";
// as a parent it stands for the tree's top level.
class TreeNodeHandle {
public:
    constexpr TreeNodeHandle() = default;
    constexpr explicit TreeNodeHandle(quint64 id)
        : m_id(id)
    {
    }
    constexpr quint64 Id() const { return m_id; }
    constexpr bool IsNull() const { return m_id == 0; }
    constexpr explicit operator bool() const { return m_id != 0; }
    friend constexpr bool operator==(TreeNodeHandle, TreeNodeHandle) = default;

private:
    quint64 m_id = 0;
};

// The main window as the records and the project document use it. The widget shell implements it; the
// null shell answers headless runs and tests that do not care; tests that do care install a recording one.
class ApplicationShell {
public:
    virtual ~ApplicationShell() = default;

    // Project tree. A node holds a caption, an image index for normal and for selected display and a record
    // (not owned; none for the sub-page nodes of a record). Operations on a null or unknown handle do
    // nothing.
    virtual TreeNodeHandle AddChild(TreeNodeHandle parent, const QString& caption, int imageIndex,
        int selectedImageIndex, TLS_Typ* record)
        = 0;
    virtual void SetNodeCaption(TreeNodeHandle node, const QString& caption) = 0;
    virtual QString NodeCaption(TreeNodeHandle node) const = 0;
    virtual TLS_Typ* NodeRecord(TreeNodeHandle node) const = 0;
    // The parent; null for a top-level node.
    virtual TreeNodeHandle NodeParent(TreeNodeHandle node) const = 0;
    // The children in tree order; of the null handle: the top-level nodes.
    virtual std::vector<TreeNodeHandle> Children(TreeNodeHandle node) const = 0;
    // Selects a node. As with a click, a change of the selection activates the node
    // (ActivateSelectedNode) and, when that shows an input page, asks it for its help context.
    virtual void SelectNode(TreeNodeHandle node) = 0;
    virtual TreeNodeHandle SelectedNode() const = 0;
    // Empties the project tree's context menu.
    virtual void ClearProjectPopupMenu() = 0;
    // Deletes a node with everything below it (the quick-graph node of a case when its graphs are rebuilt).
    // The records the nodes carry are not touched. A shell that keeps no nodes does nothing.
    virtual void DeleteNode(TreeNodeHandle node) { (void)node; }

    // Enables or disables the main tool bar, the main menu (all but its sixth entry) and the post-processor
    // tool bar; controls tagged -1 stay disabled. Pending window messages are processed afterwards.
    virtual void EnableControls(bool enable) = 0;
    // After a switch of the unit system: reloads the lookups, converts the project and refreshes the pages.
    virtual void UnitSystemChanged() = 0;
    // Reacts to the selected node: a quick-graph node shows its graph (false); any other node shows its
    // input page (true).
    virtual bool ActivateSelectedNode() = 0;
    // Shows the project and case names in the main window (see MakeProjectCaption).
    virtual void UpdateProjectCaption() = 0;
    // Tells every running post-processor that each case of the project is closed.
    virtual void NotifyPostProcsClosed() = 0;

    // The process-wide page of a kind; owned by the shell, never null.
    virtual InputPage& InputPageOf(InputPageKind kind) = 0;
    // Docks a page into the page panel: it fills the panel, scrolls when larger and becomes visible.
    virtual void DockInputPage(InputPage& page) = 0;
};

// A shell without windows: the tree keeps no nodes (AddChild answers the null handle), selecting does
// nothing, every page is a NullInputPage, ActivateSelectedNode answers true.
class NullShell final : public ApplicationShell {
public:
    NullShell();
    TreeNodeHandle AddChild(TreeNodeHandle, const QString&, int, int, TLS_Typ*) override { return {}; }
    void SetNodeCaption(TreeNodeHandle, const QString&) override { }
    QString NodeCaption(TreeNodeHandle) const override { return {}; }
    TLS_Typ* NodeRecord(TreeNodeHandle) const override { return nullptr; }
    TreeNodeHandle NodeParent(TreeNodeHandle) const override { return {}; }
    std::vector<TreeNodeHandle> Children(TreeNodeHandle) const override { return {}; }
    void SelectNode(TreeNodeHandle) override { }
    TreeNodeHandle SelectedNode() const override { return {}; }
    void ClearProjectPopupMenu() override { }
    void EnableControls(bool) override { }
    void UnitSystemChanged() override { }
    bool ActivateSelectedNode() override { return true; }
    void UpdateProjectCaption() override { }
    void NotifyPostProcsClosed() override { }
    InputPage& InputPageOf(InputPageKind kind) override;
    void DockInputPage(InputPage&) override { }

private:
    std::vector<std::unique_ptr<NullInputPage>> m_pages; // one per kind, in enum order
};

// The shell in use: the installed one, else a process-wide NullShell.
ApplicationShell& Shell();
// Installs a shell (not owned; it must outlive its use; null puts the null shell back) and returns the
// previously installed one (null when the null shell was in force).
ApplicationShell* SetShell(ApplicationShell* shell);

// Installs a shell for the lifetime of this object and puts the previous one back afterwards.
using ScopedShell = ScopedInstall<ApplicationShell, SetShell>;

// The two parts of the main window's project-name panel.
struct ProjectCaption {
    QString heading; // ends with ":  "
    QString name; // every "&" doubled, so that a label shows it as it is
};

// The panel's texts for a project name (the characteristics' field 0) and the current case's name:
//   project and case:  "Project/Case:  "  "<project>/<case>"
//   project only:      "Project:  "       "<project>"
//   case only:         "Case:  "          "<case>"
//   neither:           "Project:  "       ""
// "Project" and "Case" are translated.
ProjectCaption MakeProjectCaption(const QString& projectName, const QString& caseName);

// Activating a node without a record addresses its parent's record with this action plus the node's
// index among its siblings (the records' sub-pages: -1000 first page, -999 second, ...).
inline constexpr int SubPageNodeAction = -1000;
// The node actions the tree sends: 0 show the record's input page, 2 set HelpContextId.
inline constexpr int ShowPageNodeAction = 0;
inline constexpr int HelpNodeAction = 2;

// The record a node's activation goes to and the action it gets.
struct NodeRoute {
    TLS_Typ* record = nullptr; // not owned
    int action = ShowPageNodeAction;
    friend bool operator==(const NodeRoute&, const NodeRoute&) = default;
};

// The routing rule of the project tree: a node with a record: that record, action 0; a node without one
// whose parent has a record: the parent's record, SubPageNodeAction + the node's index among its siblings;
// otherwise (null handle, no record above) none.
std::optional<NodeRoute> RouteNodeActivation(const ApplicationShell& shell, TreeNodeHandle node);
// Sends the routed action; false when no record answers.
bool ActivateNode(ApplicationShell& shell, TreeNodeHandle node);
// Every input page but `keep` lets go of its record (before the records change or are freed); a page shown
// afterwards is bound by the record it shows.
void UnbindInputPages(ApplicationShell& shell, const InputPage* keep = nullptr);
// The record that names a node's help context: its own, else its parent's; null when neither has one.
TLS_Typ* RouteNodeHelp(const ApplicationShell& shell, TreeNodeHandle node);
// HelpContextId := 0, then the routed record gets HelpNodeAction. Answers the resulting HelpContextId.
int UpdateNodeHelpContext(ApplicationShell& shell, TreeNodeHandle node);

// Nodes whose image index is above 11 are quick-graph nodes (they show a graph, not an input page).
inline constexpr bool IsQuickGraphImage(int imageIndex)
{
    return imageIndex > 11;
}
