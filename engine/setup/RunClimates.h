// SPDX-License-Identifier: MIT
// The two climate streams of a run, opened through the installed climate connector.
#pragma once

#include "IClimate.h"

#include <QString>
#include <memory>

class TKlima_LSR;

struct RunClimates {
    std::shared_ptr<IClimateDataExt> exterior;
    std::shared_ptr<IClimateDataExt> interior;
};

// Binds both climate objects to the case's climate settings and opens their streams, exterior first. A
// connector that fails, or a side without a stream, ends the opening: false with the connector's message
// (or "No Climate File selected") and the side in the error text.
bool OpenRunClimates(TKlima_LSR& climate, RunClimates& streams, QString& error);
