// SPDX-License-Identifier: MIT
// The analysis page's view of a side's climate settings: the stream opened by the climate connector in its
// analysis mode and the analysis kept with the side's climate record.
#pragma once

#include "ClimateAnalysisPage.h"

class TClimateDataConnector;
class TClimateImpl;

class TClimateAnalysisSide : public ClimateAnalysisSide {
public:
    // Neither is owned; both outlive this object.
    TClimateAnalysisSide(TClimateDataConnector& connector, TClimateImpl& climate);

    // The side's file from 1 January with the radiation balance of the analysis; null when the side has
    // no file. A failed opening (also a sidecar problem) throws and leaves no stream open.
    std::shared_ptr<IClimateData> OpenForAnalysis() override;
    // A copy goes to the side's climate record; nothing happens while the side is unbound.
    void SetAnalysis(const TAnalysis& analysis) override;
    // The analysis the side's climate record keeps; null when none.
    const TAnalysis* KeptAnalysis() const;

private:
    TClimateDataConnector& m_connector;
    TClimateImpl& m_climate;
};
