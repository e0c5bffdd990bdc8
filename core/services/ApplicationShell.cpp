// SPDX-License-Identifier: MIT
// The installed shell, the null shell, the project caption and the routing rule of the project tree.
#include "ApplicationShell.h"

#include "ProgramContext.h"
#include "TLS_Typ.h"
#include "TextTranslation.h"

#include <algorithm>

#if defined(QT_WIDGETS_LIB)
#error "core_services is part of the data model and must not link Qt Widgets"
#endif

namespace {
ApplicationShell* g_shell = nullptr;

// The static local is built on first use, so Shell() also works when it is called during the
// initialisation of other globals.
NullShell& ProcessNullShell()
{
    static NullShell shell;
    return shell;
}
} // namespace

NullShell::NullShell()
{
    // The pages must be added in enum order, since InputPageOf uses the kind's number as the
    // index. A kind outside the range makes at() throw std::out_of_range.
    for (int k = 0; k < InputPageKindCount; ++k)
        m_pages.push_back(std::make_unique<NullInputPage>(static_cast<InputPageKind>(k)));
}

InputPage& NullShell::InputPageOf(InputPageKind kind)
{
    return *m_pages.at(static_cast<size_t>(kind));
}

ApplicationShell& Shell()
{
    return g_shell ? *g_shell : ProcessNullShell();
}

// Handing back the old pointer lets nested installs unwind in reverse order, as ScopedShell does.
// Nothing is deleted here.
ApplicationShell* SetShell(ApplicationShell* shell)
{
    ApplicationShell* previous = g_shell;
    g_shell = shell;
    return previous;
}

ProjectCaption MakeProjectCaption(const QString& projectName, const QString& caseName)
{
    const QString project = TranslateText(QStringLiteral("Project"));
    const QString caseWord = TranslateText(QStringLiteral("Case"));
    ProjectCaption caption;
    if (!projectName.isEmpty()) {
        caption.heading = project;
        caption.name = projectName;
        if (!caseName.isEmpty()) {
            caption.heading += u'/' + caseWord;
            caption.name += u'/' + caseName;
        }
    } else if (!caseName.isEmpty()) {
        caption.heading = caseWord;
        caption.name = caseName;
    } else {
        caption.heading = project;
    }
    caption.heading += QStringLiteral(":  ");
    // A label reads "&" as the mark of a shortcut letter; doubled it shows as itself.
    caption.name.replace(u'&', QStringLiteral("&&"));
    return caption;
}

std::optional<NodeRoute> RouteNodeActivation(const ApplicationShell& shell, TreeNodeHandle node)
{
    if (!node)
        return std::nullopt;
    if (TLS_Typ* record = shell.NodeRecord(node))
        return NodeRoute { record, ShowPageNodeAction };
    const TreeNodeHandle parent = shell.NodeParent(node);
    TLS_Typ* parentRecord = parent ? shell.NodeRecord(parent) : nullptr;
    if (!parentRecord)
        return std::nullopt;
    // The position among the siblings becomes the action: the third child gives -1000 + 2 = -998.
    // The order in which sub-page nodes are added under a record therefore decides which page each
    // one opens.
    const std::vector<TreeNodeHandle> siblings = shell.Children(parent);
    const auto it = std::find(siblings.begin(), siblings.end(), node);
    if (it == siblings.end())
        return std::nullopt; // the shell does not know the node under its parent: nothing to address
    return NodeRoute { parentRecord, SubPageNodeAction + static_cast<int>(it - siblings.begin()) };
}

void UnbindInputPages(ApplicationShell& shell, const InputPage* keep)
{
    // Pages are compared by address, so a null keep matches none of them and every page is
    // unbound.
    for (int k = 0; k < InputPageKindCount; ++k)
        if (InputPage& page = shell.InputPageOf(InputPageKind(k)); &page != keep)
            page.Bind(nullptr);
}

bool ActivateNode(ApplicationShell& shell, TreeNodeHandle node)
{
    const std::optional<NodeRoute> route = RouteNodeActivation(shell, node);
    if (!route)
        return false;
    route->record->NodeAction(route->action);
    return true;
}

TLS_Typ* RouteNodeHelp(const ApplicationShell& shell, TreeNodeHandle node)
{
    if (!node)
        return nullptr;
    if (TLS_Typ* record = shell.NodeRecord(node))
        return record;
    // No sibling index is needed here, so the parent's record answers even if the parent does not
    // list the node among its children, where activation would find no route.
    const TreeNodeHandle parent = shell.NodeParent(node);
    return parent ? shell.NodeRecord(parent) : nullptr;
}

int UpdateNodeHelpContext(ApplicationShell& shell, TreeNodeHandle node)
{
    ProgramContext& context = CurrentProgramContext();
    // Clearing first makes 0 the answer when no record is found or the record sets nothing;
    // otherwise the previous node's help context would remain.
    context.helpContextId = 0;
    if (TLS_Typ* record = RouteNodeHelp(shell, node))
        record->NodeAction(HelpNodeAction);
    // The context is fetched again after the action, so the answer comes from whichever context is
    // current by then.
    return CurrentProgramContext().helpContextId;
}
