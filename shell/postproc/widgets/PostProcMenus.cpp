// SPDX-License-Identifier: MIT
// The post-processors' menu items and tool buttons of a host's main window.
#include "PostProcMenus.h"

#include "PostProc.h"
#include "TextTranslation.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QToolBar>

namespace {
// Marks the actions made here, so a second fill can take them away again.
constexpr const char* EntryProperty = "postProcEntry";

void RemoveEarlierItems(const PostProcMenuTargets& targets)
{
    QList<QAction*> earlier;
    for (QWidget* holder :
        { static_cast<QWidget*>(targets.resultAnalysis), static_cast<QWidget*>(targets.toolBar) })
        if (holder)
            for (QAction* action : holder->actions())
                if (action->property(EntryProperty).isValid() && !earlier.contains(action))
                    earlier << action;
    for (QAction* action : earlier)
        delete action;
}

// The action the items go before: the separator ahead of the menu's last item, put there when the menu has
// none; null for an empty menu (the items are appended then).
QAction* InsertionPoint(QMenu& menu)
{
    const QList<QAction*> actions = menu.actions();
    if (actions.isEmpty())
        return nullptr;
    if (actions.size() >= 2 && actions[actions.size() - 2]->isSeparator())
        return actions[actions.size() - 2];
    QAction* separator = menu.insertSeparator(actions.back());
    separator->setProperty(EntryProperty, 0);
    return separator;
}
} // namespace

QList<QAction*> FillPostProcMenus(TPostProcs& list, int hostIndex, const PostProcMenuTargets& targets,
    const PostProcStartFunction& start, const QString& programFolder)
{
    RemoveEarlierItems(targets);
    list.Build(hostIndex, programFolder);

    const bool viewerEnabled = list.Count() > 0 && list.Entry(0).IsEnabled();
    for (QAction* action : targets.viewerActions)
        if (action) {
            action->setEnabled(viewerEnabled);
            action->setProperty("tag", viewerEnabled ? 0 : -1);
        }

    QObject* parent = targets.resultAnalysis ? static_cast<QObject*>(targets.resultAnalysis)
                                             : static_cast<QObject*>(targets.toolBar);
    QList<QAction*> made;
    if (!parent)
        return made;
    QAction* before = nullptr;
    bool placed = false;
    for (int index = 1; index < list.Count(); ++index) {
        const TPostProc& entry = list.Entry(index);
        // The list keeps only enabled tools; one that is not (its program went away) is not shown.
        if (!entry.IsEnabled())
            continue;
        // VELM shows the names translated, the viewer as the description file gives them.
        const QString caption = hostIndex == 0 ? TranslateText(entry.Name) : entry.Name;
        auto* action = new QAction(caption, parent);
        action->setToolTip(caption);
        action->setData(index);
        action->setProperty("tag", index);
        action->setProperty(EntryProperty, index);
        if (entry.ImageIndex >= 0 && entry.ImageIndex < list.IconFiles.size())
            action->setIcon(QIcon(list.IconFiles.at(entry.ImageIndex)));
        QObject::connect(action, &QAction::triggered, action, [start, index] {
            if (start)
                start(index);
        });
        if (targets.resultAnalysis) {
            if (!placed) {
                before = InsertionPoint(*targets.resultAnalysis);
                placed = true;
            }
            targets.resultAnalysis->insertAction(before, action);
        }
        if (targets.toolBar)
            targets.toolBar->addAction(action);
        made << action;
    }
    return made;
}
