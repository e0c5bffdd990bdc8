// SPDX-License-Identifier: MIT
// The recording shell and input page of the tests.
#include "RecordingShell.h"

// Stands in for the main window and its input pages, with the project tree held in a map from
// handle id to node. Each node stores its parent and its children as handles, so adding or
// deleting one has to update both the map and the list of siblings. Selecting a node runs through
// ActivateSelectedNode to the shared routing functions, which get this shell as their argument.
// The operations append their names to one call list, also when they then change nothing.
RecordingInputPage::RecordingInputPage(InputPageKind kind, int pageCount)
    : m_kind(kind)
{
    // With the default count of 4 the names run from page0 to page3.
    for (int i = 0; i < pageCount; ++i) {
        auto page = std::make_unique<QObject>();
        page->setObjectName(QStringLiteral("page%1").arg(i));
        m_subPages.push_back(std::move(page));
    }
}

void RecordingInputPage::Bind(TLS_Typ* record)
{
    m_record = record;
    // Counts each bind, including one of the same record or of null.
    ++m_bindCount;
}

QObject* RecordingInputPage::PageParent(int index)
{
    if (index < 0 || index >= static_cast<int>(m_subPages.size()))
        return nullptr;
    return m_subPages[static_cast<size_t>(index)].get();
}

RecordingShell::RecordingShell()
{
    // Page() uses the kind's numeric value as index, so the pages must be created in this order.
    for (int k = 0; k < InputPageKindCount; ++k)
        m_pages.push_back(std::make_unique<RecordingInputPage>(static_cast<InputPageKind>(k)));
}

const RecordingShell::Node* RecordingShell::Find(TreeNodeHandle node) const
{
    const auto it = m_nodes.find(node.Id());
    return it == m_nodes.end() ? nullptr : &it->second;
}

TreeNodeHandle RecordingShell::AddChild(
    TreeNodeHandle parent, const QString& caption, int imageIndex, int selectedImageIndex, TLS_Typ* record)
{
    calls.append(QStringLiteral("AddChild"));
    // A null parent means the top level. An unknown one gives a null handle and stores nothing,
    // though the call is already recorded.
    if (parent && !Find(parent))
        return {};
    // Ids count up from 1 and are not reused, so the handle of a deleted node finds nothing
    // instead of a newer node.
    const TreeNodeHandle handle(m_nextId++);
    m_nodes[handle.Id()] = Node { parent, caption, imageIndex, selectedImageIndex, record, {} };
    if (parent)
        m_nodes[parent.Id()].children.push_back(handle);
    else
        m_topLevel.push_back(handle);
    return handle;
}

void RecordingShell::SetNodeCaption(TreeNodeHandle node, const QString& caption)
{
    calls.append(QStringLiteral("SetNodeCaption"));
    const auto it = m_nodes.find(node.Id());
    if (it != m_nodes.end())
        it->second.caption = caption;
}

QString RecordingShell::NodeCaption(TreeNodeHandle node) const
{
    const Node* n = Find(node);
    return n ? n->caption : QString();
}

TLS_Typ* RecordingShell::NodeRecord(TreeNodeHandle node) const
{
    const Node* n = Find(node);
    return n ? n->record : nullptr;
}

TreeNodeHandle RecordingShell::NodeParent(TreeNodeHandle node) const
{
    const Node* n = Find(node);
    return n ? n->parent : TreeNodeHandle();
}

std::vector<TreeNodeHandle> RecordingShell::Children(TreeNodeHandle node) const
{
    if (!node)
        return m_topLevel;
    const Node* n = Find(node);
    return n ? n->children : std::vector<TreeNodeHandle>();
}

int RecordingShell::NodeImageIndex(TreeNodeHandle node) const
{
    const Node* n = Find(node);
    return n ? n->imageIndex : -1;
}

int RecordingShell::NodeSelectedImageIndex(TreeNodeHandle node) const
{
    const Node* n = Find(node);
    return n ? n->selectedImageIndex : -1;
}

TreeNodeHandle RecordingShell::FindNode(const QStringList& captionPath) const
{
    TreeNodeHandle current;
    for (const QString& caption : captionPath) {
        TreeNodeHandle found;
        for (TreeNodeHandle child : Children(current)) {
            // Among siblings with the same caption the first one added wins.
            if (NodeCaption(child) == caption) {
                found = child;
                break;
            }
        }
        // Leaving here matters: a null handle carried into the next round would make Children
        // return the top level and restart the search there. An empty path also ends in a null
        // handle.
        if (!found)
            return {};
        current = found;
    }
    return current;
}

void RecordingShell::SelectNode(TreeNodeHandle node)
{
    calls.append(QStringLiteral("SelectNode"));
    // A null handle is let through and clears an existing selection; an unknown handle is ignored.
    if ((node && !Find(node)) || node == m_selected)
        return; // as in a tree view: selecting the selected node changes nothing
    // Must be set before the activation, which takes its node from m_selected and not from an
    // argument.
    m_selected = node;
    if (ActivateSelectedNode())
        UpdateNodeHelpContext(*this, m_selected);
}

void RecordingShell::ClearProjectPopupMenu()
{
    calls.append(QStringLiteral("ClearProjectPopupMenu"));
}

void RecordingShell::DeleteNode(TreeNodeHandle node)
{
    calls.append(QStringLiteral("DeleteNode"));
    const auto it = m_nodes.find(node.Id());
    if (it == m_nodes.end())
        return;
    // The reference points into the parent's entry, so the node is unlinked before the loop below
    // erases entries.
    std::vector<TreeNodeHandle>& siblings
        = it->second.parent ? m_nodes[it->second.parent.Id()].children : m_topLevel;
    std::erase(siblings, node);
    // Walks the subtree with a stack instead of recursion. The children are pushed before their
    // node is erased, because the list of them goes away with it.
    std::vector<TreeNodeHandle> pending { node };
    while (!pending.empty()) {
        const TreeNodeHandle current = pending.back();
        pending.pop_back();
        const auto found = m_nodes.find(current.Id());
        if (found == m_nodes.end())
            continue;
        pending.insert(pending.end(), found->second.children.begin(), found->second.children.end());
        if (m_selected == current)
            m_selected = {};
        m_nodes.erase(found);
    }
}

void RecordingShell::EnableControls(bool enable)
{
    calls.append(enable ? QStringLiteral("EnableControls(true)") : QStringLiteral("EnableControls(false)"));
    controlsEnabled = enable;
}

void RecordingShell::UnitSystemChanged()
{
    calls.append(QStringLiteral("UnitSystemChanged"));
}

bool RecordingShell::ActivateSelectedNode()
{
    calls.append(QStringLiteral("ActivateSelectedNode"));
    const Node* n = Find(m_selected);
    // Answering false keeps SelectNode from updating the help context. With no selection n is
    // null, so the null handle is still routed and the answer is true.
    if (n && IsQuickGraphImage(n->imageIndex))
        return false;
    ActivateNode(*this, m_selected);
    return true;
}

void RecordingShell::UpdateProjectCaption()
{
    calls.append(QStringLiteral("UpdateProjectCaption"));
}

void RecordingShell::NotifyPostProcsClosed()
{
    calls.append(QStringLiteral("NotifyPostProcsClosed"));
}

void RecordingShell::DockInputPage(InputPage& page)
{
    calls.append(QStringLiteral("DockInputPage"));
    dockedPage = &page;
    page.Show();
}
