// SPDX-License-Identifier: MIT
// The analysis page's side over the climate settings and the climate connector.
#include "ClimateAnalysisSideImpl.h"

#include "TClimateDataConnector.h"
#include "TClimateImpl.h"

TClimateAnalysisSide::TClimateAnalysisSide(TClimateDataConnector& connector, TClimateImpl& climate)
    : m_connector(connector)
    , m_climate(climate)
{
}

std::shared_ptr<IClimateData> TClimateAnalysisSide::OpenForAnalysis()
{
    if (GetClimateFileName(m_climate).isEmpty())
        return nullptr;
    // Mode 2: the file alone, from the dialog year's start, with the explicit radiation balance; the
    // connector falls back to mode 0 by itself.
    m_connector.Mode = 2;
    return m_connector.Connect(m_climate);
}

void TClimateAnalysisSide::SetAnalysis(const TAnalysis& analysis)
{
    m_climate.SetAnalysis(analysis);
}

const TAnalysis* TClimateAnalysisSide::KeptAnalysis() const
{
    return m_climate.GetAnalysis();
}
