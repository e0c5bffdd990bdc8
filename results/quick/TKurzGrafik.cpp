// SPDX-License-Identifier: MIT
// Quick graphs and their lists.
#include "TKurzGrafik.h"

#include "QuickGraphData.h"
#include "TErgebniskurzubersicht.h"

TKurzGrafik::TKurzGrafik(int kind, const QString& title, TErgebniskurzubersicht& owner)
    : TLS_Typ(QString())
    , m_kind(kind)
    , m_title(title)
    , m_owner(owner)
{
}

TVariante_LSR& TKurzGrafik::GetCase() const
{
    return m_owner.Case();
}

bool TKurzGrafik::SetMarker(const QString& text)
{
    double value = 0;
    if (!ParseMarker(text, value))
        return false;
    MarkerText = text.trimmed();
    MarkerValue = value;
    return true;
}

TKurzGrafik& TList_KurzGrafik::Add(std::unique_ptr<TKurzGrafik> graph)
{
    if (!m_items.empty())
        m_items.back()->IsLastOfList = false;
    graph->IsLastOfList = true;
    m_items.push_back(std::move(graph));
    return *m_items.back();
}
