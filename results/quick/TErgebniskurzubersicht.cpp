// SPDX-License-Identifier: MIT
// The quick result overview of a case and the module that makes the overviews.
#include "TErgebniskurzubersicht.h"

#include "QuickGraphData.h"
#include "TBauteil_LSR.h"
#include "TDB_Material.h"
#include "TFunction.h"
#include "TGrafika_TypLS.h"
#include "TSchicht.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"

namespace {

constexpr int32_t kColourBlack = 0x000000;
constexpr int32_t kColourNavy = 0x800000; // Windows colour value: blue 0x80
constexpr int32_t kColourWhite = 0xFFFFFF;
constexpr int kLayerCurveUnit = 3;

} // namespace

// -------------------------------------------------------------------------------------------------------
// QuickGraphModule

QuickGraphModule::QuickGraphModule()
    : m_limit1(MakeLimitCurve(false))
    , m_limit2(MakeLimitCurve(true))
{
}

QuickGraphModule::~QuickGraphModule() = default;

void QuickGraphModule::InstallInto(ResultServices& services)
{
    services.makeQuickResultOverview = [this](TVariante_LSR& owner) -> std::unique_ptr<QuickResultOverview> {
        return std::make_unique<TErgebniskurzubersicht>(owner, this);
    };
}

// -------------------------------------------------------------------------------------------------------
// TErgebniskurzubersicht

TErgebniskurzubersicht::TErgebniskurzubersicht(TVariante_LSR& owner, QuickGraphModule* module)
    : m_case(owner)
    , m_module(module)
    , m_layers(TranslateText("Water Content in Layer"))
    , m_monitors(TranslateText("Mon.Pos. Temp/Humidity"))
    , m_isopleths(TranslateText("Mon.Pos. Isopleths"))
{
    m_time.reserve(8761);
    const QString total = TranslateText("Total Water Content");
    m_total = std::make_unique<TKurzGrafik>(kQuickTotalWaterContent, total, *this);
    m_total->Curves.push_back({ -1, kCurveTypeTotalWaterContent, -1, kQuantityBalance, total, kColourBlack });
    Rebuild();
}

TErgebniskurzubersicht::~TErgebniskurzubersicht()
{
    if (m_module && m_module->graphsReleased)
        m_module->graphsReleased(*this, true);
}

bool TErgebniskurzubersicht::HasResults() const
{
    return CaseHasCourseResults(m_case.Graphs(), m_case.Position);
}

void TErgebniskurzubersicht::Rebuild()
{
    RemoveFromTree();
    if (!HasResults())
        return;

    if (m_module && m_module->graphsReleased)
        m_module->graphsReleased(*this, false);
    const TBauteil_LSR& component = m_case.Component();
    m_layers.Clear();
    for (int l = 0; l < component.Layers.Count(); ++l) {
        const TSchicht* layer = component.Layer(l);
        const QString name = layer ? layer->Material.GetString(TDB_Material::fName) : QString();
        auto graph = std::make_unique<TKurzGrafik>(kQuickLayerWaterContent, name, *this);
        graph->Curves.push_back({ kLayerCurveUnit, kCurveTypeLayerWaterContent, l + 1, kQuantityWaterContent,
            name, kColourNavy });
        m_layers.Add(std::move(graph));
    }

    m_monitors.Clear();
    m_isopleths.Clear();
    const std::vector<double> depths = CollectMonitorDepths(component);
    const int count = int(depths.size());
    for (int i = 0; i < count; ++i) {
        const QString title = MonitorDepthTitle(depths[size_t(i)], i, count);
        auto conditions = std::make_unique<TKurzGrafik>(kQuickMonitorConditions, title, *this);
        conditions->Curves.push_back({ -1, 0, i + 1, kQuantityTemperature, QString(), kColourWhite });
        m_monitors.Add(std::move(conditions));
        auto isopleth = std::make_unique<TKurzGrafik>(kQuickIsopleth, title, *this);
        isopleth->Curves.push_back({ -1, 0, i + 1, kQuantityRelativeHumidity, QString(), kColourWhite });
        m_isopleths.Add(std::move(isopleth));
    }

    AddToTree();
    m_time.clear();
}

void TErgebniskurzubersicht::AddToTree()
{
    if (!m_case.Node)
        return;
    ApplicationShell& shell = Shell();
    m_node = shell.AddChild(
        m_case.Node, TranslateText("Quick Graph"), kQuickGraphNodeImage, kQuickGraphNodeImage, nullptr);
    if (!m_node)
        return;
    shell.AddChild(m_node, m_total->Title(), kQuickTotalImage, kQuickTotalImage, m_total.get());
    const struct {
        TList_KurzGrafik* list;
        int listImage;
        int graphImage;
    } lists[] = { { &m_layers, kQuickGraphNodeImage, kQuickLayerImage },
        { &m_monitors, kQuickMonitorListImage, kQuickMonitorImage },
        { &m_isopleths, kQuickMonitorListImage, kQuickIsoplethImage } };
    for (const auto& entry : lists) {
        const TreeNodeHandle listNode
            = shell.AddChild(m_node, entry.list->Title(), entry.listImage, entry.listImage, nullptr);
        for (int i = 0; i < entry.list->Count(); ++i) {
            TKurzGrafik* graph = entry.list->Item(i);
            shell.AddChild(listNode, graph->Title(), entry.graphImage, entry.graphImage, graph);
        }
    }
}

void TErgebniskurzubersicht::RemoveFromTree()
{
    if (m_node)
        Shell().DeleteNode(m_node);
    m_node = {};
}

const std::vector<double>& TErgebniskurzubersicht::TimeVector()
{
    if (m_time.empty())
        ReadCaseResultColumn(m_time, m_case.Graphs(), m_case.Position, -1);
    return m_time;
}
