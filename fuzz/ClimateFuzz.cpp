// SPDX-License-Identifier: MIT
// libFuzzer target for one climate file kind (FUZZ_CLIMATE_FILE_NAME gives the extension): the input is the
// file. It goes through the C exports as a host uses them: register the file, derive every indoor model on
// top, start, step and query each climate at every step, finalise.
#include "FuzzSupport.h"
#include "Sorvane.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#ifndef FUZZ_CLIMATE_FILE_NAME
#error "FUZZ_CLIMATE_FILE_NAME must name the input file, with the extension of the kind under test"
#endif

namespace {

// Set-up value of a parameter id; `variant` picks among the choices of the WET and KLI readers.
double SetupValue(int id, size_t variant)
{
    switch (id) {
    case SetupCloudIndex:
        return variant % 2 == 0 ? -1.0 : 0.5; // from the file, or given
    case SetupGroundEmissivity:
        return 0.9;
    case SetupGroundShortWaveReflect:
        return 0.2;
    case SetupGroundLongWaveReflect:
        return 0.1;
    case SetupHumidityRatio:
        return 0.0;
    case SetupTemperatureShift:
        return 0.0;
    case SetupHeight:
        return 100.0;
    case SetupLatitude:
        return 48.0;
    case SetupLongitude:
        return 11.0;
    case SetupTimeZone:
        return 1.0;
    case SetupWetTemperatureSelection:
        return double(variant % 6);
    case SetupWetKeepVapourPressure:
        return double(variant / 6 % 2);
    case SetupWetFixedRelHumidity:
        return 0.5;
    case SetupWetRadiationSource:
        return double(variant % 3);
    case SetupWetRainSource:
        return double(variant / 3 % 3);
    case SetupKliLayout:
        return double(variant % 2);
    default:
        return 0.0;
    }
}

// Every indoor model, with the tables a user may give (one-point tables among them).
struct DerivedSetup {
    int type;
    std::vector<double> params;
};

const DerivedSetup kDerived[] = {
    { DerivedWTA, { 1 } },
    { DerivedTC89, { 1 } },
    { DerivedTC89, { 4, 1, -10, 0.5, 1, 0, 21 } },
    { DerivedCEN, { 2, 20 } },
    { DerivedCEN, { 4, 20, 1, 0, 3 } },
    { DerivedAshrae160P, { 1, 2.5, 21.1, 23.9, 0.6, 0 } },
};

// Quantity numbers of getClimateDataExt: every one of them.
const int kSurfaceQuantities[15] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 };

void Query(ClimateId id)
{
    double p = 0, t = 0, rh = 0;
    // A reader takes no "nan" or "inf" as data, so a value reported as valid is a number.
    if (getClimateData(id, &p, &t, &rh) == 0 && !(std::isfinite(p) && std::isfinite(t) && std::isfinite(rh)))
        fuzzsupport::Fail("getClimateData: success with a value that is not finite");
    for (int which = 0; which <= 33; ++which) {
        double v = 0;
        getValue(id, which, &v);
    }
    for (int which = ValueHeight; which <= ValueGroundTemperatureManualMonth; ++which) {
        double v = 0; // index 0 for the ground-temperature values
        getValue(id, which, &v);
    }
    double values[15] = {};
    for (int kind = SORVANE_KIND_SHORT_WAVE; kind <= SORVANE_KIND_LONG_WAVE; ++kind) {
        getClimateDataExt(id, kind, 0.0, M_PI / 2, 0.7, 0.05, 15, kSurfaceQuantities, values);
        getClimateDataExt2(
            id, kind, 1.0, M_PI / 4, 0.7, 0.05, 8.0, 4.5, 2.0, 0.5, 15, kSurfaceQuantities, values);
    }
    double direct, diffuse, reflected, counter, emission, reflectedCounter, rain, transfer, cosIncidence,
        wind, tanHeight, tanAzimuth;
    getOrientedClimateData(id, SORVANE_KIND_LONG_WAVE, -M_PI / 2, M_PI / 2, 0.7, 0.05, &direct, &diffuse,
        &reflected, &counter, &emission, &reflectedCounter, &rain, &transfer, &cosIncidence, &wind,
        &tanHeight, &tanAzimuth);
    double height = 0, azimuth = 0;
    getSunAngles(id, &height, &azimuth);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::WriteScratchFile(FUZZ_CLIMATE_FILE_NAME, data, size);
    const size_t variant = size;

    getClimateType(path.c_str());
    int count = 0;
    int ids[36];
    getParamInfo(path.c_str(), &count, ids);
    if (count < 0 || count > 36)
        fuzzsupport::Fail("getParamInfo: count outside 0..36");
    int depths = -1;
    if (getInfoToParam(path.c_str(), SetupEpwGroundDepths, &depths, nullptr) == -99 && depths > 0
        && depths < 10000) {
        std::vector<double> values(size_t(depths), 0.0);
        getInfoToParam(path.c_str(), SetupEpwGroundDepths, &depths, values.data());
    }

    std::vector<double> params(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        params[size_t(i)] = SetupValue(ids[i], variant);
    ClimateId outdoor = -1;
    if (setClimateFile(&outdoor, path.c_str(), count, params.data()) != 0) {
        finalizeClimate();
        return 0;
    }
    std::vector<ClimateId> climates { outdoor };
    for (const DerivedSetup& d : kDerived) {
        ClimateId indoor = -1;
        if (setClimateDerivated(&indoor, outdoor, d.type, int(d.params.size()), d.params.data()) == 0)
            climates.push_back(indoor);
    }

    // The station name reads the file again (a year of rows), so it is asked once, before the run.
    getStationNameJ(outdoor);
    for (ClimateId id : climates) {
        getFileNameJ(id);
        double longitude = 0, latitude = 0;
        getLongitudeLatitude(id, &longitude, &latitude);
    }

    // 1 January 2004 is accepted by every reader, dated data or not.
    if (startCalc(2004, 1, 1, 0.0) == 0) {
        int steps = 0;
        getNumberOfTimeStepsS(outdoor, &steps);
        nextTimeStep(0.0, 0); // the host's first call ends the fresh state
        for (ClimateId id : climates)
            Query(id);
        for (int step = 0; step < 30; ++step) {
            const double dt = step % 7 == 3 ? 0.25 : 1.0;
            if (nextTimeStep(dt, step % 5 == 4) != 0)
                break;
            for (ClimateId id : climates)
                Query(id);
            double end = 0;
            if (getValue(outdoor, ValueEndOfPeriod, &end) == 0 && end == 1.0)
                break;
        }
        setManualMonth(outdoor, 7);
        Query(outdoor);
    }
    // A restart later in the year repositions within the rows read.
    if (startCalcS(outdoor, 2004, 6, 30, 12.5) == 0 && nextTimeStepS(outdoor, 0.0, 0) == 0)
        Query(outdoor);
    getFaultyLineNumber(outdoor);
    finalizeClimate();
    return 0;
}
