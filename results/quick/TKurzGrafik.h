// SPDX-License-Identifier: MIT
// One quick graph of a case (its kind, title, marker and curve definitions) and the titled lists of them
// that the quick result overview keeps.
#pragma once

#include "TLS_Typ.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TErgebniskurzubersicht;
class TVariante_LSR;

// One curve of a quick graph: which course curve it shows and how.
struct TKurveData {
    int32_t unitId = -1; // curve unit kind to match; -1 any
    int32_t curveType = 0; // "CurveTypeID" to match
    int32_t position = -1; // "CurvePositionIndex" to match; -1 any
    int32_t quantity = 0; // quantity for unit conversion and axis titles
    QString legend;
    int32_t colour = 0; // Windows colour value (red in the low byte)
};

// The kinds of quick graphs.
enum QuickGraphKind : int {
    kQuickTotalWaterContent = 0,
    kQuickLayerWaterContent = 1,
    kQuickMonitorConditions = 2, // temperature and humidity at a monitor position
    kQuickIsopleth = 3, // temperature against humidity at a monitor position
};

// A quick graph. It is a record without fields so that its tree node can carry it; the overview owns it.
class TKurzGrafik : public TLS_Typ {
public:
    TKurzGrafik(int kind, const QString& title, TErgebniskurzubersicht& owner);

    int Kind() const { return m_kind; }
    const QString& Title() const { return m_title; }
    TErgebniskurzubersicht& Owner() const { return m_owner; }
    // The case the graph belongs to.
    TVariante_LSR& GetCase() const;

    std::vector<TKurveData> Curves;
    double ReferenceDensity = 0; // [kg/m³] bulk density of the layer's material, set when drawn (kind 1)
    // The marker line [M-%]; -1 draws none.
    QString MarkerText = QStringLiteral("-1");
    double MarkerValue = -1;
    // Takes a marker text that is a number within -1..1500; false (marker unchanged) otherwise.
    bool SetMarker(const QString& text);

    // Whether the graph is the last of its list (for an isopleth: the interior surface).
    bool IsLastOfList = false;

private:
    int m_kind;
    QString m_title;
    TErgebniskurzubersicht& m_owner;
};

// A titled list of quick graphs; it owns them, and clearing frees them.
class TList_KurzGrafik {
public:
    explicit TList_KurzGrafik(const QString& title)
        : m_title(title)
    {
    }
    const QString& Title() const { return m_title; }
    int Count() const { return int(m_items.size()); }
    TKurzGrafik* Item(int index) const
    {
        return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
    }
    // Adds a graph; the previous last one is no longer last.
    TKurzGrafik& Add(std::unique_ptr<TKurzGrafik> graph);
    void Clear() { m_items.clear(); }

private:
    QString m_title;
    std::vector<std::unique_ptr<TKurzGrafik>> m_items;
};
