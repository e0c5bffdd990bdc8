// SPDX-License-Identifier: MIT
// The fixture of the assembly sheet tests: a component without layers, layers of equal elements added by
// the test, the drawing object and the recording canvas.
#pragma once

#include "AssemblySheet.h"
#include "LayerSources.h"
#include "NumericText.h"
#include "ProgramContext.h"
#include "RecordingCanvas.h"
#include "TBauteil_LSR.h"
#include "TSchicht.h"
#include "TSource.h"
#include "Trys_Objekt.h"
#include "UnitSystem.h"

#include <cmath>
#include <gtest/gtest.h>

class AssemblySheetTest : public ::testing::Test {
protected:
    void SetUp() override { m_component.Layers.ClearItems(); } // a new component holds one layer

    TSchicht& AddLayer(double thickness, int elements)
    {
        auto& layer = static_cast<TSchicht&>(
            m_component.Layers.Add(std::make_unique<TSchicht>(m_component.Layers.Count() + 1)));
        layer.SetString(TSchicht::fThickness, QString::number(thickness, 'g', 12));
        layer.CheckThickness();
        for (int i = 0; i < elements; ++i) {
            auto e = std::make_unique<TunterteilungEl>();
            e->Size = thickness / elements;
            e->Centre = (i + 0.5) * e->Size;
            layer.Elements.Add(std::move(e));
        }
        layer.ElementCount = elements;
        return layer;
    }

    void Draw()
    {
        m_drawing.InitForCanvas(1, 2100, true, &m_canvas);
        DrawAssemblySheet(m_component, QStringLiteral("Case A"), m_drawing);
    }

    // Lines of the canvas that are vertical at the device x.
    int VerticalLinesAt(int x) const
    {
        int n = 0;
        for (const DrawOp* op : m_canvas.OfKind(DrawOp::Kind::Line))
            if (op->p1.x() == op->p2.x() && std::abs(op->p1.x() - x) <= 1)
                ++n;
        return n;
    }

    ScopedDecimalSeparator m_point { QLatin1Char('.') };
    UnitSystemScope m_si { 0 };
    ProgramContext m_context;
    ScopedProgramContext m_scopedContext { m_context };
    TSourceData m_data;
    ScopedSourceData m_scopedData { m_data };
    TBauteil_LSR m_component;
    RecordingCanvas m_canvas;
    Trys_Objekt m_drawing;
};
