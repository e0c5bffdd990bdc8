// SPDX-License-Identifier: MIT
// The main window's project tree: its nodes behind opaque handles, the font of a node, a rebuild from the
// project's cases and which case is the current one.
#pragma once

#include "ApplicationShell.h"

#include <QFont>
#include <QString>
#include <QtGlobal>
#include <unordered_map>
#include <vector>

class Daten_Typ;
class QTreeWidget;
class QTreeWidgetItem;
class TLS_Typ;
class TVariante_LSR;
struct ProgramContext;

// Keeps the nodes of the tree widget it is given: every item carries its handle, its record and its image
// index. The current case is the one the program context names; making a case current updates the context.
class ProjectTree {
public:
    ProjectTree(QTreeWidget& tree, ProgramContext& context, Daten_Typ& document);

    QTreeWidget& Widget() const { return m_tree; }

    // The nodes (see ApplicationShell).
    TreeNodeHandle AddChild(TreeNodeHandle parent, const QString& caption, int imageIndex,
        int selectedImageIndex, TLS_Typ* record);
    void SetNodeCaption(TreeNodeHandle node, const QString& caption);
    QString NodeCaption(TreeNodeHandle node) const;
    TLS_Typ* NodeRecord(TreeNodeHandle node) const;
    TreeNodeHandle NodeParent(TreeNodeHandle node) const;
    std::vector<TreeNodeHandle> Children(TreeNodeHandle node) const;
    TreeNodeHandle SelectedNode() const;
    // Deletes the node and everything below it; a selection inside it moves to its parent.
    void DeleteNode(TreeNodeHandle node);
    // Empties the tree before the records its items point at are freed.
    void Clear();

    QTreeWidgetItem* Item(TreeNodeHandle node) const;
    static TreeNodeHandle HandleOf(const QTreeWidgetItem* item);
    static TLS_Typ* RecordOf(const QTreeWidgetItem* item);
    static int ItemImage(const QTreeWidgetItem* item);
    static void SetItemImages(QTreeWidgetItem* item, int imageIndex, int selectedImageIndex);
    // The case whose subtree holds the item (its nearest ancestor, or itself, carrying a case record).
    static TVariante_LSR* CaseOfItem(const QTreeWidgetItem* item);

    // The font a node is drawn with: the current case's node bold, every node of a locked case italic, the
    // root plain.
    QFont NodeFont(TreeNodeHandle node) const;

    // The items of the project again: a project without cases gets one; its active case (else the first)
    // becomes the current one; the root "Project" and every case's subtree, expanded. Answers the root.
    // The selection does not act meanwhile (Rebuilding).
    TreeNodeHandle Rebuild();
    bool Rebuilding() const { return m_rebuilding; }

    // A collapsed case part (levels 2 and 3 below the root's level 0) takes a selection hidden inside it
    // over to its parent.
    void ItemCollapsed(QTreeWidgetItem* item);

    // The cases of the project.
    TVariante_LSR* CaseAt(int position) const;
    int CaseCount() const;
    // The case at `position` (which must exist) becomes the active and current one; the others inactive.
    TVariante_LSR* MakeCaseCurrent(int position);
    // The case of the item becomes the current one when it is not already; true when it changed.
    bool MakeCaseOfItemCurrent(const QTreeWidgetItem* item);
    // Makes the case current when it is one of the project's and not already current; true when it changed.
    bool MakeCaseCurrent(const TVariante_LSR& variant);
    // A selection inside another case's subtree than the current case's moves to the node at the same
    // place in the current case's subtree (as far down as that subtree has it), so that the page shown is
    // the current case's. A selection outside every case's subtree stays.
    void SelectInCurrentCase();

private:
    QTreeWidget& m_tree;
    ProgramContext& m_context;
    Daten_Typ& m_document;
    // Tree nodes by handle id; the handle lives in the item's data.
    std::unordered_map<quint64, QTreeWidgetItem*> m_nodes;
    quint64 m_nextNode = 1;
    bool m_rebuilding = false;
};
