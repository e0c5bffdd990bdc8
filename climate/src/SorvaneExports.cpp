// SPDX-License-Identifier: MIT
// The exported C functions of libSorvane.so: set-up, running, querying, deleting and helpers.
//
// No exception leaves an export: each catches everything and returns its code. Lines that the
// debug levels write go to the log "Sorvane.debug" only; the library never writes to standard output.
#include "ClimateReaders.h"
#include "ClimateRegistry.h"
#include "ClimateText.h"
#include "IndoorFactory.h"
#include "Sorvane.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

namespace {

constexpr const char* kIdNotValid = "ID NOT VALID";

DebugLog& Log()
{
    return DebugLog::Instance();
}

ClimateRegistry& Registry()
{
    return ClimateRegistry::Instance();
}

// The code with which setClimateFile refuses a set-up value outside the range of its quantity (one that is
// no number included), 0 for a value it takes. The site values have codes of their own; at or below
// kNotGiven they mean "not given" (the start then asks for them where the sun needs them). The ranges are
// wide: they keep out only what would turn every value of the climate into nonsense (a longitude of 1e308
// makes every sun value NaN, a temperature shift of 1e308 every temperature 1e308).
int setupValueCode(int setupId, double v)
{
    auto within = [v](double low, double high) { return v >= low && v <= high; };
    switch (setupId) {
    case SetupCloudIndex:
        return std::isfinite(v) && v <= 1.0 ? 0 : ClimateInvalidParameter; // negative: not given
    case SetupGroundEmissivity:
    case SetupGroundShortWaveReflect:
    case SetupGroundLongWaveReflect:
    case SetupWetFixedRelHumidity:
        return within(0.0, 1.0) ? 0 : ClimateInvalidParameter;
    case SetupHumidityRatio:
        return within(-1.0, 1.0) ? 0 : ClimateInvalidParameter; // [kg/kg]; -1: computed where needed
    case SetupTemperatureShift:
        return within(-100.0, 100.0) ? 0 : ClimateInvalidParameter; // [K]
    case SetupHeight:
        return siteValueCode(SiteValue::Height, v); // the ranges a file's header is read in, too
    case SetupLatitude:
        return siteValueCode(SiteValue::Latitude, v);
    case SetupLongitude:
        return siteValueCode(SiteValue::Longitude, v);
    case SetupTimeZone:
        return siteValueCode(SiteValue::TimeZone, v);
    case SetupEpwPlaceholder:
    case SetupEpwGroundDepths:
        return 0; // not used
    default:
        // Switches that select a column or a source: whole numbers, any value other than the listed ones
        // selects the default.
        return std::isfinite(v) ? 0 : ClimateInvalidParameter;
    }
}

bool isSiteValue(int setupId)
{
    return setupId >= SetupHeight && setupId <= SetupTimeZone;
}

// "Rounded": 0.5 added and the sum truncated towards zero; values beyond int saturate.
int rounded(double v)
{
    const double r = std::trunc(v + 0.5);
    if (!(r > -2147483648.0))
        return INT32_MIN;
    if (!(r < 2147483647.0))
        return INT32_MAX;
    return static_cast<int>(r);
}

int truncated(double v)
{
    const double r = std::trunc(v);
    if (!(r > -2147483648.0))
        return std::isnan(v) ? 0 : INT32_MIN;
    if (!(r < 2147483647.0))
        return INT32_MAX;
    return static_cast<int>(r);
}

// Whether a value of getValue depends on the clock, the current row or the sun, which a climate has only
// once started: the row's columns, the day and hour, the time step, the end of the period, the ground
// temperature of the clock's month, the sun and the cloud index.
bool needsCurrentValues(int which)
{
    return (which >= 0 && which <= 33) || (which >= 130 && which <= 133) || which == 135 || which == 143
        || (which >= 144 && which <= 146);
}

// The body of an export: a climate error gives its code, anything else -99; no exception leaves
// the library.
template <typename Body> int Guarded(Body&& body) noexcept
{
    try {
        return body();
    } catch (const ClimateError& e) {
        return e.Code();
    } catch (...) {
        return ClimateUnspecifiedError;
    }
}

// The id check: listing at level 3, then the climate or null.
Climate* checkedClimate(int32_t id)
{
    Registry().LogListing(id);
    Climate* climate = Registry().Find(id);
    if (climate != nullptr)
        Registry().LogListing(id);
    return climate;
}

// The selected values of one climate: the id and the output arrays are checked before the query runs.
template <typename Query>
int ClimateDataQuery(ClimateId id, int count, const int* which, double* values, Query&& query)
{
    return Guarded([&]() -> int {
        if (Log().Level() >= 2)
            Log().Write("getClimateData " + FormatInt(id) + "\n");
        Climate* c = checkedClimate(id);
        if (c == nullptr)
            return ClimateIndexOutOfBounds;
        if (count > 0 && (which == nullptr || values == nullptr))
            return ClimateUnspecifiedError;
        if (!c->hasCurrentValues())
            return ClimateUndefinedValue;
        query(*c);
        return 0;
    });
}

std::string extensionOf(const char* fileName)
{
    if (fileName == nullptr)
        return {};
    const size_t n = std::strlen(fileName);
    if (n < 3)
        return {};
    return upperAscii(std::string(fileName + n - 3));
}

// The kind of a climate file, decided here and nowhere else: by the name's extension, and for a
// "TRY"/"DAT" name by the layout year of its third line (ClimateKindNone for a layout not read).
ClimateKind climateKindOf(const char* fileName)
{
    const std::string ext = extensionOf(fileName);
    if (ext == "VBC")
        return ClimateKindVBC;
    if (ext == "VAC")
        return ClimateKindVAC;
    if (ext == "TRY" || ext == "DAT") {
        const int year = tryFileYear(fileName);
        if (year == 1990 || year == 1991)
            return ClimateKindTRY;
        if (year == 2004)
            return ClimateKindTRY2004;
        if (year == 2011)
            return ClimateKindTRY2011;
        return ClimateKindNone;
    }
    if (ext == "EPW")
        return ClimateKindEPW;
    if (ext == "IWC")
        return ClimateKindIWEC;
    if (ext == "WET")
        return ClimateKindWET;
    if (ext == "KLI")
        return ClimateKindKLI;
    return ClimateKindNone;
}

// The reader of a file kind; an EPW reader reads its header here and throws its code when the header
// is rejected. Null for ClimateKindNone.
std::unique_ptr<Outer> createReader(ClimateKind kind, const char* fileName)
{
    switch (kind) {
    case ClimateKindVBC:
        return std::make_unique<VBClimate>(fileName);
    case ClimateKindVAC:
        return std::make_unique<VAClimate>(fileName);
    case ClimateKindTRY:
        return std::make_unique<TRYClimate>(fileName);
    case ClimateKindTRY2004:
        return std::make_unique<TRY2004Climate>(fileName);
    case ClimateKindTRY2011:
        return std::make_unique<TRY2011Climate>(fileName);
    case ClimateKindEPW:
        return std::make_unique<EPWClimate>(fileName);
    case ClimateKindIWEC:
        return std::make_unique<IWECClimate>(fileName);
    case ClimateKindWET:
        return std::make_unique<QORClimate>(fileName);
    case ClimateKindKLI:
        return std::make_unique<Sorvane>(fileName);
    case ClimateKindNone:
        break;
    }
    return nullptr;
}

// The ground-temperature depths of an EPW reader; 0 for any other reader.
int epwDepthCount(const Outer* reader)
{
    const auto* epw = dynamic_cast<const EPWClimate*>(reader);
    return epw != nullptr ? epw->groundTempCount : 0;
}

// The set-up values of a file kind; an EPW file lists its depths (id 35) when its header gives some.
// Unknown kinds: 6 values without ids.
void paramInfoOf(ClimateKind kind, int epwDepths, int* count, int ids[36])
{
    for (int i = 0; i < 36; ++i)
        ids[i] = -1;
    *count = 6;
    auto setRange = [&](int n) {
        for (int i = 0; i < n; ++i)
            ids[i] = i;
        *count = n;
    };
    switch (kind) {
    case ClimateKindVBC:
    case ClimateKindVAC:
    case ClimateKindIWEC:
        setRange(6);
        break;
    case ClimateKindWET:
        setRange(15);
        break;
    case ClimateKindTRY:
    case ClimateKindTRY2004:
    case ClimateKindTRY2011:
        setRange(10);
        break;
    case ClimateKindEPW:
        setRange(6);
        ids[6] = SetupEpwPlaceholder;
        if (epwDepths > 0) {
            ids[7] = SetupEpwGroundDepths;
            *count = 8;
        } else {
            *count = 7;
        }
        break;
    case ClimateKindKLI:
        ids[0] = SetupTemperatureShift;
        ids[1] = SetupKliLayout;
        *count = 2;
        break;
    case ClimateKindNone:
        break;
    }
}

// The set-up values of a file named by the caller: its kind, and for an EPW file the depths of its
// header (a rejected header lists none; setClimateFile reports its code).
void paramInfo(const char* fileName, int* count, int ids[36])
{
    const ClimateKind kind = climateKindOf(fileName);
    int depths = 0;
    if (kind == ClimateKindEPW) {
        try {
            depths = epwDepthCount(createReader(kind, fileName).get());
        } catch (...) {
            depths = 0;
        }
    }
    paramInfoOf(kind, depths, count, ids);
}

std::string paramsText(int n, const double* params)
{
    std::string text;
    for (int i = 0; i < n && params != nullptr; ++i)
        text += FormatFixed(params[i]) + " ";
    return text + "\n";
}

int registerClimate(std::unique_ptr<Climate> climate, ClimateId* id)
{
    if (Log().Level() >= 1)
        Log().Write("insertClimate "
            + FormatInt(static_cast<int64_t>(reinterpret_cast<uintptr_t>(climate.get()))) + "\n");
    const int32_t newId = Registry().Insert(std::move(climate));
    if (newId < 0) {
        *id = -1;
        return ClimateUnspecifiedError;
    }
    *id = newId;
    if (Log().On()) {
        Log().Write("insertedClimate " + FormatInt(newId) + "\n");
        if (Log().Level() >= 2)
            Log().Write("number of climates=" + FormatInt(static_cast<int64_t>(Registry().Count())) + "\n");
        Log().Write("insertedClimate " + FormatInt(newId)
            + "; \tnumber of climates=" + FormatInt(static_cast<int64_t>(Registry().Count())) + "\n");
    }
    return 0;
}

int setClimateFileImpl(ClimateId* id, const char* fileName, int nParams, const double* params)
{
    if (Log().On())
        Log().Write("setClimateFile " + std::string(fileName ? fileName : "(null)")
            + " nparams=" + FormatInt(nParams) + "\n" + paramsText(nParams, params));
    if (id == nullptr || fileName == nullptr)
        return ClimateUnspecifiedError;
    // The kind is decided once; an EPW header is read once, by the reader that is registered.
    const ClimateKind kind = climateKindOf(fileName);
    std::unique_ptr<Outer> reader;
    int headerCode = ClimateOk;
    try {
        reader = createReader(kind, fileName);
    } catch (const ClimateError& e) {
        headerCode = e.Code();
        // What the header holds there, such as "line 1: latitude 91 outside -90..90".
        if (Log().On())
            Log().Write("setClimateFile " + std::string(fileName) + ": " + e.what() + "\n");
    } catch (...) {
        headerCode = ClimateUnspecifiedError;
    }
    int count = 0;
    int ids[36];
    paramInfoOf(kind, epwDepthCount(reader.get()), &count, ids);
    // An EPW header refused while it was read tells nothing of its ground temperatures: getParamInfo counts
    // none (7 values), a caller that knows the file counts them (8). Either count gets the header's code.
    const bool refusedEpwHeader = kind == ClimateKindEPW && headerCode != ClimateOk;
    if (nParams != count && !(refusedEpwHeader && nParams == count + 1))
        return ClimateUnspecifiedError;
    if (nParams > 0 && params == nullptr)
        return ClimateUnspecifiedError;
    if (headerCode != ClimateOk)
        return headerCode;
    if (!reader)
        return ClimateUnspecifiedError;
    // A set-up value outside the range of its quantity (or no number) would make every value of the
    // climate nonsense: the other values first, then the site values in the order height, latitude,
    // longitude, time zone, each with its own code.
    for (const bool siteValues : { false, true }) {
        for (int i = 0; i < nParams; ++i) {
            if (isSiteValue(ids[i]) != siteValues)
                continue;
            if (const int code = setupValueCode(ids[i], params[i]); code != 0)
                return code;
        }
    }
    const double* p = params;
    int setup = ClimateOk;
    switch (kind) {
    case ClimateKindWET:
        setup = static_cast<QORClimate&>(*reader).setWetParameters(p[0], p[1], p[2], p[3], p[4], p[5], p[6],
            p[7], p[8], p[9], truncated(p[10]), rounded(p[11]) == 1, p[12], truncated(p[13]),
            truncated(p[14]));
        break;
    case ClimateKindTRY:
    case ClimateKindTRY2004:
    case ClimateKindTRY2011:
        setup = static_cast<TRYClimate&>(*reader).setTryParameters(
            p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9]);
        break;
    case ClimateKindKLI:
        setup = static_cast<Sorvane&>(*reader).setKliParameters(p[0], rounded(p[1]));
        break;
    default:
        setup = reader->setParameters(p[0], p[1], p[2], p[3], p[4], p[5]);
        break;
    }
    std::unique_ptr<Climate> climate = std::move(reader);
    if (setup != 0)
        return setup;
    return registerClimate(std::move(climate), id);
}

// The longest table of the caller's (EN 15026 variant 4, EN 13788 class 4), in (x, y) pairs: far more than
// any standard tabulates (a handful of points), and more than an hourly table of a year. Without a bound, a
// count of values past the caller's array that announces a table could only be found out by reading the array
// where the table's end would stand.
constexpr int64_t kMaxTablePairs = 1000000;

// derivedValueLimit's answer for a count that no table of the type can have.
constexpr int64_t kCountRefused = -1;

// The most values a derived climate of `type` takes (getParamInfoDerivated's count, or the length of the
// caller's table where its variant takes one), 0 for an unknown type, kCountRefused for a table's count past
// the longest table or an nParams past what the longest tables would take. A table's count is held against
// nParams and the longest table, in 64 bits, before the values after it are read: only values below
// nParams, and below the most the type can take with what has been read so far, are read here.
int64_t derivedValueLimit(int type, int nParams, const double* p)
{
    switch (type) {
    case DerivedWTA:
        return 7; // the variant, then the six values of the caller's curves
    case DerivedTC89: {
        // Variant 4: p1 = n pairs from p2, then p(2n + 2) = m pairs: 2n + 2m + 3 values. A count that does
        // not leave room for m is refused by the set-up after the values are read (nParams is at most 7
        // then).
        if (nParams < 2 || rounded(p[0]) != 4)
            return 7;
        const int64_t n = rounded(p[1]);
        if (n < 0 || 2 * n + 2 >= nParams)
            return 7;
        if (n > kMaxTablePairs || nParams > 2 * n + 2 * kMaxTablePairs + 3)
            return kCountRefused;
        const int64_t m = rounded(p[2 * n + 2]);
        if (m > kMaxTablePairs)
            return kCountRefused;
        return m < 0 ? 7 : std::max<int64_t>(7, 2 * n + 2 * m + 3);
    }
    case DerivedCEN: {
        // Class 4: p2 = n pairs from p3: 2n + 3 values; a count beyond nParams is refused by the set-up after
        // the values are read (nParams is at most 5 then).
        if (nParams < 3 || rounded(p[0]) != 4)
            return 5;
        const int64_t n = rounded(p[2]);
        if (n < 0 || 2 * n + 2 >= nParams)
            return 5;
        if (n > kMaxTablePairs)
            return kCountRefused;
        return std::max<int64_t>(5, 2 * n + 3);
    }
    case DerivedAshrae160P:
        return 6;
    default:
        return 0;
    }
}

int setClimateDerivatedImpl(ClimateId* id, ClimateId parentId, int type, int nParams, const double* params)
{
    // The count is held against what the type takes before the values are read (also by the log).
    const int64_t limit = params != nullptr && nParams >= 1 ? derivedValueLimit(type, nParams, params) : 0;
    if (Log().On())
        Log().Write("setClimateDerivated " + FormatInt(parentId) + " " + FormatInt(type) + " "
            + FormatInt(nParams) + "\n" + paramsText(int(std::min<int64_t>(nParams, limit)), params));
    if (id == nullptr)
        return ClimateUnspecifiedError;
    if (nParams < 1)
        return ClimateTooFewParameters;
    *id = -1;
    if (params == nullptr)
        return ClimateUnspecifiedError;
    if (limit == 0)
        return ClimateNotImplemented;
    if (limit == kCountRefused || nParams > limit)
        return ClimateInvalidParameter; // more values than the type takes: a count past the caller's values
    // Every value the caller counts is read and must be a number, also those that the type's variant does not
    // use (the fixed variants of types 0 and 1 use p0 only).
    if (!std::all_of(params, params + nParams, [](double v) { return std::isfinite(v); }))
        return ClimateInvalidParameter;
    const double* p = params;
    std::unique_ptr<Climate> climate;
    if (type == DerivedWTA) {
        Outer* parent = dynamic_cast<Outer*>(Registry().Find(parentId));
        const int variant = rounded(p[0]);
        climate = CreateWTA(parent, variant);
        if (variant == 4) {
            if (nParams < 7)
                return ClimateInvalidParameter;
            const int setup = climate->setParameters(p[1], p[2], p[3], p[4], p[5], p[6]);
            if (setup != 0)
                return setup;
        }
    } else if (type == DerivedTC89 || type == DerivedCEN || type == DerivedAshrae160P) {
        Climate* found = Registry().Find(parentId);
        if (found == nullptr || !found->isOuter())
            return ClimateInvalidParent;
        Outer* parent = dynamic_cast<Outer*>(found);
        if (parent == nullptr)
            return ClimateInvalidParent;
        if (type == DerivedCEN) {
            if (nParams == 1)
                return ClimateInvalidParameter;
            const int variant = rounded(p[0]);
            climate = CreateCEN(parent, variant, p[1]);
            if (variant == 4) {
                if (nParams == 2)
                    return ClimateInvalidParameter;
                const int n = rounded(p[2]);
                if (n < 0 || int64_t(nParams) <= 2 * int64_t(n) + 2)
                    return ClimateInvalidParameter;
                SetCENTables(*climate, n, p + 3, p[1]);
            }
        } else if (type == DerivedAshrae160P) {
            if (nParams < 6)
                return ClimateInvalidParameter;
            climate = CreateAshrae160P(parent, rounded(p[0]), p[1], p[2], p[3], p[4], p[5]);
        } else {
            const int variant = rounded(p[0]);
            climate = CreateTC89(parent, variant);
            if (variant == 4) {
                // The caller's tables: n = p1 pairs of relative humidity from p2, then m = p(2n+2) pairs of
                // temperature from p(2n+3); 2n + 2m + 3 values in all.
                if (nParams == 1)
                    return ClimateInvalidParameter;
                const int n = rounded(p[1]);
                if (n < 0 || int64_t(nParams) <= 2 * int64_t(n) + 2)
                    return ClimateInvalidParameter;
                const int m = rounded(p[2 * n + 2]);
                if (m < 0 || int64_t(nParams) < 2 * int64_t(n) + 2 * int64_t(m) + 3)
                    return ClimateInvalidParameter;
                SetTC89Tables(*climate, n, p + 2, m, p + 2 * n + 3);
            }
        }
    } else {
        return ClimateNotImplemented;
    }
    if (!climate)
        return ClimateUnspecifiedError;
    return registerClimate(std::move(climate), id);
}

// The loads of a surface into the caller's twelve variables, in the order of getOrientedClimateData.
void WriteLoads(const SurfaceLoads::OrientedLoads& l, double* const (&outs)[12])
{
    const double loads[12] = { l.direct, l.diffuse, l.reflected, l.counterRadiation, l.terrestrialEmission,
        l.reflectedCounterRadiation, l.drivingRain, l.heatTransfer, l.cosIncidence, l.windFactor,
        l.tanSunHeight, l.tanAzimuthDifference };
    for (size_t i = 0; i < 12; ++i)
        *outs[i] = loads[i];
}

// Replaces the four heat-transfer coefficients of a climate for the duration of one call.
class CoefficientSwap {
public:
    CoefficientSwap(Climate& c, double convective, double radiative, double windward, double leeward)
        : m_climate(c)
        , m_saved { c.convectiveConstant, c.radiativeConstant, c.windwardCoefficient, c.leewardCoefficient }
    {
        c.convectiveConstant = convective;
        c.radiativeConstant = radiative;
        c.windwardCoefficient = windward;
        c.leewardCoefficient = leeward;
    }
    ~CoefficientSwap()
    {
        m_climate.convectiveConstant = m_saved[0];
        m_climate.radiativeConstant = m_saved[1];
        m_climate.windwardCoefficient = m_saved[2];
        m_climate.leewardCoefficient = m_saved[3];
    }
    CoefficientSwap(const CoefficientSwap&) = delete;
    CoefficientSwap& operator=(const CoefficientSwap&) = delete;

private:
    Climate& m_climate;
    double m_saved[4];
};

std::string ctimeText(std::time_t t)
{
    // The calendar text of a time in the C library's fixed English form "Www Mmm dd hh:mm:ss yyyy".
    std::tm local {};
    if (localtime_r(&t, &local) == nullptr)
        return "?";
    char buffer[64];
    if (std::strftime(buffer, sizeof buffer, "%a %b %d %H:%M:%S %Y", &local) == 0)
        return "?";
    return buffer;
}

std::string tmText(const std::tm& tm)
{
    char buffer[64];
    if (std::strftime(buffer, sizeof buffer, "%a %b %d %H:%M:%S %Y", &tm) == 0)
        return "?";
    return buffer;
}

} // namespace

extern "C" {

SORVANE_API int setDebug(int level)
{
    try {
        Log().SetLevel(level);
    } catch (...) {
    }
    return 0;
}

SORVANE_API int getClimateType(const char* fileName)
{
    try {
        return climateKindOf(fileName);
    } catch (...) {
        return 0;
    }
}

SORVANE_API int supports(const char* fileName)
{
    try {
        if (Log().Level() >= 3)
            Log().Write("supports " + std::string(fileName ? fileName : "(null)") + " ?\n");
        return climateKindOf(fileName) != ClimateKindNone ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

SORVANE_API void getParamInfo(const char* fileName, int* count, int ids[36])
{
    try {
        if (Log().On())
            Log().Write("getParamInfo " + std::string(fileName ? fileName : "(null)") + "\n");
        if (count == nullptr || ids == nullptr)
            return;
        paramInfo(fileName, count, ids);
    } catch (...) {
    }
}

SORVANE_API int getInfoToParam(const char* fileName, int paramId, int* count, double* values)
{
    return Guarded([&]() -> int {
        if (climateKindOf(fileName) != ClimateKindEPW || paramId != SetupEpwGroundDepths)
            return ClimateNoParamInfo;
        if (count == nullptr)
            return ClimateUnspecifiedError;
        EPWClimate epw(fileName);
        const int n = epw.groundTempCount;
        if (n <= 0)
            return ClimateNoParamInfo;
        if (n > *count) {
            *count = n;
            return ClimateUnspecifiedError;
        }
        if (values == nullptr)
            return ClimateUnspecifiedError;
        *count = n;
        for (int i = 0; i < n; ++i)
            values[i] = epw.groundTemps[static_cast<size_t>(i)].depth;
        return 0;
    });
}

SORVANE_API void getParamInfoDerivated(int type, int* count, int ids[])
{
    try {
        if (Log().On())
            Log().Write("getParamInfo " + FormatInt(type) + " ?\n");
        if (count == nullptr || ids == nullptr)
            return;
        static const int kWta[] = { 15, 16, 17, 18, 19, 20, 21 };
        static const int kTc89[] = { 15, 22, 23, 24, 22, 23, 24 };
        static const int kCen[] = { 25, 26, 22, 23, 24 };
        static const int kAshrae[] = { 27, 28, 29, 30, 31, 32 };
        const int* list = nullptr;
        int n = 0;
        switch (type) {
        case 0:
            list = kWta;
            n = 7;
            break;
        case 1:
            list = kTc89;
            n = 7;
            break;
        case 2:
            list = kCen;
            n = 5;
            break;
        case 3:
            list = kAshrae;
            n = 6;
            break;
        default:
            return;
        }
        *count = n;
        for (int i = 0; i < n; ++i)
            ids[i] = list[i];
    } catch (...) {
    }
}

SORVANE_API int setClimateFile(ClimateId* id, const char* fileName, int nParams, const double* params)
{
    return Guarded([&]() -> int { return setClimateFileImpl(id, fileName, nParams, params); });
}

SORVANE_API int setClimateDerivated(
    ClimateId* id, ClimateId parentId, int type, int nParams, const double* params)
{
    return Guarded([&]() -> int { return setClimateDerivatedImpl(id, parentId, type, nParams, params); });
}

SORVANE_API int startCalcS(ClimateId id, int year, int month, int day, double hour)
{
    return Guarded([&]() -> int {
        if (Log().On())
            Log().Write("startCalcS " + FormatInt(id) + " " + FormatInt(year) + " " + FormatInt(month) + " "
                + FormatInt(day) + " " + FormatFixed(hour) + "\n");
        Climate* c = checkedClimate(id);
        if (c == nullptr)
            return ClimateIndexOutOfBounds;
        return c->startCalc(year, month, day, hour);
    });
}

SORVANE_API int startCalc(int year, int month, int day, double hour)
{
    return Guarded([&]() -> int {
        if (Log().On())
            Log().Write("startCalc " + FormatInt(year) + " " + FormatInt(month) + " " + FormatInt(day) + " "
                + FormatFixed(hour) + "\n");
        int sum = 0;
        for (auto& entry : Registry().Entries())
            if (entry.second)
                sum += entry.second->startCalc(year, month, day, hour);
        return sum;
    });
}

SORVANE_API int getNumberOfTimeStepsS(ClimateId id, int* n)
{
    return Guarded([&]() -> int {
        Climate* c = checkedClimate(id);
        if (c == nullptr)
            return ClimateIndexOutOfBounds;
        if (n == nullptr)
            return ClimateUnspecifiedError;
        *n = c->getNumberOfTimeSteps();
        if (Log().Level() >= 2)
            Log().Write("nextNumberOfTimeStepsS " + FormatInt(id) + " " + FormatInt(*n) + "\n");
        return 0;
    });
}

SORVANE_API int nextTimeStepS(ClimateId id, double dtHours, int flag)
{
    return Guarded([&]() -> int {
        if (Log().Level() >= 2)
            Log().Write(
                "nextTimeStepS " + FormatInt(id) + " " + FormatFixed(dtHours) + " " + FormatInt(flag) + "\n");
        Climate* c = checkedClimate(id);
        if (c == nullptr)
            return ClimateIndexOutOfBounds;
        if (!(dtHours >= 0.0))
            return ClimateInvalidParameter; // a step back in time, or no number
        return c->nextTimeStep(dtHours, flag != 0);
    });
}

SORVANE_API int nextTimeStep(double dtHours, int flag)
{
    return Guarded([&]() -> int {
        if (Log().Level() >= 2)
            Log().Write("nextTimeStep " + FormatFixed(dtHours) + " " + FormatInt(flag) + "\n");
        if (!(dtHours >= 0.0))
            return ClimateInvalidParameter; // a step back in time, or no number
        int sum = 0;
        for (auto& entry : Registry().Entries())
            if (entry.second)
                sum += entry.second->nextTimeStep(dtHours, flag != 0);
        return sum;
    });
}

SORVANE_API int setManualMonth(ClimateId id, int month)
{
    try {
        if (Log().Level() >= 2)
            Log().Write("setManualMonth " + FormatInt(id) + " " + FormatInt(month) + "\n");
        Climate* c = checkedClimate(id);
        if (c == nullptr)
            return ClimateIndexOutOfBounds;
        if (month < 1 || month > 12)
            return ClimateInvalidMonth;
        c->manualMonth = month;
        return 0;
    } catch (...) {
        return ClimateUnspecifiedError;
    }
}

SORVANE_API int getClimateData(ClimateId id, double* pressure, double* temperature, double* relHumidity)
{
    return Guarded([&]() -> int {
        if (Log().Level() >= 2)
            Log().Write("getClimateData " + FormatInt(id) + "\n");
        Climate* c = checkedClimate(id);
        if (c == nullptr)
            return ClimateIndexOutOfBounds;
        if (pressure == nullptr || temperature == nullptr || relHumidity == nullptr)
            return ClimateUnspecifiedError;
        if (!c->hasCurrentValues())
            return ClimateUndefinedValue;
        c->getClimateData(pressure, temperature, relHumidity);
        return 0;
    });
}

SORVANE_API int getClimateDataExt(ClimateId id, int kind, double azimuth, double inclination, double r1,
    double r2, int count, const int* which, double* values)
{
    return ClimateDataQuery(id, count, which, values,
        [&](Climate& c) { c.getClimateDataExt(kind, azimuth, inclination, r1, r2, count, which, values); });
}

SORVANE_API int getClimateDataExt2(ClimateId id, int kind, double azimuth, double inclination, double r1,
    double r2, double convective, double radiative, double windward, double leeward, int count,
    const int* which, double* values)
{
    return ClimateDataQuery(id, count, which, values, [&](Climate& c) {
        CoefficientSwap swap(c, convective, radiative, windward, leeward);
        c.getClimateDataExt(kind, azimuth, inclination, r1, r2, count, which, values);
    });
}

SORVANE_API int getOrientedClimateData(ClimateId id, int kind, double azimuth, double inclination, double r1,
    double r2, double* direct, double* diffuse, double* reflected, double* counterRadiation, double* emission,
    double* reflectedCounterRadiation, double* drivingRain, double* heatTransfer, double* cosIncidence,
    double* windFactor, double* tanSunHeight, double* tanAzimuthDifference)
{
    return Guarded([&]() -> int {
        if (Log().Level() >= 2)
            Log().Write("getOrientedClimateData " + FormatInt(id) + " " + FormatFixed(azimuth) + " "
                + FormatFixed(inclination) + " " + FormatFixed(r1) + " " + FormatFixed(r2) + "\n");
        Climate* c = checkedClimate(id);
        if (c == nullptr)
            return ClimateIndexOutOfBounds;
        double* outs[] = { direct, diffuse, reflected, counterRadiation, emission, reflectedCounterRadiation,
            drivingRain, heatTransfer, cosIncidence, windFactor, tanSunHeight, tanAzimuthDifference };
        for (double* o : outs)
            if (o == nullptr)
                return ClimateUnspecifiedError;
        if (!c->hasCurrentValues())
            return ClimateUndefinedValue;
        WriteLoads(c->getOrientedLoads(kind, azimuth, inclination, r1, r2), outs);
        return 0;
    });
}

SORVANE_API int getOrientedClimateData2(ClimateId id, int kind, double azimuth, double inclination, double r1,
    double r2, double convective, double radiative, double windward, double leeward, double* direct,
    double* diffuse, double* reflected, double* counterRadiation, double* emission,
    double* reflectedCounterRadiation, double* drivingRain, double* heatTransfer, double* cosIncidence,
    double* windFactor, double* tanSunHeight, double* tanAzimuthDifference)
{
    return Guarded([&]() -> int {
        if (Log().Level() >= 2)
            Log().Write("getOrientedClimateDataExt " + FormatInt(id) + " " + FormatFixed(azimuth) + " "
                + FormatFixed(inclination) + " " + FormatFixed(r1) + " " + FormatFixed(r2) + " "
                + FormatFixed(convective) + " " + FormatFixed(radiative) + " " + FormatFixed(windward) + " "
                + FormatFixed(leeward) + "\n");
        Climate* c = checkedClimate(id);
        if (c == nullptr)
            return ClimateIndexOutOfBounds;
        double* outs[] = { direct, diffuse, reflected, counterRadiation, emission, reflectedCounterRadiation,
            drivingRain, heatTransfer, cosIncidence, windFactor, tanSunHeight, tanAzimuthDifference };
        for (double* o : outs)
            if (o == nullptr)
                return ClimateUnspecifiedError;
        if (!c->hasCurrentValues())
            return ClimateUndefinedValue;
        CoefficientSwap swap(*c, convective, radiative, windward, leeward);
        WriteLoads(c->getOrientedLoads(kind, azimuth, inclination, r1, r2), outs);
        return 0;
    });
}

SORVANE_API int getValue(ClimateId id, int which, double* value)
{
    return Guarded([&]() -> int {
        if (Log().Level() >= 2)
            Log().Write("getValue id=" + FormatInt(id) + " which=" + FormatInt(which) + "\n");
        Climate* c = checkedClimate(id);
        if (c == nullptr)
            return ClimateIndexOutOfBounds;
        if (value == nullptr)
            return ClimateUnspecifiedError;
        if (!c->hasCurrentValues() && needsCurrentValues(which))
            return ClimateUndefinedValue;
        return c->getValue(which, value) ? ClimateOk : ClimateUndefinedValue;
    });
}

SORVANE_API int getValueExt(ClimateId id, const int* which, double* values, int count)
{
    return Guarded([&]() -> int {
        if (Log().Level() >= 2)
            Log().Write("getValueExt id=" + FormatInt(id) + " count=" + FormatInt(count) + "\n");
        Climate* c = checkedClimate(id);
        if (c == nullptr)
            return ClimateIndexOutOfBounds;
        if (count > 0 && (which == nullptr || values == nullptr))
            return ClimateUnspecifiedError;
        for (int i = 0; i < count; ++i)
            if ((!c->hasCurrentValues() && needsCurrentValues(which[i]))
                || !c->getValue(which[i], &values[i]))
                return ClimateUndefinedValue;
        if (Log().Level() >= 3) {
            std::string text;
            for (int i = 0; i < count; ++i)
                text += "which=" + FormatInt(which[i]) + " value=" + FormatFixed(values[i]) + "\t";
            Log().Write(text + "\n");
        }
        return 0;
    });
}

SORVANE_API int getSunAngles(ClimateId id, double* height, double* azimuth)
{
    return Guarded([&]() -> int {
        if (Log().Level() >= 2)
            Log().Write("getSunAngles id=" + FormatInt(id) + "\n");
        Climate* c = checkedClimate(id);
        if (c == nullptr)
            return ClimateIndexOutOfBounds;
        if (height == nullptr || azimuth == nullptr)
            return ClimateUnspecifiedError;
        if (!c->hasCurrentValues())
            return ClimateUndefinedValue;
        if (!c->getValue(ValueSunHeight, height) || !c->getValue(ValueSunAzimuth, azimuth))
            return ClimateUndefinedValue;
        if (Log().Level() >= 3)
            Log().Write("getSunAngles id=" + FormatInt(id) + " height=" + FormatFixed(*height)
                + " azimut=" + FormatFixed(*azimuth) + "\n");
        return 0;
    });
}

SORVANE_API const char* getStationNameJ(ClimateId id)
{
    try {
        if (Log().On())
            Log().Write("get Longitude and Latitude of " + FormatInt(id) + "\n");
        Climate* c = checkedClimate(id);
        if (c == nullptr)
            return kIdNotValid;
        // A climate that already holds its rows keeps them: reading the file again would put a
        // running climate back on its first row.
        if (c->getNumberOfTimeSteps() <= 0)
            (void)c->readFile();
        if (!c->stationName)
            return "NOT SET";
        return c->stationName->c_str();
    } catch (...) {
        return "NOT SET";
    }
}

SORVANE_API const char* getFileNameJ(ClimateId id)
{
    try {
        if (Log().On())
            Log().Write("getFileName " + FormatInt(id) + "\n");
        Climate* c = checkedClimate(id);
        if (c == nullptr)
            return kIdNotValid;
        return c->getFileName().c_str();
    } catch (...) {
        return kIdNotValid;
    }
}

SORVANE_API int getLongitudeLatitude(ClimateId id, double* longitude, double* latitude)
{
    return Guarded([&]() -> int {
        if (Log().On())
            Log().Write("getLongitudeLatitude " + FormatInt(id) + "\n");
        Climate* c = checkedClimate(id);
        if (c == nullptr)
            return ClimateIndexOutOfBounds;
        if (longitude == nullptr || latitude == nullptr)
            return ClimateUnspecifiedError;
        // As for the station name: a climate that holds its rows is not read again.
        const int result = c->getNumberOfTimeSteps() > 0 ? 0 : c->readFile();
        *latitude = c->getLatitude();
        *longitude = c->getLongitude();
        return result;
    });
}

SORVANE_API int getFaultyLineNumber(ClimateId id)
{
    try {
        Climate* c = checkedClimate(id);
        if (c == nullptr)
            return ClimateIndexOutOfBounds;
        return c->faultyLine;
    } catch (...) {
        return ClimateUnspecifiedError;
    }
}

SORVANE_API int finalizeClimateS(ClimateId id)
{
    try {
        if (Log().Level() >= 3)
            Log().Write("finalizeClimate1 " + FormatInt(id) + "\n");
        if (Log().On())
            Log().Write("deleteClimate1 " + FormatInt(id)
                + "; \tnumber of climates=" + FormatInt(static_cast<int64_t>(Registry().Count())) + "\n");
        if (Registry().Erase(id) && Log().On())
            Log().Write("deleteClimate2 " + FormatInt(id)
                + "; \tnumber of climates=" + FormatInt(static_cast<int64_t>(Registry().Count())) + "\n");
        if (Log().Level() >= 3)
            Log().Write("finalizeClimate2 " + FormatInt(id) + "\n");
    } catch (...) {
    }
    return 0;
}

SORVANE_API int finalizeClimate(void)
{
    try {
        if (Log().On())
            Log().Write("finalizeClimate\n");
        Registry().Clear();
    } catch (...) {
    }
    return 0;
}

SORVANE_API const char* decodeError(int code)
{
    return ClimateErrorText(code);
}

SORVANE_API void average(const double* in, double* out, int n, int m)
{
    if (in == nullptr || out == nullptr || m < 1 || n < m)
        return;
    // Centred running mean over the cycle: out[k] = mean of in[(k - h + j) mod n], j = 0..m-1,
    // computed by sliding one sum.
    const int h = m / 2;
    auto at = [&](int64_t k) { return in[((k % n) + n) % n]; };
    double sum = 0.0;
    for (int j = 0; j < m; ++j)
        sum += at(int64_t(j) - h);
    out[0] = sum / m;
    for (int k = 1; k < n; ++k) {
        sum -= at(int64_t(k) - 1 - h);
        sum += at(int64_t(k) - h + m - 1);
        out[k] = sum / m;
    }
}

SORVANE_API double getMGR(int userDefined, int bedrooms, int jettedTub, double userRate)
{
    if (userDefined != 0)
        return userRate;
    double rate = 0.0;
    switch (bedrooms) {
    case 1:
        rate = 8.06386435555555e-05;
        break;
    case 2:
        rate = 0.000104578240861111;
        break;
    case 3:
        rate = 0.000115918050111111;
        break;
    case 4:
        rate = 0.000125997880555555;
        break;
    default:
        if (bedrooms > 4)
            rate = 0.000125997880555555 + (bedrooms - 4) * 1.25997880555555e-05;
        else
            rate = userRate;
    }
    if (jettedTub != 0)
        rate += 1.51197456666667e-05;
    return rate;
}

SORVANE_API double getHL(double rate, int constructionType, double airChangeRate, double volume)
{
    // Vapour-pressure excess = rate * 136000 / f / volume * 3600 with the air change rate f [1/h].
    const double f = constructionType == 1 ? 0.2 : (constructionType == 2 ? 0.1 : airChangeRate);
    return rate * 136000.0 / f / volume * 3600.0;
}

SORVANE_API int DateToVJD(int day, int month, int year, double hour, int flag, double* vjd)
{
    if (vjd == nullptr)
        return ClimateUnspecifiedError;
    int64_t seconds = -1;
    const int code = dateToSeconds(day, month, year, hour, flag != 0, &seconds);
    *vjd = static_cast<double>(seconds) / 86400.0;
    return code;
}

SORVANE_API int VJDToDate(double vjd, int flag, int* day, int* month, int* year, double* hour)
{
    // Every output is needed, as for every other export: a null one writes none of them.
    if (day == nullptr || month == nullptr || year == nullptr || hour == nullptr)
        return ClimateUnspecifiedError;
    int d = -1, m = -1, y = -1;
    double h = -1.0;
    int code = 111;
    // Day numbers beyond the calendar's range (or not a number) are no date; converting them to
    // 64-bit seconds would overflow.
    if (std::isfinite(vjd) && std::fabs(vjd) < 1e12) {
        const auto seconds = static_cast<int64_t>(vjd * 86400.0);
        code = secondsToDate(seconds, flag != 0, &d, &m, &y, &h);
    }
    *day = d;
    *month = m;
    *year = y;
    *hour = h;
    return code;
}

SORVANE_API double printCDate(double dateTime, int32_t seconds)
{
    try {
        // Diagnostic report: written to the debug log (the library never writes to standard output).
        DebugLog& log = Log();
        const std::time_t given = seconds;
        int converted = 0;
        const bool convertible = dateTimeToCTime(dateTime, &converted);
        const std::time_t convertedT = converted;
        const std::time_t now = std::time(nullptr);
        const double nowDateTime = cTimeToDateTime(static_cast<int>(now));
        std::tm local {}, utc {};
        localtime_r(&now, &local);
        gmtime_r(&now, &utc);
        std::tm utcCopy = utc;
        const std::time_t back = std::mktime(&utcCopy);
        log.Write("dateTime " + FormatExp(dateTime) + "\n");
        log.Write("seconds " + FormatInt(seconds) + " " + ctimeText(given) + "\n");
        log.Write("dateTimeToCTime "
            + (convertible ? FormatInt(converted) + " " + ctimeText(convertedT)
                           : std::string("no calendar time"))
            + "\n");
        log.Write("time " + FormatInt(static_cast<int64_t>(now)) + " " + ctimeText(now) + "\n");
        log.Write("cTimeToDateTime " + FormatExp(nowDateTime) + "\n");
        log.Write("localtime " + tmText(local) + "\n");
        log.Write("gmtime " + tmText(utc) + "\n");
        log.Write("mktime(gmtime) " + FormatInt(static_cast<int64_t>(back)) + "\n");
        return nowDateTime;
    } catch (...) {
        return 0.0;
    }
}

} // extern "C"

SORVANE_API int getParamNumber(char* fileName)
{
    try {
        int count = 0;
        int ids[36];
        paramInfo(fileName, &count, ids);
        return count;
    } catch (...) {
        return 6;
    }
}

SORVANE_API double printCDate1(double dateTime)
{
    try {
        DebugLog& log = Log();
        int seconds = 0;
        if (dateTimeToCTime(dateTime, &seconds)) {
            const std::time_t converted = seconds;
            std::tm local {}, utc {};
            localtime_r(&converted, &local);
            gmtime_r(&converted, &utc);
            std::tm utcCopy = utc;
            const std::time_t back = std::mktime(&utcCopy);
            log.Write("local " + tmText(local) + "\n");
            log.Write("ctime " + ctimeText(converted) + "\n");
            log.Write("utc " + tmText(utc) + "\n");
            log.Write("ctime(mktime(utc)) " + ctimeText(back) + "\n");
        } else {
            log.Write("local no calendar time\n");
        }
        const std::time_t now = std::time(nullptr);
        std::tm nowLocal {};
        localtime_r(&now, &nowLocal);
        std::tm nowCopy = nowLocal;
        const std::time_t nowBack = std::mktime(&nowCopy);
        log.Write("now " + tmText(nowLocal) + " given " + FormatExp(dateTime) + "\n");
        log.Write("ctime(mktime(now)) " + ctimeText(nowBack) + "\n");
        return cTimeToDateTime(static_cast<int>(nowBack));
    } catch (...) {
        return 0.0;
    }
}
