// SPDX-License-Identifier: MIT
// Weak fallbacks of the outdoor model and indoor constructors: "not available" until defined elsewhere.
//
// Every definition here is weak: a file that defines the same member (stepping, sun position and
// surface loads, indoor models) replaces it at link time. The fallbacks answer -100 ("Not
// implemented yet"), false ("undefined value") or 0 and change nothing.
#include "ClimateReaders.h"
#include "IndoorFactory.h"

// Gives the climate classes and the indoor factory functions a definition to link against even
// where no real model is supplied. Base-class fallbacks return neutral results or stored fields,
// while many overrides in derived classes pass the call up to their parent, so one strong
// definition in the parent also serves those children. A replacement must match the signature
// exactly, const included, or it is a different symbol and the weak one stays in use. Two strong
// definitions of one member clash at link time.
#define SORVANE_WEAK __attribute__((weak))

namespace {
// Serves both ways of reporting: returned directly by the functions with an int code, and handed
// to throwClimateCode by the factories, which have no code to return.
constexpr int kNotAvailable = -100;
}

// ---- Climate --------------------------------------------------------------------------------------
SORVANE_WEAK int Climate::startCalc(int, int, int, double) { return kNotAvailable; }
// This is a count and not a result code, so it gives 0 instead of -100; a loop over the steps then
// runs zero times.
SORVANE_WEAK int Climate::getNumberOfTimeSteps() { return 0; }
// Both arguments are ignored and no member is touched, so repeated calls do not move the climate
// forward in time.
SORVANE_WEAK int Climate::nextTimeStep(double, bool) { return kNotAvailable; }

// ---- Outer ----------------------------------------------------------------------------------------
SORVANE_WEAK int Outer::startCalc(int, int, int, double) { return kNotAvailable; }
// Leaves the three outputs unwritten and has no return value to say so; a caller must set its
// variables beforehand or it reads indeterminate values.
SORVANE_WEAK void Outer::getClimateData(double*, double*, double*) {}
// Here the code is the only signal: the output array stays as the caller passed it, so it must not
// be read after a nonzero result.
SORVANE_WEAK int Outer::getClimateDataExt(int, double, double, double, double, int, const int*, double*)
{
    return kNotAvailable;
}
// As with getClimateData, no output is written and nothing is reported, so the caller's variables
// keep their earlier contents.
SORVANE_WEAK void Outer::getOrientedClimateData(int, double, double, double, double, double*, double*,
                                                double*, double*, double*, double*, double*, double*,
                                                double*, double*, double*, double*)
{
}
SORVANE_WEAK double Outer::getWindDirection() const { return windDirection; }
SORVANE_WEAK double Outer::getRain() const { return rain; }
SORVANE_WEAK double Outer::windFactor(double, double) { return 0.0; }
// The shift is added at reading time and the stored temperature stays unshifted: a stored 10 with
// a shift of 2 reads as 12. Code that uses the member directly has to add the shift itself.
SORVANE_WEAK double Outer::getTemperature() { return temperature + temperatureShift; }
SORVANE_WEAK double Outer::getRelHumidity() { return relHumidity; }
// From here to heatTransferCoefficient, zero is an ordinary number and not an error mark, so a sum
// of surface loads simply gains nothing from these terms.
SORVANE_WEAK double Outer::directRadiation(double, double, double, double, int) { return 0.0; }
SORVANE_WEAK double Outer::diffuseRadiation(double) { return 0.0; }
SORVANE_WEAK double Outer::reflectedRadiation(double, double) { return 0.0; }
SORVANE_WEAK double Outer::counterRadiation(double, double, double) { return 0.0; }
SORVANE_WEAK double Outer::terrestrialEmission(double, double, double) { return 0.0; }
SORVANE_WEAK double Outer::reflectedCounterRadiation(double, double, double, double) { return 0.0; }
SORVANE_WEAK double Outer::drivingRain(double, double, double) { return 0.0; }
SORVANE_WEAK double Outer::heatTransferCoefficient(double, double, double) { return 0.0; }
// False means that the double was not written, so the result must be tested before the value is
// used.
SORVANE_WEAK bool Outer::groundTemperature(int, double*) { return false; }
SORVANE_WEAK bool Outer::groundTemperatureManualMonth(int, double*) { return false; }
SORVANE_WEAK bool Outer::groundTemperatureDepths(int, double*) { return false; }
SORVANE_WEAK int Outer::locateStart(int64_t) { return 0; }
// With this empty body the stored temperature, humidity, wind direction and rain keep what they
// held, and the getters above go on returning the same values.
SORVANE_WEAK void Outer::updateCurrentValues() {}
SORVANE_WEAK void Outer::updateSunPosition() {}

// ---- VBClimate and the file readers ----------------------------------------------------------------
SORVANE_WEAK bool VBClimate::getValue(int, double*) { return false; }
// The Outer:: prefix makes this a direct call to the parent; without it the function would call
// itself without end. Since the parent's symbol is weak too, a strong Outer::startCalc linked in
// is reached from here without a change to this line.
SORVANE_WEAK int VBClimate::startCalc(int y, int m, int d, double h) { return Outer::startCalc(y, m, d, h); }
SORVANE_WEAK int VBClimate::nextTimeStep(double dt, bool a) { return Outer::nextTimeStep(dt, a); }
SORVANE_WEAK int VBClimate::locateStart(int64_t s) { return Outer::locateStart(s); }
SORVANE_WEAK double VBClimate::directRadiation(double g, double sb, double cb, double c, int k)
{
    return Outer::directRadiation(g, sb, cb, c, k);
}
SORVANE_WEAK double VBClimate::diffuseRadiation(double c) { return Outer::diffuseRadiation(c); }
SORVANE_WEAK double VBClimate::reflectedRadiation(double r, double c) { return Outer::reflectedRadiation(r, c); }
SORVANE_WEAK double VBClimate::counterRadiation(double n, double c, double t) { return Outer::counterRadiation(n, c, t); }
SORVANE_WEAK double VBClimate::terrestrialEmission(double e, double c, double t)
{
    return Outer::terrestrialEmission(e, c, t);
}
SORVANE_WEAK double VBClimate::reflectedCounterRadiation(double n, double r, double c, double t)
{
    return Outer::reflectedCounterRadiation(n, r, c, t);
}
SORVANE_WEAK double VBClimate::drivingRain(double r1, double r2, double u) { return Outer::drivingRain(r1, r2, u); }
SORVANE_WEAK double VBClimate::heatTransferCoefficient(double g, double u, double sb)
{
    return Outer::heatTransferCoefficient(g, u, sb);
}
// Only scales by 100, so 1013.25 becomes 101325. Neither height nor temperature enters, so the
// station gets the sea-level pressure.
SORVANE_WEAK double VBClimate::stationPressureFromSeaLevel(double pmsl) { return pmsl * 100.0; }

SORVANE_WEAK double TRYClimate::terrestrialEmission(double e, double c, double t)
{
    return VBClimate::terrestrialEmission(e, c, t);
}
// The call climbs one class at a time, through TRYClimate and VBClimate to Outer, where the
// fallback gives 0.0. A strong definition at one of these levels ends the climb there and also
// serves the classes below it.
SORVANE_WEAK double TRY2004Climate::terrestrialEmission(double e, double c, double t)
{
    return TRYClimate::terrestrialEmission(e, c, t);
}
SORVANE_WEAK double TRY2004Climate::drivingRain(double r1, double r2, double u)
{
    return TRYClimate::drivingRain(r1, r2, u);
}
SORVANE_WEAK double TRY2004Climate::heatTransferCoefficient(double g, double u, double sb)
{
    return TRYClimate::heatTransferCoefficient(g, u, sb);
}

// Passes on both the bool and the output pointer, so the parent decides whether the value is
// defined and whether it is written.
SORVANE_WEAK bool EPWClimate::getValue(int which, double* value) { return VAClimate::getValue(which, value); }
SORVANE_WEAK double EPWClimate::counterRadiation(double n, double c, double t)
{
    return VAClimate::counterRadiation(n, c, t);
}
// Unlike the forwarding members, these three answer false themselves. A strong
// Outer::groundTemperature therefore does not reach EPWClimate, which needs its own definitions.
SORVANE_WEAK bool EPWClimate::groundTemperature(int, double*) { return false; }
SORVANE_WEAK bool EPWClimate::groundTemperatureManualMonth(int, double*) { return false; }
SORVANE_WEAK bool EPWClimate::groundTemperatureDepths(int, double*) { return false; }

SORVANE_WEAK double IWECClimate::drivingRain(double r1, double r2, double u) { return VAClimate::drivingRain(r1, r2, u); }

SORVANE_WEAK bool QORClimate::getValue(int which, double* value) { return VAClimate::getValue(which, value); }
SORVANE_WEAK double QORClimate::windFactor(double g, double w) { return VAClimate::windFactor(g, w); }
SORVANE_WEAK double QORClimate::getTemperature() { return VAClimate::getTemperature(); }
SORVANE_WEAK double QORClimate::getRelHumidity() { return VAClimate::getRelHumidity(); }
SORVANE_WEAK double QORClimate::directRadiation(double g, double sb, double cb, double c, int k)
{
    return VAClimate::directRadiation(g, sb, cb, c, k);
}
SORVANE_WEAK double QORClimate::diffuseRadiation(double c) { return VAClimate::diffuseRadiation(c); }
SORVANE_WEAK double QORClimate::reflectedRadiation(double r, double c) { return VAClimate::reflectedRadiation(r, c); }
SORVANE_WEAK double QORClimate::counterRadiation(double n, double c, double t)
{
    return VAClimate::counterRadiation(n, c, t);
}
SORVANE_WEAK double QORClimate::terrestrialEmission(double e, double c, double t)
{
    return VAClimate::terrestrialEmission(e, c, t);
}
SORVANE_WEAK double QORClimate::reflectedCounterRadiation(double n, double r, double c, double t)
{
    return VAClimate::reflectedCounterRadiation(n, r, c, t);
}
SORVANE_WEAK double QORClimate::drivingRain(double r1, double r2, double u) { return VAClimate::drivingRain(r1, r2, u); }
SORVANE_WEAK double QORClimate::heatTransferCoefficient(double g, double u, double sb)
{
    return VAClimate::heatTransferCoefficient(g, u, sb);
}
SORVANE_WEAK double QORClimate::stationPressureFromSeaLevel(double pmsl)
{
    return VAClimate::stationPressureFromSeaLevel(pmsl);
}

// Only the direct part is taken from the parent. The five members after it return zero on their
// own, so replacing those in a parent class leaves Sorvane unchanged.
SORVANE_WEAK double Sorvane::directRadiation(double g, double sb, double cb, double c, int k)
{
    return VAClimate::directRadiation(g, sb, cb, c, k);
}
SORVANE_WEAK double Sorvane::diffuseRadiation(double) { return 0.0; }
SORVANE_WEAK double Sorvane::reflectedRadiation(double, double) { return 0.0; }
SORVANE_WEAK double Sorvane::counterRadiation(double, double, double) { return 0.0; }
SORVANE_WEAK double Sorvane::terrestrialEmission(double, double, double) { return 0.0; }
SORVANE_WEAK double Sorvane::reflectedCounterRadiation(double, double, double, double) { return 0.0; }

// ---- indoor climates --------------------------------------------------------------------------------
SORVANE_WEAK std::unique_ptr<Climate> CreateWTA(Outer*, int) { throwClimateCode(kNotAvailable); }
// Throws instead of returning a null pointer, so callers get the reason as an error. The body has
// no return statement and therefore depends on throwClimateCode not coming back.
SORVANE_WEAK std::unique_ptr<Climate> CreateTC89(Outer*, int) { throwClimateCode(kNotAvailable); }
// Throws before the climate or the tables are looked at, so the object passed in stays as it was.
SORVANE_WEAK void SetTC89Tables(Climate&, int, const double*, int, const double*) { throwClimateCode(kNotAvailable); }
SORVANE_WEAK std::unique_ptr<Climate> CreateCEN(Outer*, int, double) { throwClimateCode(kNotAvailable); }
SORVANE_WEAK void SetCENTables(Climate&, int, const double*, double) { throwClimateCode(kNotAvailable); }
SORVANE_WEAK std::unique_ptr<Climate> CreateAshrae160P(Outer*, int, double, double, double, double, double)
{
    throwClimateCode(kNotAvailable);
}
// Must not throw, since an exception leaving a noexcept function ends the program. Doing nothing
// fits the creators above, which produce no climate that could need detaching; whoever supplies
// real creators should check whether this needs a real body as well.
SORVANE_WEAK void DetachDerivedClimates(const Climate*) noexcept {}
