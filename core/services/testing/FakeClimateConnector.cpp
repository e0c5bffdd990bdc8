// SPDX-License-Identifier: MIT
// A climate connector for tests.
#include "FakeClimateConnector.h"

// Lets a test decide per side what opening a climate gives: a stream, null or an exception. The
// hook captures this object, so answers changed after Hook() still take effect.
ClimateConnector FakeClimateConnector::Hook()
{
    return [this](IClimate& side) { return Open(side); };
}

std::shared_ptr<IClimateDataExt> FakeClimateConnector::Open(IClimate& side)
{
    calls.push_back(side.GetSide());
    const FakeClimateSide& answer = side.GetSide() == 0 ? exterior : interior;
    // The failure is tested first and wins over a stream set for the same side; the call is
    // recorded either way.
    if (answer.failure)
        throw std::runtime_error(answer.failure->toStdString());
    return answer.stream;
}

std::shared_ptr<ScriptedClimateStream> FakeClimateConnector::Stream(
    bool windData, bool longWaveData, bool rainData)
{
    ScriptedClimateRow row;
    row.temperature = 10;
    row.relativeHumidity = 0.8;
    auto stream = std::make_shared<ScriptedClimateStream>(std::vector<ScriptedClimateRow> { row });
    stream->hasWindData = windData;
    stream->hasLongWaveData = longWaveData;
    stream->hasRainData = rainData;
    return stream;
}
