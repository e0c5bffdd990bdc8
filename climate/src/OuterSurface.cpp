// SPDX-License-Identifier: MIT
// Sun position and surface loads of the outdoor climate classes, built on SunPosition and SurfaceLoads.
#include "ClimateReaders.h"
#include "OuterModel.h"
#include "SunPosition.h"

#include <algorithm>
#include <cmath>

using SurfaceLoads::ClimateSnapshot;

namespace {
// Computes the loads on an oriented surface for the outdoor climates. Evaluate asks the object for
// one term after another through virtual methods, so a reader for one kind of file overrides only
// the terms in which it differs. Outer's terms run the formulas over a fixed set of columns,
// VBClimate's over the columns the file has, and the classes after them put measured columns,
// direction tables or 0 in place of single terms. All of it reads the current row and the sun
// fields of the object, so a row must be loaded and updateSunPosition called before a query gives
// values for that moment.
constexpr double kTiny = 1e-10;

// A current-row value of a column, or `otherwise` when the file lacks it or no row is loaded.
double RowValue(const Outer& o, int column, double otherwise)
{
    // Presence is tested first, so the index is looked up only for a column the file has. The cast
    // turns a negative index into a huge one, and an empty row has size 0, so the one comparison
    // refuses both.
    if (!o.hasColumn(column) || size_t(o.columnIndex[size_t(column)]) >= o.currentRow.size()) {
        return otherwise;
    }
    return o.currentValue(column);
}

// A site value, or 0 when the file did not give it (the sun then stands as on the zone's meridian).
double Given(double v)
{
    // The comparison is strict: kNotGiven itself, anything below it and a NaN all give 0.
    return v > kNotGiven ? v : 0.0;
}
} // namespace

namespace OuterModel {

// The snapshot is a copy taken at the moment of the call, and the terms below build a new one each
// time, so a changed coefficient or row shows in the next term without any refresh.
ClimateSnapshot SnapshotOf(const Outer& o)
{
    ClimateSnapshot c;
    for (int i = 0; i < SurfaceLoads::kColumnCount; ++i) {
        // Presence is kept apart from the values: the fields below are copied even for an absent
        // column, and only this set tells a measured 0 from a column that is not there.
        if (o.hasColumn(i)) {
            c.columns.set(size_t(i));
        }
    }
    // The shift is added here directly and not through getTemperature(), so for a QORClimate with
    // another column selected the snapshot still holds the air temperature.
    c.temperature = o.current.temperature + o.temperatureShift;
    c.relHumidity = o.current.relHumidity;
    c.directHorizontal = o.current.directHorizontal;
    c.diffuseHorizontal = o.current.diffuseHorizontal;
    c.surfaceShortWave = o.current.surfaceShortWave;
    c.atmosphericLongWave = o.current.atmosphericLongWave;
    c.terrestrialLongWave = o.current.terrestrialLongWave;
    c.surfaceLongWave = o.current.surfaceLongWave;
    c.rain = o.current.rain;
    c.measuredDrivingRain = o.current.measuredDrivingRain;
    c.windDirection = o.current.windDirection;
    c.windVelocity = o.current.windVelocity;
    // An absent column and a row not yet loaded both give 0 here; PlainSnapshot has to overwrite
    // this value so that its diffuse term is not taken for night.
    c.rowISD = RowValue(o, ISD, 0.0);
    c.rowILAH = RowValue(o, ILAH, 0.0);
    c.cloudIndex = o.current.cloudIndex;
    c.groundEmissivity = o.groundEmissivity;
    c.groundShortWaveReflectivity = o.groundShortWaveReflectivity;
    c.groundLongWaveReflectivity = o.groundLongWaveReflectivity;
    // All four are plain doubles, so a changed order would compile without complaint: convective,
    // radiative, windward, leeward.
    c.coefficients
        = { o.convectiveConstant, o.radiativeConstant, o.windwardCoefficient, o.leewardCoefficient };
    c.sun = { o.sinSunHeight, o.cosSunHeight, o.sunAzimuth };
    return c;
}

} // namespace OuterModel

// ---- sun position ---------------------------------------------------------------------------------------

void Outer::updateSunPosition(int64_t middleSeconds)
{
    // The sun's formula takes the middle of the hour that follows a time: that time is half an hour
    // before the middle, and its day gives the declination.
    const int64_t before = middleSeconds - 1800;
    int d = 0, m = 0, y = 0;
    double h = 0.0;
    // When the conversion gives a non-zero code there is no date, and the object's own dayOfYear
    // stands in. Around midnight the day can differ from that of the middle: a middle at 00:15
    // gives 23:45, hence the day before.
    const int sunDay
        = secondsToDate(before, false, &d, &m, &y, &h) == 0 ? OuterModel::DayOfYear(d, m) : dayOfYear;
    // The state of the last call goes in and comes back out, so whatever Update leaves alone keeps
    // its earlier value. A new field of the sun state has to be added to both lists of
    // assignments, or it is lost between calls.
    SunPosition sun;
    sun.sinSunHeight = sinSunHeight;
    sun.cosSunHeight = cosSunHeight;
    sun.sunAzimuth = sunAzimuth;
    sun.sinDeclination = sinDeclination;
    sun.cosDeclination = cosDeclination;
    sun.equationOfTime = equationOfTime;
    sun.dayOfSunPosition = dayOfSunPosition;
    SunPosition::Site site;
    // The latitude is taken as the stored sine and cosine and has no default here, unlike
    // longitude and time zone, so both must be set before the first call.
    site.sinLatitude = sinLatitude;
    site.cosLatitude = cosLatitude;
    site.longitude = Given(longitude);
    site.timeZone = Given(timeZone);
    sun.Update(sunDay, before, site);
    sinSunHeight = sun.sinSunHeight;
    cosSunHeight = sun.cosSunHeight;
    sunAzimuth = sun.sunAzimuth;
    sinDeclination = sun.sinDeclination;
    cosDeclination = sun.cosDeclination;
    equationOfTime = sun.equationOfTime;
    dayOfSunPosition = sun.dayOfSunPosition;
}

// ---- queries ------------------------------------------------------------------------------------------

void Outer::getClimateData(double* pressure, double* temperatureOut, double* relHumidityOut)
{
    // Each output may be null and is then skipped. The pressure comes straight from the row, while
    // temperature and humidity go through the getters, so a reader that selects another column
    // answers with that one.
    if (pressure != nullptr) {
        *pressure = current.stationPressure;
    }
    if (temperatureOut != nullptr) {
        *temperatureOut = getTemperature();
    }
    if (relHumidityOut != nullptr) {
        *relHumidityOut = getRelHumidity();
    }
}

namespace {
// Every surface quantity through the climate's own (virtual) terms.
SurfaceLoads::OrientedLoads Evaluate(
    Outer& o, int kind, double azimuth, double inclination, double r1, double r2)
{
    const SurfaceLoads::Orientation g = SurfaceLoads::MakeOrientation(azimuth, inclination);
    const SurfaceLoads::SunState sun { o.sinSunHeight, o.cosSunHeight, o.sunAzimuth };
    // This is the temperature the climate reports, possibly that of a selected column;
    // QORClimate's long-wave terms ignore it and use the air temperature.
    const double t = o.getTemperature();
    SurfaceLoads::OrientedLoads l;
    // The wind factor has to come first, since the driving rain and the heat transfer below take
    // it as input.
    l.windFactor = o.windFactor(azimuth, o.current.windDirection);
    l.direct = o.directRadiation(azimuth, g.sinInclination, g.cosInclination, g.skyViewFactor, kind);
    l.diffuse = o.diffuseRadiation(g.skyViewFactor);
    l.reflected = o.reflectedRadiation(o.groundShortWaveReflectivity, g.skyViewFactor);
    // For any other kind the three long-wave terms are not computed and keep what OrientedLoads
    // holds after construction.
    if (kind == SurfaceLoads::kKindLongWave) {
        l.counterRadiation = o.counterRadiation(o.current.cloudIndex, g.skyViewFactor, t);
        l.terrestrialEmission = o.terrestrialEmission(o.groundEmissivity, g.skyViewFactor, t);
        l.reflectedCounterRadiation = o.reflectedCounterRadiation(
            o.current.cloudIndex, o.groundLongWaveReflectivity, g.skyViewFactor, t);
    }
    l.drivingRain = o.drivingRain(r1, r2, l.windFactor);
    l.heatTransfer = o.heatTransferCoefficient(azimuth, l.windFactor, g.sinInclination);
    // The last three values follow from the sun and the orientation alone and are no virtual
    // terms, so they are the same for every kind of climate.
    l.cosIncidence = SurfaceLoads::CosIncidence(sun, azimuth, g.sinInclination, g.cosInclination);
    l.tanSunHeight = SurfaceLoads::TanSunHeight(sun);
    l.tanAzimuthDifference = SurfaceLoads::TanAzimuthDifference(sun, azimuth);
    return l;
}

} // namespace

// The full set of loads is computed before the selection, so asking for one quantity costs as much
// as asking for all of them.
int Outer::getClimateDataExt(int kind, double azimuth, double inclination, double r1, double r2, int count,
    const int* which, double* values)
{
    const SurfaceLoads::OrientedLoads l = Evaluate(*this, kind, azimuth, inclination, r1, r2);
    SurfaceLoads::SelectQuantities(
        l, current.stationPressure, getTemperature(), getRelHumidity(), count, which, values);
    return 0;
}

// The heat-transfer coefficients are read from the object while this runs, which is why a caller
// can exchange them around a single call and restore them afterwards.
SurfaceLoads::OrientedLoads Outer::getOrientedLoads(
    int kind, double azimuth, double inclination, double r1, double r2)
{
    return Evaluate(*this, kind, azimuth, inclination, r1, r2);
}

// ---- the terms of Outer: the formulas without column rules ----------------------------------------------

double Outer::windFactor(double azimuth, double windDirectionRad)
{
    return SurfaceLoads::WindFactor(azimuth, windDirectionRad);
}

double Outer::getTemperature()
{
    // SnapshotOf adds the same shift on its own, so a change to how the shift is applied has to be
    // made in both places.
    return current.temperature + temperatureShift;
}

// The shift does not touch the relative humidity, so a shifted temperature goes with a different
// vapour content than the row had.
double Outer::getRelHumidity()
{
    return current.relHumidity;
}

double Outer::getWindDirection() const
{
    return current.windDirection;
}

double Outer::getRain() const
{
    return current.rain;
}

namespace {
// A snapshot in which every column the plain formulas read is present and none replaces them.
ClimateSnapshot PlainSnapshot(const Outer& o)
{
    ClimateSnapshot c = OuterModel::SnapshotOf(o);
    // The real column set is thrown away: measured columns that could replace a formula count as
    // absent, and the five below count as present even when the file lacks them.
    c.columns.reset();
    for (int col :
        { SurfaceLoads::ISDH, SurfaceLoads::ISD, SurfaceLoads::RN, SurfaceLoads::WD, SurfaceLoads::WV }) {
        c.columns.set(size_t(col));
    }
    c.rowISD = 1.0; // not night: the diffuse term applies
    return c;
}
} // namespace

// The kind is not used: the formula gets 0 whatever the caller asked for, while VBClimate passes
// the kind on.
double Outer::directRadiation(double azimuth, double sinBeta, double cosBeta, double viewFactor, int)
{
    return SurfaceLoads::DirectRadiation(PlainSnapshot(*this), azimuth, sinBeta, cosBeta, viewFactor, 0);
}

double Outer::diffuseRadiation(double viewFactor)
{
    return viewFactor * current.diffuseHorizontal;
}

double Outer::reflectedRadiation(double reflectivity, double viewFactor)
{
    // The ground fills the part of the view that the sky does not. With reflectivity 0.2, direct
    // 300, diffuse 100 and a view factor of 0.5 this gives 0.2 * 400 * 0.5 = 40; a surface that
    // sees only sky gets 0.
    return reflectivity * (current.directHorizontal + current.diffuseHorizontal) * (1.0 - viewFactor);
}

double Outer::counterRadiation(double cloud, double viewFactor, double temperatureC)
{
    // The cloud index formula is used even when the row holds a measured long-wave value; the
    // rules that prefer a column begin with VBClimate.
    return SurfaceLoads::CloudIndexCounterRadiation(cloud, viewFactor, temperatureC, current.relHumidity);
}

double Outer::terrestrialEmission(double emissivity, double viewFactor, double temperatureC)
{
    return SurfaceLoads::TerrestrialEmission(PlainSnapshot(*this), emissivity, viewFactor, temperatureC);
}

// counterRadiation is called as a virtual method, so a class that overrides it alone changes its
// reflected part as well.
double Outer::reflectedCounterRadiation(
    double cloud, double longWaveReflectivity, double viewFactor, double temperatureC)
{
    // The counter-radiation on the horizontal (C = 1), reflected into the ground's part of the view.
    return SurfaceLoads::ReflectedCounterRadiation(
        PlainSnapshot(*this), longWaveReflectivity, counterRadiation(cloud, 1.0, temperatureC), viewFactor);
}

double Outer::drivingRain(double r1, double r2, double windFactorU)
{
    return SurfaceLoads::DrivingRain(PlainSnapshot(*this), r1, r2, windFactorU);
}

// The azimuth is not needed here, because the direction already went into the wind factor;
// QORClimate works the other way round and uses the azimuth alone.
double Outer::heatTransferCoefficient(double, double windFactorU, double sinBeta)
{
    return SurfaceLoads::HeatTransferCoefficient(PlainSnapshot(*this), windFactorU, sinBeta);
}

// ---- the terms with the column rules (every file reader) --------------------------------------------------

double VBClimate::directRadiation(double azimuth, double sinBeta, double cosBeta, double viewFactor, int kind)
{
    // The difference from Outer lies in the snapshot: it carries the file's real column set, so
    // the formula can choose by what was measured.
    return SurfaceLoads::DirectRadiation(
        OuterModel::SnapshotOf(*this), azimuth, sinBeta, cosBeta, viewFactor, kind);
}

double VBClimate::diffuseRadiation(double viewFactor)
{
    return SurfaceLoads::DiffuseRadiation(OuterModel::SnapshotOf(*this), viewFactor);
}

double VBClimate::reflectedRadiation(double reflectivity, double viewFactor)
{
    return SurfaceLoads::ReflectedRadiation(OuterModel::SnapshotOf(*this), reflectivity, viewFactor);
}

double VBClimate::counterRadiation(double cloud, double viewFactor, double temperatureC)
{
    return SurfaceLoads::CounterRadiation(OuterModel::SnapshotOf(*this), cloud, viewFactor, temperatureC);
}

double VBClimate::terrestrialEmission(double emissivity, double viewFactor, double temperatureC)
{
    return SurfaceLoads::TerrestrialEmission(
        OuterModel::SnapshotOf(*this), emissivity, viewFactor, temperatureC);
}

double VBClimate::reflectedCounterRadiation(
    double cloud, double longWaveReflectivity, double viewFactor, double temperatureC)
{
    // rho_lw * (counter-radiation / C) * (1 - C), with the horizontal counter-radiation asked at C = 1 so
    // that a surface facing the ground (C = 0) gets the finite limit.
    return SurfaceLoads::ReflectedCounterRadiation(OuterModel::SnapshotOf(*this), longWaveReflectivity,
        counterRadiation(cloud, 1.0, temperatureC), viewFactor);
}

double VBClimate::drivingRain(double r1, double r2, double windFactorU)
{
    return SurfaceLoads::DrivingRain(OuterModel::SnapshotOf(*this), r1, r2, windFactorU);
}

double VBClimate::heatTransferCoefficient(double, double windFactorU, double sinBeta)
{
    return SurfaceLoads::HeatTransferCoefficient(OuterModel::SnapshotOf(*this), windFactorU, sinBeta);
}

double VBClimate::stationPressureFromSeaLevel(double pmsl)
{
    // Humidity and temperature come from the virtual getters, so a reader whose getters may answer
    // with something other than the outdoor air needs its own version, as QORClimate has.
    return SurfaceLoads::StationPressureFromSeaLevel(pmsl, getRelHumidity(), getTemperature(), height);
}

// ---- test reference years ---------------------------------------------------------------------------------

double TRYClimate::terrestrialEmission(double emissivity, double viewFactor, double temperatureC)
{
    // Without the column the general rule applies. With the column but no row loaded, the value
    // passed on below is 0.
    if (!hasColumn(ILTH)) {
        return VBClimate::terrestrialEmission(emissivity, viewFactor, temperatureC);
    }
    return SurfaceLoads::Variants::TryTerrestrialEmission(emissivity, RowValue(*this, ILTH, 0.0), viewFactor);
}

double TRY2004Climate::terrestrialEmission(double emissivity, double viewFactor, double temperatureC)
{
    if (!hasColumn(ILTH)) {
        return VBClimate::terrestrialEmission(emissivity, viewFactor, temperatureC);
    }
    // The second column is not tested for presence: if the file lacks it, the formula gets 0 in
    // its place.
    return SurfaceLoads::Variants::Try2004TerrestrialEmission(
        emissivity, RowValue(*this, ILTH, 0.0), RowValue(*this, ILAH, 0.0), viewFactor);
}

double TRY2004Climate::drivingRain(double, double, double)
{
    return 0.0; // these years carry no rain
}

double TRY2004Climate::heatTransferCoefficient(double, double windFactorU, double sinBeta)
{
    return SurfaceLoads::Variants::Try2004HeatTransferCoefficient(
        OuterModel::SnapshotOf(*this), windFactorU, sinBeta);
}

// ---- EPW, IWEC
// ----------------------------------------------------------------------------------------------

double EPWClimate::counterRadiation(double cloud, double viewFactor, double temperatureC)
{
    // The horizontal infrared column, 9999 where the file has no value.
    const double ilah = RowValue(*this, ILAH, 9999.0);
    // The sentinel is also RowValue's fallback, so a missing value, a missing column and a missing
    // row all lead to the cloud index formula. 9999 is exact in a double, so comparing for
    // equality works. A value of 300 with a view factor of 0.5 gives 150.
    if (ilah != 9999.0) {
        return ilah * viewFactor;
    }
    return SurfaceLoads::CloudIndexCounterRadiation(cloud, viewFactor, temperatureC, current.relHumidity);
}

double IWECClimate::drivingRain(double, double, double)
{
    return 0.0;
}

// ---- WET
// ------------------------------------------------------------------------------------------------------

namespace {
// The struct around the array lets the table be returned by value, which a bare array cannot be.
struct WindShares {
    int8_t share[16];
};
WindShares SharesOf(const QORClimate& q)
{
    WindShares s {};
    for (int i = 1; i <= 16; ++i) {
        // windShare counts from 1, the array from 0. Clamping comes before the cast because 200
        // would otherwise wrap to -56 instead of stopping at 127.
        s.share[i - 1] = static_cast<int8_t>(std::clamp(q.windShare(i), -128, 127));
    }
    return s;
}
} // namespace

double QORClimate::windFactor(double azimuth, double)
{
    // The table is a temporary that lives until the end of this statement, long enough for the
    // call but not for a pointer kept beyond it. The wind direction passed in plays no part.
    return SurfaceLoads::Variants::DirectionTableWindFactor(SharesOf(*this).share, azimuth);
}

double QORClimate::getTemperature()
{
    static constexpr int kSelected[6] = { TA, TBS, TWS, TGS, TG05, TG1 };
    // The range test must stand before the lookup, as it keeps the index inside the table.
    // Selection 4 reads TG05; selection 0, a number outside 1 to 5 or a column the file lacks
    // falls through to the shifted air temperature.
    if (temperatureSelection >= 1 && temperatureSelection <= 5
        && hasColumn(kSelected[temperatureSelection])) {
        return RowValue(*this, kSelected[temperatureSelection], current.temperature); // without the shift
    }
    return current.temperature + temperatureShift;
}

double QORClimate::getRelHumidity()
{
    if (temperatureSelection == 0) {
        return current.relHumidity;
    }
    // These two selections are settled before keepVapourPressure is looked at, so that switch has
    // no effect on them.
    if (temperatureSelection == 4 || temperatureSelection == 5) {
        return fixedRelHumidity;
    }
    if (!keepVapourPressure) {
        return current.relHumidity;
    }
    // The row's humidity belongs to the shifted air temperature and is converted to the selected
    // one, so that the vapour pressure stays the same while the temperature changes.
    return SurfaceLoads::Variants::KeptVapourRelHumidity(
        current.relHumidity, current.temperature + temperatureShift, getTemperature());
}

double QORClimate::directRadiation(
    double azimuth, double sinBeta, double cosBeta, double viewFactor, int kind)
{
    // Source 0 computes the load from the radiation columns, source 1 takes ISM as it stands, any
    // other gives 0. Diffuse and reflected radiation are 0 unless the source is 0, so nothing is
    // added on top of ISM.
    switch (radiationSource) {
    case 0:
        return VAClimate::directRadiation(azimuth, sinBeta, cosBeta, viewFactor, kind);
    case 1:
        return RowValue(*this, ISM, 0.0);
    default:
        return 0.0;
    }
}

double QORClimate::diffuseRadiation(double viewFactor)
{
    return radiationSource == 0 ? VAClimate::diffuseRadiation(viewFactor) : 0.0;
}

double QORClimate::reflectedRadiation(double reflectivity, double viewFactor)
{
    return radiationSource == 0 ? VAClimate::reflectedRadiation(reflectivity, viewFactor) : 0.0;
}

// The long-wave terms of WET files always use the air temperature, whatever column is selected.
double QORClimate::counterRadiation(double cloud, double viewFactor, double)
{
    // Only source 2 switches the long-wave terms off; with source 1 they are still computed next
    // to the measured short-wave load.
    return radiationSource == 2
        ? 0.0
        : VAClimate::counterRadiation(cloud, viewFactor, current.temperature + temperatureShift);
}

double QORClimate::terrestrialEmission(double emissivity, double viewFactor, double)
{
    return radiationSource == 2
        ? 0.0
        : VAClimate::terrestrialEmission(emissivity, viewFactor, current.temperature + temperatureShift);
}

double QORClimate::reflectedCounterRadiation(
    double cloud, double longWaveReflectivity, double viewFactor, double)
{
    if (radiationSource == 2) {
        return 0.0;
    }
    // The 0.0 is only a placeholder, since this class's counterRadiation ignores its temperature
    // argument; the 1.0 asks for the value on the horizontal.
    return SurfaceLoads::ReflectedCounterRadiation(
        OuterModel::SnapshotOf(*this), longWaveReflectivity, counterRadiation(cloud, 1.0, 0.0), viewFactor);
}

double QORClimate::drivingRain(double r1, double r2, double windFactorU)
{
    switch (rainSource) {
    case 0:
        // With r1 = 0, r2 = 0.2, a wind factor of 0.5, wind 4 and rain 1 this gives (0 + 0.5 * 0.2
        // * 4) * 1 = 0.4. Source 1 below returns RM without r1, r2 or wind.
        return (r1 + windFactorU * r2 * current.windVelocity) * RowValue(*this, RN, 0.0);
    case 1:
        return RowValue(*this, RM, 0.0);
    default:
        return 0.0;
    }
}

// The wind factor passed in is ignored: the shares by direction are weighed for the azimuth inside
// the table formula instead.
double QORClimate::heatTransferCoefficient(double azimuth, double, double sinBeta)
{
    const SurfaceLoads::HeatTransferCoefficients k { convectiveConstant, radiativeConstant,
        windwardCoefficient, leewardCoefficient };
    return SurfaceLoads::Variants::DirectionTableHeatTransfer(
        SharesOf(*this).share, k, current.windVelocity, azimuth, sinBeta);
}

double QORClimate::stationPressureFromSeaLevel(double pmsl)
{
    // The air values are used directly because the getters may answer for a selected surface or
    // ground column, which says nothing about the air column above the station.
    return SurfaceLoads::StationPressureFromSeaLevel(
        pmsl, current.relHumidity, current.temperature + temperatureShift, height);
}

// ---- KLI
// ----------------------------------------------------------------------------------------------------

double Sorvane::directRadiation(double, double, double, double, int kind)
{
    // The measured short-wave on the surface; for the long-wave kind negative values are cut.
    const double ism = RowValue(*this, ISM, 0.0);
    // A measured -20 becomes 0 for the long-wave kind and stays -20 for any other.
    return (kind == SurfaceLoads::kKindLongWave && ism < 0.0) ? 0.0 : ism;
}

// A KLI file carries only the short-wave load measured on the surface: every other radiation term is 0.
double Sorvane::diffuseRadiation(double)
{
    return 0.0;
}

double Sorvane::reflectedRadiation(double, double)
{
    return 0.0;
}

double Sorvane::counterRadiation(double, double, double)
{
    return 0.0;
}

double Sorvane::terrestrialEmission(double, double, double)
{
    return 0.0;
}

double Sorvane::reflectedCounterRadiation(double, double, double, double)
{
    return 0.0;
}
