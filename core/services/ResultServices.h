// SPDX-License-Identifier: MIT
// What the data model asks of the results module: the quick result overview of a case and the paste
// flags of the result graphs window.
#pragma once

#include "ScopedInstall.h"

#include <functional>
#include <memory>

class TVariante_LSR;

// The quick result overview of one case (a total water content graph, the layer and monitor-position
// graphs); the case owns it. The results module implements it.
class QuickResultOverview {
public:
    virtual ~QuickResultOverview() = default;
    // Removes the overview's tree node and, when the case's result temp files exist, builds its quick
    // graphs again from the case's component.
    virtual void Rebuild() = 0;
};

// An overview that shows nothing.
class NullQuickResultOverview final : public QuickResultOverview {
public:
    void Rebuild() override { }
};

// Makes the overview of a case (not owned; it may read the case, which is complete when it is called).
using QuickResultOverviewMaker = std::function<std::unique_ptr<QuickResultOverview>(TVariante_LSR& owner)>;

// The slots the results module fills when it starts. A default-constructed set makes null overviews and
// has nothing to paste.
struct ResultServices {
    QuickResultOverviewMaker makeQuickResultOverview; // empty: NullQuickResultOverview
    // True while a graph (a page) copied to the project document's clipboard can be pasted; the result
    // graphs window's copy sets them, creating the default result pages clears them.
    bool graphPasteAvailable = false;
    bool pagePasteAvailable = false;
};

// The services in use: the installed set, else a process-wide default set.
ResultServices& CurrentResultServices();
// Installs a set (not owned; null puts the default back); returns the previously installed one.
ResultServices* SetResultServices(ResultServices* services);
using ScopedResultServices = ScopedInstall<ResultServices, SetResultServices>;

// The overview of a case through the installed maker; a NullQuickResultOverview without one (never null).
std::unique_ptr<QuickResultOverview> MakeQuickResultOverview(TVariante_LSR& owner);
