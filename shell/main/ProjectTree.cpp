// SPDX-License-Identifier: MIT
// The main window's project tree: its nodes behind opaque handles, the font of a node, a rebuild from the
// project's cases and which case is the current one.
#include "ProjectTree.h"

#include "Daten_Typ.h"
#include "ProgramContext.h"
#include "ProjectTreeImages.h"
#include "TDane.h"
#include "TErgRechnung_LSR.h"
#include "TKenndaten.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"

#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <functional>

namespace {

// Data slots on column 0 of each item: handle id, record address and image index. AddChild and
// SetItemImages write them; HandleOf, RecordOf and ItemImage read them back, so both sides must
// keep the same role and value type.
constexpr int kHandleRole = Qt::UserRole + 1;
constexpr int kRecordRole = Qt::UserRole + 2;
constexpr int kImageRole = Qt::UserRole + 3;

// Draws a project tree node in the font the tree names for it (current case bold, locked italic).
class ProjectTreeDelegate final : public QStyledItemDelegate {
public:
    ProjectTreeDelegate(const ProjectTree& tree, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_projectTree(tree)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The base call fills the whole option from the index, font included, so the tree's font
        // has to be set after it. NodeFont is asked again at each paint; a change of current case
        // or lock therefore needs a repaint, not an update of the items.
        option->font = m_projectTree.NodeFont(TreeNodeHandle(index.data(kHandleRole).value<quint64>()));
    }

private:
    const ProjectTree& m_projectTree;
};

} // namespace

ProjectTree::ProjectTree(QTreeWidget& tree, ProgramContext& context, Daten_Typ& document)
    : m_tree(tree)
    , m_context(context)
    , m_document(document)
{
    // A view does not own its delegate, hence the tree widget as parent. The delegate keeps a
    // reference to this object, which must live as long as the widget still paints.
    m_tree.setItemDelegate(new ProjectTreeDelegate(*this, &m_tree));
}

// Null for a handle that was never given out or whose node is gone; the methods taking a handle
// rely on this instead of checking it themselves.
QTreeWidgetItem* ProjectTree::Item(TreeNodeHandle node) const
{
    const auto it = m_nodes.find(node.Id());
    return it == m_nodes.end() ? nullptr : it->second;
}

TreeNodeHandle ProjectTree::HandleOf(const QTreeWidgetItem* item)
{
    return item ? TreeNodeHandle(item->data(0, kHandleRole).value<quint64>()) : TreeNodeHandle();
}

// The address went in as a TLS_Typ* and must come out as exactly that type; a cast to a derived
// class follows separately, as in CaseOfItem. The item does not own the record.
TLS_Typ* ProjectTree::RecordOf(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<TLS_Typ*>(item->data(0, kRecordRole).value<quintptr>()) : nullptr;
}

// A null parent makes a top-level node. A parent handle that is no longer known creates nothing
// and returns a null handle, so a stale parent never turns a subtree into a second root.
TreeNodeHandle ProjectTree::AddChild(
    TreeNodeHandle parent, const QString& caption, int imageIndex, int selectedImageIndex, TLS_Typ* record)
{
    QTreeWidgetItem* item = nullptr;
    if (parent.IsNull()) {
        item = new QTreeWidgetItem(&m_tree);
    } else if (QTreeWidgetItem* p = Item(parent)) {
        item = new QTreeWidgetItem(p);
    } else {
        return {};
    }
    // Clear leaves this counter alone, so a handle kept from before a rebuild finds no node rather
    // than a new, unrelated one.
    const TreeNodeHandle handle(m_nextNode++);
    item->setText(0, caption);
    item->setData(0, kHandleRole, QVariant::fromValue(handle.Id()));
    item->setData(0, kRecordRole, QVariant::fromValue(reinterpret_cast<quintptr>(record)));
    SetItemImages(item, imageIndex, selectedImageIndex);
    m_nodes.emplace(handle.Id(), item);
    return handle;
}

void ProjectTree::SetNodeCaption(TreeNodeHandle node, const QString& caption)
{
    if (QTreeWidgetItem* item = Item(node))
        item->setText(0, caption);
}

QString ProjectTree::NodeCaption(TreeNodeHandle node) const
{
    const QTreeWidgetItem* item = Item(node);
    return item ? item->text(0) : QString();
}

TLS_Typ* ProjectTree::NodeRecord(TreeNodeHandle node) const
{
    return RecordOf(Item(node));
}

TreeNodeHandle ProjectTree::NodeParent(TreeNodeHandle node) const
{
    const QTreeWidgetItem* item = Item(node);
    if (!item || !item->parent())
        return {};
    return HandleOf(item->parent());
}

std::vector<TreeNodeHandle> ProjectTree::Children(TreeNodeHandle node) const
{
    std::vector<TreeNodeHandle> children;
    if (node.IsNull()) {
        for (int i = 0; i < m_tree.topLevelItemCount(); ++i)
            children.push_back(HandleOf(m_tree.topLevelItem(i)));
    } else if (const QTreeWidgetItem* item = Item(node)) {
        for (int i = 0; i < item->childCount(); ++i)
            children.push_back(HandleOf(item->child(i)));
    }
    return children;
}

TreeNodeHandle ProjectTree::SelectedNode() const
{
    return HandleOf(m_tree.currentItem());
}

void ProjectTree::DeleteNode(TreeNodeHandle node)
{
    QTreeWidgetItem* item = Item(node);
    if (!item)
        return;
    // Drops the map entries of the node and its whole subtree. It reads the ids from the items, so
    // it must run before the delete, which also destroys the children.
    std::function<void(QTreeWidgetItem*)> forget = [&](QTreeWidgetItem* i) {
        m_nodes.erase(HandleOf(i).Id());
        for (int k = 0; k < i->childCount(); ++k)
            forget(i->child(k));
    };
    forget(item);
    QTreeWidgetItem* parent = item->parent();
    const QTreeWidgetItem* before = m_tree.currentItem();
    // True when the current item is the node itself or lies anywhere below it; found out now,
    // because the chain of parents cannot be walked once the items are gone.
    bool selectionInside = false;
    for (const QTreeWidgetItem* p = before; p; p = p->parent())
        selectionInside = selectionInside || p == item;
    {
        // Keeps Qt's own choice of a new current item during the delete from reaching the
        // selection handlers. The blocker ends before the parent is selected, so that change is
        // announced unless the caller blocks signals too.
        const QSignalBlocker blocker(&m_tree);
        delete item;
    }
    // A selection that went with the node moves to its parent, as a click there would.
    if (selectionInside && parent)
        m_tree.setCurrentItem(parent);
}

void ProjectTree::Clear()
{
    // The items point at the project's records: they go before the records do, so that a paint or a
    // selection while a project is replaced (the busy state and message boxes run events) never reaches
    // a freed record.
    const QSignalBlocker blocker(&m_tree);
    m_tree.clear();
    m_nodes.clear();
}

int ProjectTree::ItemImage(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kImageRole).toInt() : -1;
}

void ProjectTree::SetItemImages(QTreeWidgetItem* item, int imageIndex, int selectedImageIndex)
{
    // The index stays with the item: quick-graph nodes are told apart by it.
    item->setData(0, kImageRole, imageIndex);
    item->setIcon(0, ProjectTreeImages::NodeIcon(imageIndex, selectedImageIndex));
}

// The nearest record upwards that is a case, starting with the item itself. Null for the project
// root and for a null item.
TVariante_LSR* ProjectTree::CaseOfItem(const QTreeWidgetItem* item)
{
    for (const QTreeWidgetItem* i = item; i; i = i->parent())
        if (auto* variant = dynamic_cast<TVariante_LSR*>(RecordOf(i)))
            return variant;
    return nullptr;
}

QFont ProjectTree::NodeFont(TreeNodeHandle node) const
{
    QFont font = m_tree.font();
    const QTreeWidgetItem* item = Item(node);
    // The root is never marked.
    if (!item || !item->parent())
        return font;
    const TVariante_LSR* variant = CaseOfItem(item);
    if (!variant)
        return font;
    // Bold marks the current case's own node alone, while italic below covers every node under a
    // locked case.
    if (variant == m_context.currentCase && variant->Node == node)
        font.setBold(true);
    if (variant->Statistics().GetBoolean(TErgRechnung_LSR::fIsCalcBlocked))
        font.setItalic(true);
    return font;
}

TreeNodeHandle ProjectTree::Rebuild()
{
    m_rebuilding = true;
    TDane& project = m_document.Current();
    TLista_TVariante_LSR& cases = project.Cases();
    // A project always shows at least one case. AddCase needs the record before the move empties
    // the pointer.
    if (cases.Count() == 0) {
        auto variant = std::make_unique<TVariante_LSR>();
        project.AddCase(*variant);
        cases.Add(std::move(variant));
    }
    int current = 0;
    for (int i = 0; i < cases.Count(); ++i) {
        // With several active flags the last one wins: flags on positions 1 and 3 give 3. Without
        // any, position 0 stays. All flags are cleared here so that exactly one is set afterwards.
        if (cases.At(i)->IsActive())
            current = i;
        cases.At(i)->SetBoolean(TVariante_LSR::fIsActive, false);
    }
    TVariante_LSR* variant = cases.At(current);
    variant->MakeCurrent();
    m_context.currentCaseIndex = current;
    m_context.currentComponent = &variant->Component();
    variant->SetBoolean(TVariante_LSR::fIsActive, true);

    Clear();
    // The cases add their subtrees through the application shell, whose nodes are this tree's.
    const TreeNodeHandle root
        = AddChild({}, TranslateText(QStringLiteral("Project")), 5, 5, &project.Characteristics());
    for (int i = 0; i < cases.Count(); ++i) {
        cases.At(i)->AddToTree(i, root);
        if (QTreeWidgetItem* item = Item(cases.At(i)->Node))
            item->setExpanded(true);
    }
    if (QTreeWidgetItem* item = Item(root))
        item->setExpanded(true);
    m_rebuilding = false;
    return root;
}

void ProjectTree::ItemCollapsed(QTreeWidgetItem* item)
{
    int level = 0;
    for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        ++level;
    // The root is level 0 and the cases are level 1; collapsing either leaves the selection alone.
    if (level != 2 && level != 3)
        return;
    // Looks for a selection strictly below the collapsed item and moves it to that item's parent.
    // With a level 2 node collapsed over a selected level 4 node, the case at level 1 becomes
    // selected; if the collapsed item itself is selected, nothing changes.
    for (const QTreeWidgetItem* p = m_tree.currentItem(); p; p = p->parent())
        if (p->parent() == item) {
            m_tree.setCurrentItem(item->parent());
            return;
        }
}

TVariante_LSR* ProjectTree::CaseAt(int position) const
{
    TLista_TVariante_LSR& cases = m_document.Current().Cases();
    return position >= 0 && position < cases.Count() ? cases.At(position) : nullptr;
}

int ProjectTree::CaseCount() const
{
    return m_document.Current().Cases().Count();
}

// The position must name an existing case. Call it again when cases are removed: the context keeps
// both a position and a pointer into the case.
TVariante_LSR* ProjectTree::MakeCaseCurrent(int position)
{
    TVariante_LSR* variant = CaseAt(position);
    DeactivateCases();
    variant->SetBoolean(TVariante_LSR::fIsActive, true);
    variant->MakeCurrent();
    m_context.currentCaseIndex = position;
    m_context.currentComponent = &variant->Component();
    return variant;
}

// Compares addresses, not contents. True only when the current case changed; false when it already
// was current or does not belong to the project.
bool ProjectTree::MakeCaseCurrent(const TVariante_LSR& variant)
{
    if (&variant == m_context.currentCase)
        return false;
    const TLista_TVariante_LSR& cases = m_document.Current().Cases();
    for (int i = 0; i < cases.Count(); ++i)
        if (cases.At(i) == &variant) {
            MakeCaseCurrent(i);
            return true;
        }
    return false;
}

bool ProjectTree::MakeCaseOfItemCurrent(const QTreeWidgetItem* item)
{
    const TVariante_LSR* variant = CaseOfItem(item);
    return variant && MakeCaseCurrent(*variant);
}

// Moves the selection to the matching place under the current case when it stands in another one.
// A selection outside any case, such as the root, stays.
void ProjectTree::SelectInCurrentCase()
{
    const TVariante_LSR* current = m_context.currentCase;
    QTreeWidgetItem* selected = m_tree.currentItem();
    const TVariante_LSR* shown = CaseOfItem(selected);
    if (!current || !shown || shown == current)
        return;
    // The selection's place below its case's node, as child positions from the case down.
    std::vector<int> path;
    // Climbs to the case node, putting each child position in front. The second child of the
    // case's first child gives {0, 1}.
    for (QTreeWidgetItem* item = selected; item && item->parent() && RecordOf(item) != shown;
         item = item->parent())
        path.insert(path.begin(), item->parent()->indexOfChild(item));
    QTreeWidgetItem* target = Item(current->Node);
    if (!target)
        return;
    for (const int position : path) {
        // The cases' subtrees may differ in shape: if {0, 1} meets a first child with only one
        // child, the selection ends on that first child.
        if (position < 0 || position >= target->childCount())
            break;
        target = target->child(position);
    }
    m_tree.setCurrentItem(target);
}
