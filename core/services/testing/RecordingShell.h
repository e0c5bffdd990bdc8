// SPDX-License-Identifier: MIT
// A shell for tests: keeps the project tree in memory, routes selections like the main window and records
// every call of the main window's operations.
#pragma once

#include "ApplicationShell.h"

#include <QObject>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

// An input page that remembers what it was told. It owns one QObject per sub-page asked for.
class RecordingInputPage final : public InputPage {
public:
    explicit RecordingInputPage(InputPageKind kind, int pageCount = 4);
    InputPageKind Kind() const override { return m_kind; }
    void Bind(TLS_Typ* record) override;
    bool IsVisible() const override { return m_visible; }
    void Show() override { m_visible = true; }
    void Hide() override { m_visible = false; }
    int ActivePageIndex() const override { return m_activePage; }
    void SetActivePageIndex(int index) override { m_activePage = index; }
    // The sub-page's holder for 0 <= index < page count, else null.
    QObject* PageParent(int index) override;

    TLS_Typ* BoundRecord() const override { return m_record; }
    int BindCount() const { return m_bindCount; }

private:
    InputPageKind m_kind;
    TLS_Typ* m_record = nullptr; // not owned
    int m_bindCount = 0;
    bool m_visible = false;
    int m_activePage = 0;
    std::vector<std::unique_ptr<QObject>> m_subPages;
};

// Main window stand-in. SelectNode behaves as a click in the tree: a changed selection calls
// ActivateSelectedNode, and when that answers true the node's help context is updated (node action 2).
// ActivateSelectedNode answers false for a quick-graph node (image index above 11) and otherwise routes the
// selected node (RouteNodeActivation).
class RecordingShell final : public ApplicationShell {
public:
    RecordingShell();

    TreeNodeHandle AddChild(TreeNodeHandle parent, const QString& caption, int imageIndex,
        int selectedImageIndex, TLS_Typ* record) override;
    void SetNodeCaption(TreeNodeHandle node, const QString& caption) override;
    QString NodeCaption(TreeNodeHandle node) const override;
    TLS_Typ* NodeRecord(TreeNodeHandle node) const override;
    TreeNodeHandle NodeParent(TreeNodeHandle node) const override;
    std::vector<TreeNodeHandle> Children(TreeNodeHandle node) const override;
    void SelectNode(TreeNodeHandle node) override;
    TreeNodeHandle SelectedNode() const override { return m_selected; }
    void ClearProjectPopupMenu() override;
    // Removes the node and its descendants; a selected one among them leaves no selection.
    void DeleteNode(TreeNodeHandle node) override;

    void EnableControls(bool enable) override;
    void UnitSystemChanged() override;
    bool ActivateSelectedNode() override;
    void UpdateProjectCaption() override;
    void NotifyPostProcsClosed() override;

    InputPage& InputPageOf(InputPageKind kind) override { return Page(kind); }
    void DockInputPage(InputPage& page) override;

    RecordingInputPage& Page(InputPageKind kind) { return *m_pages.at(static_cast<size_t>(kind)); }
    int NodeImageIndex(TreeNodeHandle node) const;
    int NodeSelectedImageIndex(TreeNodeHandle node) const;
    // A node by its captions from the top level down ("Project", "Case: 1 #1", ...); null when absent.
    TreeNodeHandle FindNode(const QStringList& captionPath) const;

    // The operations called, in order: "AddChild", "SetNodeCaption", "SelectNode", "ClearProjectPopupMenu",
    // "DeleteNode", "EnableControls(true)", "EnableControls(false)", "UnitSystemChanged",
    // "ActivateSelectedNode", "UpdateProjectCaption", "NotifyPostProcsClosed", "DockInputPage".
    QStringList calls;
    InputPage* dockedPage = nullptr; // the page docked last (owned by this shell or the test)
    bool controlsEnabled = true;

private:
    struct Node {
        TreeNodeHandle parent;
        QString caption;
        int imageIndex = 0;
        int selectedImageIndex = 0;
        TLS_Typ* record = nullptr; // not owned
        std::vector<TreeNodeHandle> children;
    };
    const Node* Find(TreeNodeHandle node) const;

    std::map<quint64, Node> m_nodes;
    std::vector<TreeNodeHandle> m_topLevel;
    quint64 m_nextId = 1;
    TreeNodeHandle m_selected;
    std::vector<std::unique_ptr<RecordingInputPage>> m_pages; // one per kind, in enum order
};
