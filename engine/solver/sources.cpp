// SPDX-License-Identifier: MIT
// Run-time heat, moisture and air-change sources: course files, distributions, limits and user libraries.
#include "sources.h"

#include "FileBounds.h"
#include "RegularFileText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <dlfcn.h>
#include <filesystem>
#include <random>
#include <sstream>

// Expects theta in °C and returns kg/m³; 461.51 is the gas constant of water vapour in J/(kgK).
double SaturationVapourDensity(double theta)
{
    // ρ_sat = p_sat / (f R_v T) with the enhancement factor f of moist air.
    double f;
    // The two fits meet at 0 °C: a = 1 here and a = 5 below both give f = 0.9995, so the density
    // does not jump at freezing.
    if (theta >= 0.0) {
        const double a = 0.1 * theta + 1.0;
        f = 1.0 - (a * a + 4.0) * 1e-4;
    } else {
        const double a = 0.1 * (theta + 60.0) - 1.0;
        f = 1.0 - a * a * 2e-5;
    }
    return SaturationPressure(theta) / (f * 461.51 * (theta + 273.15));
}

namespace sources {

namespace {

    int RandomIdentifier()
    {
        // Seeded once per process and shared by all sources. The draw covers 256 to 1279 inclusive
        // and is not checked against earlier draws, so identifiers can repeat.
        static std::mt19937 generator { std::random_device {}() };
        return std::uniform_int_distribution<int>(256, 1279)(generator);
    }

    bool IsLibraryFile(const std::string& fileName)
    {
        // Windows libraries are named ".dll"; on this platform a shared object carries ".so".
        std::string ext = std::filesystem::path(fileName).extension().string();
        // The lambda takes an unsigned char because std::tolower is undefined for negative values,
        // which a plain char holding a non-ASCII byte could have.
        std::transform(
            ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return ext == ".so" || ext == ".dll";
    }

} // namespace

// Clamps the last element to at least the first, so the inclusive range holds one element or more
// and the count in InitLinSource stays positive. A library that is missing or fails to load leaves
// m_library null and does not stop construction.
TSource::TSource(TSourceMaster& master, TSourceDate& record)
    : m_master(master)
    , m_identifier(RandomIdentifier())
    , m_first(record.firstElement)
    , m_last(std::max(record.lastElement, record.firstElement))
    , m_layerSourceId(record.layerSourceId)
    , m_name(record.name)
{
    // A record of kind 2 creates two sources; the moisture source is built second, so the record
    // ends up pointing at that one.
    record.runTimeSource = this;
    if (record.fileName.empty() || !IsLibraryFile(record.fileName))
        return;
    const std::string path = master.LocateFile(record.fileName);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return;
    // RTLD_NOW resolves the library's function references here, so an unresolved one is reported
    // as a load failure and not at a later call. RTLD_LOCAL keeps its symbols out of the lookup of
    // libraries loaded afterwards.
    m_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_library) {
        // dlerror clears its message when read, so the text is fetched once and kept.
        const char* err = dlerror();
        master.Messages().push_back("source '" + m_name + "': library '" + path
            + "' cannot be loaded: " + (err ? err : "unknown error"));
        return;
    }
    static const char* const names[4] = { "onSetSource", "getSource", "onStep", "onUpdateBoundary" };
    for (int k = 0; k < 4; ++k) {
        // Drops any older error, so that a message read after dlsym belongs to this lookup.
        dlerror();
        m_entryPoints[k] = dlsym(m_library, names[k]);
        // Only getSource is reported when absent; the other three entry points just stay null.
        if (k == 1 && !m_entryPoints[k]) {
            const char* err = dlerror();
            master.Messages().push_back("source '" + m_name + "': library '" + path
                + "' has no entry point getSource: " + (err ? err : "not found"));
        }
    }
}

TSource::~TSource()
{
    if (m_library)
        dlclose(m_library);
}

// Fixes the source's kind, element range and weights, and sizes its entry. It must run after the
// source has been placed in the master's list and after the master has filled cellWidth and
// elementPosition, which is why the constructor does not do this work.
void TSource::InitLinSource(TLinSource& entry)
{
    auto& list = m_master.MoistureList();
    // The kind is found by looking for this object in the moisture list. A TAirChangeRate object
    // is built the same way for both lists, and only this membership tells the two apart.
    m_isMoisture = std::any_of(list.begin(), list.end(), [this](const auto& s) { return s.get() == this; });
    entry.firstElement = m_first;
    entry.lastElement = m_last;
    const std::size_t count = std::size_t(m_last - m_first + 1);
    entry.values.assign(count, 0.0);
    entry.requested.assign(count, 0.0);
    entry.total = 0.0;
    entry.name = m_name;
    entry.layerSourceId = m_layerSourceId;

    const auto& w = m_master.cellWidth;
    const auto& c = m_master.elementPosition;
    // Indices outside the grid read as 0, so a range that runs past the last node adds no width
    // there.
    auto at = [](const std::vector<double>& v, int i) {
        return i >= 0 && std::size_t(i) < v.size() ? v[std::size_t(i)] : 0.0;
    };
    m_width = at(c, m_last) - at(c, m_first - 1);
    m_weights.assign(count, 0.0);
    // A range of zero width (a definition outside the grid) distributes nothing rather than dividing by 0.
    if (m_width > 0.0)
        for (std::size_t k = 0; k < count; ++k)
            m_weights[k] = at(w, m_first + int(k)) / m_width;
}

// Books the surplus left by the last calculation of the previous step and keeps the former total,
// so that the step can be taken back. Booking here and not in Compute means that repeated
// iterations of one step replace the surplus and do not add it up.
void TSource::SetBoundary(double, double)
{
    m_recompute = true;
    if (m_isMoisture) {
        m_clippedAtStepStart = m_clippedTotal;
        m_clippedTotal += m_surplus;
    }
}

// Unlimited case: values and requested are the same. The total is summed from the shares actually
// set, so a range without width reports 0 and not the strength.
void TSource::Distribute(TLinSource& entry, double strength)
{
    entry.total = 0.0;
    for (std::size_t k = 0; k < entry.values.size(); ++k) {
        entry.values[k] = entry.requested[k] = m_weights[k] * strength;
        entry.total += entry.values[k];
    }
}

// Keeps moisture within the limit in three stages: the plain distribution if every element can
// take its share, otherwise a spread by free capacity, and if even that is too small, a fill to
// the limit with the rest as surplus. Each branch sets m_surplus, so no value from an earlier call
// remains.
void TSource::DistributeLimited(
    TLinSource& entry, double limit, double strength, const std::vector<double>& w)
{
    const double dt = m_master.stepLength;
    const auto& cw = m_master.cellWidth;
    const std::size_t count = entry.values.size();
    auto room = [&](std::size_t k) { // free capacity of node k up to the limit [kg/m²]
        const std::size_t node = std::size_t(m_first) + k;
        // An element already above the limit has zero room and not negative room, which would
        // reduce the capacity of the others.
        const double m = std::max(limit - (node < w.size() ? w[node] : 0.0), 0.0);
        return m * (node < cw.size() ? cw[node] : 0.0);
    };
    bool fits = true;
    for (std::size_t k = 0; k < count; ++k) {
        // Records the share before any limiting, so requested still shows the demand when values
        // is cut.
        entry.requested[k] = strength * m_weights[k];
        // One element without enough room is enough to drop the plain distribution for the whole
        // range. The comparison is strict: a share that would exactly fill an element also counts
        // as not fitting.
        if (!(strength * m_weights[k] * dt < room(k)))
            fits = false;
    }
    if (fits) {
        Distribute(entry, strength);
        m_surplus = 0.0;
        return;
    }
    double capacity = 0.0;
    for (std::size_t k = 0; k < count; ++k)
        capacity += room(k);
    entry.total = 0.0;
    // With rooms of 3 and 0.5 kg/m², a strength of 5 and a dt of 1 s, the elements take 3 and 0.5
    // and the surplus is 1.5 kg/m².
    if (strength * dt >= capacity) {
        // Every element is filled to the limit; the rest of the step's amount is surplus.
        for (std::size_t k = 0; k < count; ++k) {
            // The room is an amount and the entry a rate, hence the division; a step of zero
            // length sets 0.
            entry.values[k] = dt > 0.0 ? room(k) / dt : 0.0;
            entry.total += entry.values[k];
        }
        m_surplus = (strength - entry.total) * dt;
    } else {
        // Spread in proportion to the free capacity; capacity > 0 here since strength·dt < capacity.
        for (std::size_t k = 0; k < count; ++k) {
            // With rooms of 3 and 0.5, a strength of 2 and a dt of 1 s, the elements get 1.714 and
            // 0.286. The full strength is placed, and no share exceeds its room because
            // strength·dt is below the capacity.
            entry.values[k] = strength * room(k) / capacity;
            entry.total += entry.values[k];
        }
        m_surplus = 0.0;
    }
}

// Averages over the source's elements with their weights. The vapour density is formed per node
// before averaging, because saturation density is not linear in temperature and the density at the
// mean temperature would differ.
void TSource::MeanElementState(
    const std::vector<double>& t, const std::vector<double>& phi, double& meanT, double& meanRho) const
{
    meanT = 0.0;
    meanRho = 0.0;
    for (std::size_t k = 0; k < m_weights.size(); ++k) {
        const std::size_t node = std::size_t(m_first) + k;
        if (node >= t.size() || node >= phi.size())
            break;
        meanT += m_weights[k] * t[node];
        meanRho += m_weights[k] * SaturationVapourDensity(t[node]) * phi[node];
    }
}

// ---------------------------------------------------------------------------------------------------------

std::vector<std::pair<double, double>> TFileSource::ParseCourse(const std::string& text, double factor)
{
    // Reads one "time value" pair per line, with the time in hours. Lines that do not fit, such as
    // headings, blank lines or lines with a third number, are skipped without a message, so a
    // course can come out shorter than its file or empty.
    std::vector<std::pair<double, double>> course;
    // Low enough that the first entry may have a negative time.
    double previous = -2147483647.0;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Makes blanks the only separator and removes the carriage return that files with CRLF
        // line ends leave behind.
        for (char& ch : line)
            if (ch == '\t' || ch == '\r')
                ch = ' ';
        double numbers[3];
        int count = 0;
        bool bad = false;
        std::size_t pos = 0;
        while (pos < line.size()) {
            while (pos < line.size() && line[pos] == ' ')
                ++pos;
            if (pos >= line.size())
                break;
            std::size_t end = line.find(' ', pos);
            if (end == std::string::npos)
                end = line.size();
            double v = 0.0;
            const char* first = line.data() + pos;
            const char* last = line.data() + end;
            // std::from_chars does not accept a leading plus sign.
            if (*first == '+')
                ++first;
            auto [ptr, ec] = std::from_chars(first, last, v);
            // Requiring the whole token to be consumed rejects "1,5", where parsing stops at the
            // comma. The count test comes before the store, so a third number discards the line.
            if (ec != std::errc() || ptr != last || count >= 2) {
                bad = true;
                break;
            }
            numbers[count++] = v;
            pos = end;
        }
        if (bad || count != 2)
            continue;
        const double time = numbers[0];
        const double value = numbers[1];
        // Times are in hours, so entries must follow the last accepted one by at least a second:
        // after 1.0, 1.0002 (0.72 s later) is dropped and 1.0003 is kept. The negated comparison
        // also drops a time that is not a number.
        if (!(time >= previous + 1.0 / 3600.0) || time > 2147483647.0 || std::fabs(value) > 2147483647.0)
            continue;
        course.emplace_back(time, value * factor);
        previous = time;
    }
    return course;
}

TFileSource::TFileSource(TSourceMaster& master, TSourceDate& record)
    : TSource(master, record)
    , m_fileName(record.fileName)
    , m_IP(record.IP)
    , m_limit(record.limit)
{
    // A loaded library is binary, so its file is not read as a course.
    if (m_fileName.empty() || m_library)
        return;
    std::string text;
    if (!ReadRegularFileText(master.LocateFile(m_fileName), kMaxPointTableBytes, text))
        return; // a missing file, or one that is no regular file, gives an empty course
    const bool moisture = record.kind == 1;
    const double factor = m_IP ? (moisture ? 0.00135623 : 3.154591) : 1.0;
    m_course = ParseCourse(text, factor);
    // The last time is the length after which the course repeats. A course that ends at or before
    // 0 gets period 0, for which CurrentValue returns 0.
    m_period = m_course.empty() ? 0.0 : std::max(m_course.back().first, 0.0);
}

// Each value holds for the interval that ends at its time. accumulatedTime already includes the
// current step, so the value is the one at the step's end.
double TFileSource::CurrentValue() const
{
    if (m_course.empty() || m_period == 0.0)
        return 0.0;
    double t = m_master.accumulatedTime / 3600.0;
    // Wraps the time into the course: with entries at 1, 2 and 3 h, 4.5 h becomes 1.5 h and picks
    // the entry at 2 h. The small addend keeps exactly 3 h at 3 h; without it the time would wrap
    // to 0 and pick the first entry.
    t = t - std::trunc(t / (m_period + 1e-8)) * m_period;
    for (const auto& [time, value] : m_course)
        if (time >= t)
            return value;
    // Catches a wrapped time that rounding has left slightly above the last entry.
    return m_course.back().second;
}

void TFileSource::Compute(
    const std::vector<double>&, const std::vector<double>& w, const std::vector<double>&, TLinSource& entry)
{
    // Calculates once per step, since SetBoundary sets the flag. Later iterations keep the entry
    // as it is, including a limited distribution based on the water contents of the first call.
    if (!m_recompute)
        return;
    const double value = CurrentValue();
    if (m_isMoisture && m_limit > 0.0)
        DistributeLimited(entry, m_limit, value, w);
    else
        Distribute(entry, value);
    m_recompute = false;
}

TAirChangeRate::TAirChangeRate(TSourceMaster& master, TSourceDate& record)
    : TFileSource(master, record)
    , m_rate(record.airChangeRate)
    , m_courseDriven(record.transient == 1)
    , m_origin(record.airChangeOrigin)
{
}

void TAirChangeRate::Compute(const std::vector<double>& t, const std::vector<double>&,
    const std::vector<double>& phi, TLinSource& entry)
{
    // There is no m_recompute test here: the flux depends on the temperatures and humidities of
    // the current iteration and must follow each call.
    const double rate = (m_courseDriven ? CurrentValue() : m_rate) / 3600.0; // [1/s]
    // Origin 0 takes exterior air; every other value takes interior air.
    const double tAir = m_origin == 0 ? m_master.exteriorTemperature : m_master.interiorTemperature;
    const double phiAir = m_origin == 0 ? m_master.exteriorHumidity : m_master.interiorHumidity;
    double meanT = 0.0, meanRho = 0.0;
    MeanElementState(t, phi, meanT, meanRho);
    double flux;
    // Positive when the air holds more vapour than the elements, so drier air removes moisture
    // through a negative source.
    if (m_isMoisture) {
        // g = n d (ρ_v,air - ρ_v,mean) [kg/(m²s)]
        flux = rate * m_width * (SaturationVapourDensity(tAir) * phiAir - meanRho);
    } else {
        // q = ρ_air n d c_p,air (θ_air - θ_mean) [W/m²], ρ_air = p / (R_air T)
        const double rhoAir = m_master.exteriorPressure / 286.6896551724138 / (tAir + 273.15);
        flux = rhoAir * rate * m_width * 1003.4137931034483 * (tAir - meanT);
    }
    Distribute(entry, flux);
}

TFractionOfBC::TFractionOfBC(TSourceMaster& master, TSourceDate& record)
    : TSource(master, record)
    , m_fraction(record.fraction)
    , m_limit(record.limit)
{
}

void TFractionOfBC::SetBoundary(double shortWaveSum, double drivingRain)
{
    // The base call marks the entry for recalculation and books the previous surplus; without it
    // Compute would keep the old strength. The choice below relies on m_isMoisture, so
    // InitLinSource must have run first.
    TSource::SetBoundary(shortWaveSum, drivingRain);
    // Rain [kg/(m²h)] becomes kg/(m²s); radiation stays W/m².
    m_strength = m_isMoisture ? m_fraction * drivingRain / 3600.0 : m_fraction * shortWaveSum;
}

void TFractionOfBC::Compute(
    const std::vector<double>&, const std::vector<double>& w, const std::vector<double>&, TLinSource& entry)
{
    if (!m_recompute)
        return;
    if (m_isMoisture && m_limit > 0.0)
        DistributeLimited(entry, m_limit, m_strength, w);
    else
        Distribute(entry, m_strength);
    m_recompute = false;
}

// Gathers the constant factors once: a q50 of 2.7 gives a rate factor of 1e-6, and a stack height
// of 5 gives a stack factor of 31.88, which at 20 °C inside and 0 °C outside makes about 2.2 Pa.
TInfiltrationQOR::TInfiltrationQOR(TSourceMaster& master, TSourceDate& record)
    : TSource(master, record)
    , m_limit(record.limit)
    , m_rateFactor(record.q50 / 15.0 / 50.0 / 3600.0)
    , m_stackFactor(record.stackHeight * 12.753 / 2.0)
    , m_overpressure(record.overpressure)
{
}

// Evaluated at every call without m_recompute, because the flux depends on the current element
// temperatures.
void TInfiltrationQOR::Compute(
    const std::vector<double>& t, const std::vector<double>& w, const std::vector<double>&, TLinSource& entry)
{
    const double ti = m_master.interiorTemperature;
    const double te = m_master.exteriorTemperature;
    // Stack effect of the warm interior air column plus a constant overpressure [Pa].
    const double dp = (ti - te) * m_stackFactor / (ti + 273.15) + m_overpressure;
    double flux = 0.0;
    // Only a positive pressure drives interior air into the construction; otherwise the flux stays
    // 0.
    if (dp > 0.0) {
        // The coldest element of the range sets the saturation density that the interior vapour
        // must exceed before anything condenses.
        double tMin = 1e10;
        for (int k = m_first; k <= m_last && std::size_t(k) < t.size(); ++k)
            tMin = std::min(tMin, t[std::size_t(k)]);
        const double rhoI = SaturationVapourDensity(ti) * m_master.interiorHumidity;
        const double rhoSat = SaturationVapourDensity(tMin);
        if (rhoI > rhoSat)
            flux = dp * m_rateFactor * (rhoI - rhoSat);
    }
    // A zero flux goes through here as well, which resets m_surplus so that SetBoundary does not
    // book an old surplus again.
    if (m_limit > 0.0)
        DistributeLimited(entry, m_limit, flux, w);
    else
        Distribute(entry, flux);
}

namespace {
    constexpr int kMonthHours[12] = { 744, 672, 744, 720, 744, 720, 744, 744, 720, 744, 720, 744 };
}

TMoistureLoad::TMoistureLoad(TSourceMaster& master, TSourceDate& record)
    : TSource(master, record)
    , m_limit(record.limit)
    , m_mask(record.monthMask)
{
    // Spreads the load over the hours of the active months only. With January and February marked,
    // that is 1416 h, so a load of 5097.6 gives 5.0976 / 5097600 = 1e-6. Months beyond the end of
    // a short mask count as inactive, and a mask with no active month gives 0 and avoids the
    // division.
    double hours = 0.0;
    for (int k = 0; k < 12; ++k)
        if (std::size_t(k) < m_mask.size() && m_mask[std::size_t(k)] == 'T')
            hours += kMonthHours[k];
    m_strength = hours > 0.0 ? record.moistureLoad * 0.001 / (hours * 3600.0) : 0.0;
}

double TMoistureLoad::CurrentValue() const
{
    // The month is chosen by the step's start: accumulatedTime already contains the step, so its
    // length is taken off again.
    const double at = (m_master.accumulatedTime - m_master.stepLength + m_master.startOffset) / 3600.0;
    long long h = std::llround(at) % 8760;
    // The remainder keeps the sign of a negative time, so it is shifted into 0..8759.
    if (h < 0)
        h += 8760;
    int month = 11;
    int end = 0;
    for (int k = 0; k < 12; ++k) {
        end += kMonthHours[k];
        // Hour 743 is still January and hour 744 already February. The month hours add up to 8760,
        // so the loop finds a month for every h.
        if (end > h) {
            month = k;
            break;
        }
    }
    return std::size_t(month) < m_mask.size() && m_mask[std::size_t(month)] == 'T' ? m_strength : 0.0;
}

void TMoistureLoad::Compute(
    const std::vector<double>&, const std::vector<double>& w, const std::vector<double>&, TLinSource& entry)
{
    // The month and the water contents are taken at the first call of a step and kept for its
    // later iterations.
    if (!m_recompute)
        return;
    const double value = CurrentValue();
    if (m_limit > 0.0)
        DistributeLimited(entry, m_limit, value, w);
    else
        Distribute(entry, value);
    m_recompute = false;
}

} // namespace sources

// ---------------------------------------------------------------------------------------------------------

void TSourceFactory::CreateSources(TSourceMaster& master, TSourceData& data)
{
    auto& heat = master.HeatList();
    auto& moisture = master.MoistureList();
    // Destroys the sources of an earlier Prepare, which also closes their libraries. Records of
    // unknown kind or type add nothing, so a position in these lists need not match the position
    // of its record.
    heat.clear();
    moisture.clear();
    for (TSourceDate& d : data) {
        switch (d.kind) {
        case 0:
            if (d.type != 0)
                heat.push_back(std::make_unique<sources::TFractionOfBC>(master, d));
            else
                heat.push_back(std::make_unique<sources::TFileSource>(master, d));
            break;
        case 1:
            switch (d.type) {
            case 0:
                moisture.push_back(std::make_unique<sources::TFileSource>(master, d));
                break;
            case 1:
                moisture.push_back(std::make_unique<sources::TFractionOfBC>(master, d));
                break;
            case 2:
                moisture.push_back(std::make_unique<sources::TInfiltrationQOR>(master, d));
                break;
            case 3:
                moisture.push_back(std::make_unique<sources::TMoistureLoad>(master, d));
                break;
            default:
                break;
            }
            break;
        case 2:
            // Air change carries both heat and vapour, so one record yields a source in each list.
            heat.push_back(std::make_unique<sources::TAirChangeRate>(master, d));
            moisture.push_back(std::make_unique<sources::TAirChangeRate>(master, d));
            break;
        default:
            break;
        }
    }
}

TSourceMaster::TSourceMaster() = default;
TSourceMaster::~TSourceMaster() = default;

// Tries the name as given, then the bare file name beside the project file: "/data/a.txt" with the
// project "/work/p.x" is looked for as "/work/a.txt". If neither exists, the name comes back
// unchanged and the caller meets the missing file. The error_code overloads keep file system
// errors from throwing.
std::string TSourceMaster::LocateFile(const std::string& fileName) const
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(fileName, ec))
        return fileName;
    if (!m_projectFile.empty()) {
        const fs::path candidate = fs::path(m_projectFile).parent_path() / fs::path(fileName).filename();
        if (fs::exists(candidate, ec))
            return candidate.string();
    }
    return fileName;
}

// The order matters: the project path and the cleared message list must be in place before the
// sources are built, since their constructors call LocateFile and add messages, and the grid
// arrays before InitLinSource reads them.
void TSourceMaster::Prepare(const std::string& projectFile, const std::vector<double>& x,
    TLinSources& moistureSources, TLinSources& heatSources, int n, double startOffsetS, TSourceData& data)
{
    totalMoistureSource = innerMoistureSource = totalClippedMoistureSource = 0.0;
    accumulatedTime = savedTime = 0.0;
    startOffset = startOffsetS;
    m_projectFile = projectFile;
    m_messages.clear();

    auto xs = [&](int i) { return i >= 0 && std::size_t(i) < x.size() ? x[std::size_t(i)] : 0.0; };
    cellWidth.assign(std::size_t(n + 2), 0.0);
    // Coordinates 0, 0.02, 0.04 and 0.06 with n = 3 give widths 0.01, 0.02 and 0.01 for nodes 2 to
    // 4, once the two end cells are halved below.
    for (int i = 2; i <= n + 1; ++i)
        cellWidth[std::size_t(i)] = xs(i - 1) - xs(i - 2);
    // With n = 0 the array has no index 2. With n = 1 the first and last cell are the same and
    // must be halved only once.
    if (n >= 1) {
        cellWidth[2] *= 0.5;
        if (n + 1 != 2)
            cellWidth[std::size_t(n + 1)] *= 0.5;
    }
    elementPosition.assign(std::size_t(n + 2), 0.0);
    for (int i = 0; i <= n; ++i)
        elementPosition[std::size_t(i + 1)] = xs(i);
    elementPosition[0] = elementPosition[1] = 0.0;
    elementPosition[std::size_t(n + 1)]
        = (elementPosition[std::size_t(n + 1)] + elementPosition[std::size_t(n)]) / 2.0;

    // Both lists are complete before the first InitLinSource, which searches the moisture list.
    // From here on, entry k belongs to source k.
    TSourceFactory::CreateSources(*this, data);
    heatSources.assign(m_heat.size(), TLinSource {});
    moistureSources.assign(m_moisture.size(), TLinSource {});
    for (std::size_t k = 0; k < m_heat.size(); ++k)
        m_heat[k]->InitLinSource(heatSources[k]);
    for (std::size_t k = 0; k < m_moisture.size(); ++k)
        m_moisture[k]->InitLinSource(moistureSources[k]);
}

void TSourceMaster::SetBoundaryData(double dt, double pressure, double tExt, double phiExt, double tInt,
    double phiInt, double shortWave, double rain, double windValue)
{
    stepLength = dt;
    exteriorPressure = pressure;
    exteriorTemperature = tExt;
    exteriorHumidity = phiExt;
    interiorTemperature = tInt;
    interiorHumidity = phiInt;
    shortWaveSum = shortWave;
    drivingRain = rain;
    wind = windValue;
    // Called once per step, before the Compute calls: each call moves the time on by dt and makes
    // the sources book their surplus.
    accumulatedTime += dt;
    for (auto& s : m_heat)
        s->SetBoundary(shortWave, rain);
    for (auto& s : m_moisture)
        s->SetBoundary(shortWave, rain);
}

void TSourceMaster::ComputeHeatSources(const std::vector<double>& t, const std::vector<double>& w,
    const std::vector<double>& phi, TLinSources& heat)
{
    // Starts from 0 at each call, so the iterations of a step do not add up; the sum is that of
    // the latest iteration.
    heatSourceSum = 0.0;
    for (std::size_t k = 0; k < m_heat.size() && k < heat.size(); ++k) {
        m_heat[k]->Compute(t, w, phi, heat[k]);
        heatSourceSum += heat[k].total;
    }
}

void TSourceMaster::ComputeMoistureSources(const std::vector<double>& t, const std::vector<double>& w,
    const std::vector<double>& phi, TLinSources& moisture)
{
    moistureSourceSum = 0.0;
    for (std::size_t k = 0; k < m_moisture.size() && k < moisture.size(); ++k) {
        m_moisture[k]->Compute(t, w, phi, moisture[k]);
        moistureSourceSum += moisture[k].total;
    }
}

// Adds up the running clipped totals, the moisture kept out by the limits. The sum of the current
// source strengths is the member moistureSourceSum.
double TSourceMaster::MoistureSourceSum() const
{
    double sum = 0.0;
    for (const auto& s : m_moisture)
        sum += s->RunningClippedTotal();
    return sum;
}

void TSourceMaster::UndoStep()
{
    // stepLength holds only the latest dt, so one call can take back one step. Heat sources need
    // no undo because SetBoundary books nothing for them.
    accumulatedTime -= stepLength;
    for (auto& s : m_moisture)
        s->UndoStep();
}

void TSourceMaster::BeginSubSteps()
{
    // The state is saved before UndoStep, so RestoreState returns to the end of the full step. At
    // 7200 s with a step of 3600 s, 7200 is saved and the sub-steps start from 3600.
    savedTime = accumulatedTime;
    for (auto& s : m_moisture)
        s->SaveForSubSteps();
    UndoStep();
}

void TSourceMaster::RestoreState()
{
    // Puts back the saved time instead of relying on the sum of the sub-steps, which rounding
    // could leave slightly off.
    accumulatedTime = savedTime;
    for (auto& s : m_moisture)
        s->RestoreSubStepState();
}
