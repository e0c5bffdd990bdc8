// SPDX-License-Identifier: MIT
// The quick result overview of a case: the total water content graph, one water content graph per layer
// and the temperature/humidity and isopleth graphs of the monitor depths, with their "Quick Graph" tree
// node; and the module that makes the overviews and holds what all quick graphs share.
#pragma once

#include "ApplicationShell.h"
#include "ResultServices.h"
#include "TKurzGrafik.h"

#include <functional>
#include <memory>
#include <vector>

class TFunction;
class TVariante_LSR;

// What the quick graphs of the program share: the humidity style and the M-% switch (both kept until the
// program ends) and the limit curves of the isopleths. The application owns one and installs its maker
// into the result services (InstallInto); the overviews it makes refer to it.
class QuickGraphModule {
public:
    // Builds the limit curves in the current unit system, registered to follow it.
    QuickGraphModule();
    ~QuickGraphModule();
    QuickGraphModule(const QuickGraphModule&) = delete;
    QuickGraphModule& operator=(const QuickGraphModule&) = delete;

    int humidityStyle = 0; // 0 relative humidity, 1 dew point
    bool massPercent = false; // water content of the layers in M-%
    bool superUser = false; // limit curves on every isopleth and the chart editor

    // Called before an overview frees graphs: its layer and monitor graphs when it rebuilds them (all
    // false), every graph when it goes (all true). The panel lets go of a graph it shows.
    std::function<void(TErgebniskurzubersicht& overview, bool all)> graphsReleased;

    // LIM B I (second false) and LIM B II.
    const TFunction& LimitCurve(bool second) const { return second ? *m_limit2 : *m_limit1; }

    // Makes the result services' maker create a TErgebniskurzubersicht with this module. The module must
    // outlive the services' use.
    void InstallInto(ResultServices& services);

private:
    std::unique_ptr<TFunction> m_limit1;
    std::unique_ptr<TFunction> m_limit2;
};

// Tree images of the quick-graph nodes.
inline constexpr int kQuickGraphNodeImage = 12; // "Quick Graph" and the layer list
inline constexpr int kQuickTotalImage = 13;
inline constexpr int kQuickLayerImage = 14;
inline constexpr int kQuickMonitorListImage = 15; // both monitor-position lists
inline constexpr int kQuickMonitorImage = 16;
inline constexpr int kQuickIsoplethImage = 17;

class TErgebniskurzubersicht final : public QuickResultOverview {
public:
    // The overview of `owner` (not owned; the case owns the overview). module: the shared settings and
    // limit curves (not owned; may be null for an overview without a module, which then uses defaults).
    TErgebniskurzubersicht(TVariante_LSR& owner, QuickGraphModule* module);
    ~TErgebniskurzubersicht() override;

    // Removes the node; when the case has results, rebuilds the layer and monitor graphs from the case's
    // component, adds the node again and empties the time vector.
    void Rebuild() override;
    // The case's V file exists and the graph definitions count course records.
    bool HasResults() const;
    // "Quick Graph" as the case node's last child with the graphs and lists below it; nothing when the
    // case has no node.
    void AddToTree();
    // Deletes the node and everything below it.
    void RemoveFromTree();

    TVariante_LSR& Case() const { return m_case; }
    QuickGraphModule* Module() const { return m_module; }
    TreeNodeHandle Node() const { return m_node; }
    TKurzGrafik& TotalWaterContent() { return *m_total; }
    TList_KurzGrafik& LayerGraphs() { return m_layers; }
    TList_KurzGrafik& MonitorGraphs() { return m_monitors; }
    TList_KurzGrafik& IsoplethGraphs() { return m_isopleths; }

    // The date-times of the course records [days], read from the V file on first use after a rebuild;
    // empty when it cannot be read.
    const std::vector<double>& TimeVector();

private:
    TVariante_LSR& m_case;
    QuickGraphModule* m_module; // not owned
    TreeNodeHandle m_node;
    std::unique_ptr<TKurzGrafik> m_total;
    TList_KurzGrafik m_layers;
    TList_KurzGrafik m_monitors;
    TList_KurzGrafik m_isopleths;
    std::vector<double> m_time; // [days]
};
