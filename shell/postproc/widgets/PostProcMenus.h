// SPDX-License-Identifier: MIT
// The post-processors' menu items and tool buttons of a host's main window (VELM and the viewer alike).
#pragma once

#include <QList>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QToolBar;
class TPostProcs;

// Called with the list index of the entry whose menu item or tool button was triggered.
using PostProcStartFunction = std::function<void(int index)>;

// Where a host shows its post-processors. None of the pointers is owned; each may be null.
struct PostProcMenuTargets {
    // The "Result Analysis" menu: items are inserted ahead of its separator and its last item ("More
    // Information..."); a separator is put before that item when tools are listed and there is none.
    QMenu* resultAnalysis = nullptr;
    // The tool bar: one button per tool after the buttons it holds.
    QToolBar* toolBar = nullptr;
    // VELM's "View &Film" item and button: enabled exactly when entry 0 (the viewer beside the program) is,
    // with the tag -1 when it is not, else 0.
    QList<QAction*> viewerActions;
};

// Builds `list` for the host (0 VELM, 5 the viewer; `programFolder` empty: the application's folder) and
// shows every further entry (index 1 on) that is enabled: one action, parented to the menu (or the tool
// bar without a menu), in the menu and on the tool bar, captioned with the entry's name (translated in
// VELM, as read in the viewer), the name as hint, the icon of `TPostProcs::IconFiles` at its ImageIndex and
// the entry index as tag (QAction data and the "tag" property). Triggering it calls `start` with the index.
// Items of an earlier call are removed first. Returns the actions in list order.
QList<QAction*> FillPostProcMenus(TPostProcs& list, int hostIndex, const PostProcMenuTargets& targets,
    const PostProcStartFunction& start, const QString& programFolder = {});
