// SPDX-License-Identifier: MIT
// Test fixture of the input data summary: a case with an exterior climate from a file and an interior
// climate of its own kind, its characteristics and an output list, wired into the report's source; the
// program context, message host and source data installed for the test.
#pragma once

#include "LayerSources.h"
#include "MessageHost.h"
#include "NumericText.h"
#include "OutputReport.h"
#include "ProgramContext.h"
#include "TClimateImpl.h"
#include "TKenndaten.h"
#include "TOptionen.h"
#include "TSource.h"
#include "TVariante_LSR.h"
#include "UnitSystem.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

class OutputReportFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_exterior.SetRecord(&m_variant.Climate());
        m_interior.SetRecord(&m_variant.Climate());
        m_exterior.SetClimateTypeID(0);
        m_exterior.SetClimateSelectTypeID(1);
        m_exterior.SetClimateFileName(QStringLiteral("/data/site.epw"));
        m_interior.SetClimateTypeID(3);
        m_source.characteristics = &m_characteristics;
        m_source.outputs = &m_outputs;
        m_source.variant = &m_variant;
        m_source.exterior = &m_exterior;
        m_source.interior = &m_interior;
        ShowOnly({});
    }

    // The output list with the given ids shown, in this order, followed by every other id hidden.
    void ShowOnly(std::initializer_list<int> ids)
    {
        m_outputs.ClearItems();
        for (int id : ids)
            m_outputs.Add(std::make_unique<TopcjaAusgabe>(BuiltInOutputOptionName(id), true, id));
        for (int id = 1; id <= BuiltInOutputOptionCount; ++id)
            if (std::find(ids.begin(), ids.end(), id) == ids.end())
                m_outputs.Add(std::make_unique<TopcjaAusgabe>(BuiltInOutputOptionName(id), false, id));
    }

    ScopedDecimalSeparator m_point { QLatin1Char('.') };
    UnitSystemScope m_si { 0 };
    ProgramContext m_context;
    ScopedProgramContext m_scopedContext { m_context };
    ScriptedMessageHost m_host;
    ScopedMessageHost m_scopedHost { m_host };
    TSourceData m_sourceData;
    ScopedSourceData m_scopedSourceData { m_sourceData };
    TVariante_LSR m_variant;
    TKenndaten m_characteristics;
    TLista_TopcjaAusgabe m_outputs;
    TClimateImpl m_exterior { 0 };
    TClimateImpl m_interior { 1, &m_exterior };
    OutputReportSource m_source;
};
