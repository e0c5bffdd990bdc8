// SPDX-License-Identifier: MIT
// A climate connector for tests: per side a scripted stream, no stream or a failure.
#pragma once

#include "DatabaseServices.h"
#include "FakeClimate.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// What the connector answers for one side: the failure when set (thrown as std::runtime_error with that
// message), else the stream (null: the side has no climate).
struct FakeClimateSide {
    std::shared_ptr<ScriptedClimateStream> stream;
    std::optional<QString> failure;
};

// Answers the side asked for (IClimate::GetSide: 0 exterior, anything else interior) and records the
// sides in the order they were asked. Hook() makes the connector to install; it refers to this object,
// which must outlive it.
class FakeClimateConnector {
public:
    FakeClimateSide exterior;
    FakeClimateSide interior;
    std::vector<int> calls; // the side of every call, in order

    ClimateConnector Hook();
    std::shared_ptr<IClimateDataExt> Open(IClimate& side);

    // A one-row stream of a climate with or without wind, long-wave counter-radiation and rain data.
    static std::shared_ptr<ScriptedClimateStream> Stream(bool windData, bool longWaveData, bool rainData);
};
