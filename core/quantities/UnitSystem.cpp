// SPDX-License-Identifier: MIT
// The process-wide unit system of the project records, their quantity table and field conversion.
#include "UnitSystem.h"

#include "NumericText.h"
#include "TPQTable.h"
#include "UnitTexts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace {

int32_t g_unitSystem = 0;

void SetUnitSystem(int32_t system)
{
    g_unitSystem = std::clamp<int32_t>(system, 0, 1);
}

struct QuantityInfoRow {
    int32_t id;
    const char* siKey;
    const char* ipKey;
    double factorToSI; // SI = IP × factor; factor to IP is its reciprocal unless given below
    double factorToIP;
    double minimum; // SI
    double maximum;
};

constexpr double kPound = 0.45359237;
constexpr double kFoot = 0.3048;

// factorToIP 0 means 1 / factorToSI; factorToSI 0 means 1 / factorToIP.
const QuantityInfoRow kInfo[] = {
    { 0, "SI_DIM", "IP_DIM", 0.0254, 0, 1e-10, 1e300 },
    { 1, "SI_DEN", "IP_DEN", 16.01846, 0, 1e-8, 1e10 },
    { 2, "SI_POR", "IP_POR", 1, 1, 0, 1 },
    { 3, "SI_CAP", "IP_CAP", 4186.8, 0, 1e-9, 1e10 },
    { 4, "SI_CON", "IP_CON", 0, 0.57779, 1e-8, 1e10 },
    { 5, "SI_DIRES", "IP_DIRES", 1, 0, 1e-6, 1e10 },
    { 6, "SI_DEN", "IP_DEN", 16.01846, 0, 0, 1000 },
    { 7, "SI_AVAL", "IP_AVAL", 0.4535924 / (0.0254 * 0.0254), 0, 0, 1e10 },
    { 8, "SI_CON+", "IP_CON+", 1, 1, 0, 100 },
    { 9, "SI_SD", "IP_SD", 1, 1, 1e-11, 1e300 },
    { 10, "SI_HRES", "IP_HRES", 0, 5.678263, 1e-6, 1e10 },
    { 11, "NONE", "NONE", 1, 1, 0, 1 },
    { 12, "SI_LIQTRA", "IP_LIQTRA", 0, 10.764, 0, 1e10 },
    { 13, "SI_HTRA", "IP_HTRA", 5.678263, 0, 1e-8, 1e300 },
    { 14, "SI_TE", "IP_TE", 1, 1, -270, 4000 },
    { 15, "SI_MASSDEN", "IP_MASSDEN", 4.882428, 0, 0, 1e20 },
    { 16, "SI_DIM2", "IP_DIM2", 2.54, 0, 1e-8, 1e302 },
    // A range of 1..1 would reject every value but 1; these take the range of the same quantity in
    // the display table (temperature interval, height, pressure).
    { 17, "SI_TE", "IP_TE", 0, 1.8, -100, 100 },
    { 18, "SI_DIM3", "IP_DIM3", 0.3048, 0, 0, 1e4 },
    { 19, "SI_PRESS", "IP_PRESS", 68.94757, 0, 100, 1500 },
    { 20, "SI_DIM4", "IP_DIM4", 25.4, 0, 1e-13, 1e300 },
    { 21, "SI_HDEN", "IP_HDEN", 3.154591, 0, -1e300, 1e300 },
    { 22, "PERCENT", "PERCENT", 1, 1, 0, 100 },
    { 23, "SI_RAINRATE", "IP_RAINRATE", 25.4, 0, 1e-13, 1e300 },
    { 24, "SI_DEN2", "IP_DEN2", (kPound / (kFoot * kFoot * kFoot)) * 1000.0, 0, 1e-13, 1e300 },
    { 25, "SI_MFLU", "IP_MFLU", 0.001356, 0, -1e300, 1e300 },
    { 26, "SI_VOL", "IP_VOL", kFoot* kFoot* kFoot, 0, -1e300, 1e300 },
    { 28, "SI_MRATE", "IP_MRATE", 0.000125998, 0, -1e300, 1e300 },
    { 42, "SI_VAPTRAN", "IP_VAPTRAN", 1.96911281e-7, 0, -1e300, 1e300 },
    { 43, "DEGREE", "DEGREE", 1, 1, 0, 360 },
    { 44, "SI_MIXRELAT", "IP_MIXRELAT", 1, 1, 0, 360 },
    { 45, "SI_HDEN2", "IP_HDEN2", (1055.06 / (kFoot * kFoot)) / 1000000.0, 0, 0, 1e20 },
    { 46, "SI_EDEN", "IP_EDEN", 2326.009143, 0, 0, 1e20 },
    { 47, "SI_CONT+", "IP_CONT+", 3.115334646, 0, -0.01, 0.01 },
    // Air permeance and pressure difference: the ±0.01 of the row above would reject every real
    // value; the upper bounds (and for the pressure difference the lower bound) are opened.
    { 48, "SI_Q50", "IP_Q50", 18.288, 0, -0.01, 1e10 },
    { 49, "SI_PDIFF", "IP_PDIFF", 1, 0, -1e10, 1e10 },
    { 50, "SI_MFLUA", "IP_MFLUA", (kPound / (kFoot * kFoot)) * 1000.0, 0, 0, 3000000 },
};

const QuantityInfoRow* FindInfo(int32_t id)
{
    for (const QuantityInfoRow& entry : kInfo)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

// An SI range in the current system. The ends themselves are converted: °F is not a multiple of °C, and
// μ and sd turn into their reciprocal permeabilities, which swaps the ends.
std::pair<double, double> ShownRange(int32_t id, double factorToIP, double siMinimum, double siMaximum)
{
    if (g_unitSystem == 0)
        return { siMinimum, siMaximum };
    double a = siMinimum * factorToIP;
    double b = siMaximum * factorToIP;
    if (id == 5 || id == 9 || id == 14) {
        a = ConvertUnits(id, false, siMinimum);
        b = ConvertUnits(id, false, siMaximum);
    }
    return { std::min(a, b), std::max(a, b) };
}

} // namespace

int32_t GetUnitSystem()
{
    return g_unitSystem;
}

QString GetUnitSystemText()
{
    return g_unitSystem == 0 ? QStringLiteral("0") : QStringLiteral("1");
}

bool IsSIUnits()
{
    return g_unitSystem == 0;
}

bool IsIPUnits()
{
    return g_unitSystem == 1;
}

UnitSystemScope::UnitSystemScope(int32_t system)
    : m_previous(g_unitSystem)
{
    SetUnitSystem(system);
}

UnitSystemScope::~UnitSystemScope()
{
    if (!m_keep)
        SetUnitSystem(m_previous);
}

TQuantityInfo GetQuantityInfo(int32_t id)
{
    TQuantityInfo info;
    const QuantityInfoRow* entry = FindInfo(id);
    if (entry == nullptr)
        return info;
    info.m_factorToSI = entry->factorToSI != 0 ? entry->factorToSI : 1.0 / entry->factorToIP;
    info.m_factorToIP = entry->factorToIP != 0 ? entry->factorToIP : 1.0 / info.m_factorToSI;
    // The quantity state is asked first: building it is what loads the unit texts, so the first
    // unit text of a process would otherwise come back empty.
    const bool reduced = ReducedUnits();
    info.m_unitText = UnitTextByKey(QString::fromLatin1(IsSIUnits() ? entry->siKey : entry->ipKey));
    if (reduced)
        info.m_unitText = PlainUnitText(info.m_unitText);
    const auto [minimum, maximum] = ShownRange(id, info.m_factorToIP, entry->minimum, entry->maximum);
    info.m_minimum = minimum;
    info.m_maximum = maximum;
    return info;
}

std::pair<double, double> RangeInCurrentSystem(int32_t id, double siMinimum, double siMaximum)
{
    const QuantityInfoRow* entry = FindInfo(id);
    double factorToIP = 1.0;
    if (entry != nullptr)
        factorToIP = entry->factorToIP != 0 ? entry->factorToIP : 1.0 / entry->factorToSI;
    return ShownRange(id, factorToIP, siMinimum, siMaximum);
}

double ConvertUnits(int32_t id, bool toSI, double value)
{
    switch (id) {
    case 5:
        return toSI ? PermInToMu(value) : MuToPermIn(value);
    case 9:
        return toSI ? PermToSd(value) : SdToPerm(value);
    case 14:
        return toSI ? FahrenheitToCelsius(value) : CelsiusToFahrenheit(value);
    default:
        return value * QuantityFactor(toSI, id);
    }
}

double CurrentToSI(int32_t id, double value)
{
    return IsIPUnits() ? ConvertUnits(id, true, value) : value;
}

double QuantityFactor(bool toSI, int32_t id)
{
    const TQuantityInfo info = GetQuantityInfo(id);
    return toSI ? info.m_factorToSI : info.m_factorToIP;
}

QString QuantityUnitText(int32_t id)
{
    return GetQuantityInfo(id).m_unitText;
}

QString QuantityUnitTextSI(int32_t id)
{
    const QuantityInfoRow* entry = FindInfo(id);
    if (entry == nullptr)
        return {};
    const bool reduced = ReducedUnits();
    const QString text = UnitTextByKey(QString::fromLatin1(entry->siKey));
    return reduced ? PlainUnitText(text) : text;
}

QString PQUnitBracket(int32_t index)
{
    return QStringLiteral(" [") + PQUnitText(index, GetUnitSystem(), false) + u']';
}

QString LookupUnitText(const QString& key)
{
    return UnitTextByKey(key);
}

bool CheckQuantityText(int32_t id, const QString& text, double& value)
{
    const TQuantityInfo info = GetQuantityInfo(id);
    return qstr::ParseFloatRange(text, value, info.m_minimum, info.m_maximum);
}

double ConvertFromOtherSystem(int32_t id, double value)
{
    return ConvertUnits(id, IsSIUnits(), value);
}

namespace {

// How finely a number text is written: its decimals, or for the exponent form its mantissa decimals.
struct TextPrecision {
    bool exponent = false;
    int32_t decimals = 0;
};

TextPrecision PrecisionOf(const std::string& text)
{
    TextPrecision p;
    const std::size_t e = text.find_first_of("eE");
    p.exponent = e != std::string::npos;
    const std::string mantissa = text.substr(0, e);
    const std::size_t point = mantissa.find_first_of(".,");
    p.decimals = point == std::string::npos ? 0 : static_cast<int32_t>(mantissa.size() - point - 1);
    return p;
}

// The value as a text of the given precision would hold it.
double RoundedTo(double value, const TextPrecision& p)
{
    char buffer[64];
    const auto result = p.exponent
        ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, p.decimals)
        : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, p.decimals);
    if (result.ec != std::errc())
        return value;
    double rounded = value;
    std::from_chars(buffer, result.ptr, rounded);
    return rounded;
}

// The number text `original` (read as `value`) converted towards SI (`toSI`) or IP as a field of the
// given width shows it: the rules of ConvertNumberText without the search for a shorter text that
// converts to it. Nothing when no form fits.
std::optional<std::string> ShownText(
    int32_t id, const std::string& original, double value, bool toSI, int32_t width, int32_t decimals)
{
    const double converted = ConvertUnits(id, toSI, value);
    const bool keepDecimals = id == 7 || id == 47;
    const bool comma = SystemDecimalComma();
    auto fits
        = [width](const std::string& t) { return !t.empty() && static_cast<int32_t>(t.size()) <= width; };
    auto fixedOrAuto = [&](int32_t d) {
        return FloatToAutoText(converted, width, d, true, keepDecimals, comma, 0.0001, 99999.99);
    };
    // The exponent form with the given mantissa decimals (the width's own rule leaves room for four
    // exponent digits, of which the written text keeps only those needed).
    auto exponentForm = [&](int32_t mantissa) {
        return FloatToAutoText(converted, mantissa + 9, decimals, true, false, comma, 0.0, 0.0);
    };
    std::string out = fixedOrAuto(decimals);
    // A text longer than the field would be cut into another number: fewer decimals, then the exponent
    // form, are tried.
    for (int32_t d = std::min(decimals, width) - 1; !fits(out) && d >= 0; --d)
        out = fixedOrAuto(d);
    if (!fits(out))
        out = FloatToAutoText(converted, width, decimals, true, false, comma, 0.0, 0.0);
    if (!fits(out))
        return std::nullopt;
    // A text is taken when its value converted back, held one decimal finer than the original text is
    // written (at least with the field's decimals; in the exponent form mantissa decimals), is the
    // original number: the shown text then tells the original from its neighbours (4.90999 and 4.91 kg/m³
    // would both be 0.306521 lb/ft³), so that the way back finds it. The first text is tried, then up to
    // six more decimals, then the exponent form with more and more mantissa digits, each only while it
    // fits the field: where fixed decimals cannot hold the value finely enough (an absorption coefficient
    // of 7.2E-5 lb/in²s^0.5 in a field of ten characters), the exponent form can. When none does, the
    // first text stays.
    TextPrecision wanted = PrecisionOf(original);
    wanted.decimals = std::max(wanted.decimals + 1, decimals);
    auto returnsOriginal = [&](const std::string& t) {
        double shown = 0.0;
        if (!ReadNumberText(CommaToPoint(t), shown))
            return false;
        const double again = RoundedTo(ConvertUnits(id, !toSI, shown), wanted);
        return std::abs(again - value) <= 1e-9 * std::max(std::abs(value), 1e-300);
    };
    if (!returnsOriginal(out)) {
        std::vector<std::string> finer;
        for (int32_t d = decimals + 1; d <= decimals + 6; ++d)
            finer.push_back(fixedOrAuto(d));
        for (int32_t m = 1; m <= 16; ++m)
            finer.push_back(exponentForm(m));
        for (const std::string& candidate : finer) {
            if (fits(candidate) && returnsOriginal(candidate)) {
                out = candidate;
                break;
            }
        }
    }
    // A whole number is written without decimals ("68", not "68.0"), as the stored texts are.
    const std::string zeroDecimal = comma ? ",0" : ".0";
    if (out.size() > 2 && out.ends_with(zeroDecimal) && out.find('E') == std::string::npos)
        out.resize(out.size() - 2);
    return out;
}

} // namespace

std::optional<QString> ConvertNumberText(int32_t id, const QString& text, int32_t width, int32_t decimals)
{
    const std::string original = CommaToPoint(text.toStdString());
    double value = 0.0;
    if (!ReadNumberText(original, value))
        return std::nullopt;
    width = std::clamp<int32_t>(width, 0, 4096);
    decimals = std::clamp<int32_t>(decimals, 0, 16);
    const bool toSI = IsSIUnits();
    const std::optional<std::string> shown = ShownText(id, original, value, toSI, width, decimals);
    if (!shown)
        return std::nullopt;
    // A text that a switch made from a shorter one of this system becomes that one again: the shortest
    // text of the converted value shorter than the one shown (fewer decimals first, then the exponent form)
    // that the opposite switch would show as this text is taken. So 0.141 kg/m²s^0.5, shown as 0.0002005
    // lb/in²s^0.5, comes back as 0.141, not as 0.1409655, which the ten characters of the field would
    // otherwise give.
    const double converted = ConvertUnits(id, toSI, value);
    const bool keepDecimals = id == 7 || id == 47;
    const bool comma = SystemDecimalComma();
    // Each number of decimals also with its trailing zeros: they say how finely the text was written, and
    // the opposite switch writes the finer text only for them (0.00750 m of a grid, shown as 0.29528 in,
    // comes back as 0.00750: 0.0075 would be shown as 0.2953, and without the zeros it would come back as
    // 0.0075001).
    std::vector<std::string> shorter;
    for (int32_t d = 0; d <= decimals + 6; ++d) {
        shorter.push_back(FloatToAutoText(converted, width, d, true, keepDecimals, comma, 0.0001, 99999.99));
        std::string zeros
            = FloatToAutoText(converted, width, d, false, keepDecimals, comma, 0.0001, 99999.99);
        if (zeros != shorter.back())
            shorter.push_back(std::move(zeros));
    }
    for (int32_t m = 1; m <= 16; ++m)
        shorter.push_back(FloatToAutoText(converted, m + 9, decimals, true, false, comma, 0.0, 0.0));
    const std::string zeroDecimal = comma ? ",0" : ".0";
    for (std::string candidate : shorter) {
        if (candidate.size() > 2 && candidate.ends_with(zeroDecimal)
            && candidate.find('E') == std::string::npos)
            candidate.resize(candidate.size() - 2);
        if (candidate.empty() || candidate.size() >= shown->size())
            continue;
        const std::string plain = CommaToPoint(candidate);
        double candidateValue = 0.0;
        if (!ReadNumberText(plain, candidateValue))
            continue;
        const std::optional<std::string> back = ShownText(id, plain, candidateValue, !toSI, width, decimals);
        double backValue = 0.0;
        if (back && ReadNumberText(CommaToPoint(*back), backValue) && backValue == value)
            return QString::fromStdString(candidate);
    }
    return QString::fromStdString(*shown);
}

std::optional<QString> ConvertValueText(int32_t id, const QString& text, int32_t width, int32_t decimals)
{
    if (IsSIUnits())
        return ConvertNumberText(id, text, width, decimals);
    const std::string original = CommaToPoint(text.toStdString());
    double value = 0.0;
    if (!ReadNumberText(original, value))
        return std::nullopt;
    width = std::clamp<int32_t>(width, 0, 4096);
    // As many decimals as the field holds (fewer where the whole part needs the room): 0.005 m is
    // 0.19685039 in, so that three of them still make the 0.59055118 in of 0.015 m, where 0.1969 would not.
    decimals = std::clamp<int32_t>(std::max(decimals, width - 2), 0, 16);
    const std::optional<std::string> shown = ShownText(id, original, value, false, width, decimals);
    if (!shown)
        return std::nullopt;
    return QString::fromStdString(*shown);
}

std::optional<QString> ExactShortText(int32_t id, double siValue, int32_t width)
{
    const double value = IsIPUnits() ? ConvertUnits(id, false, siValue) : siValue;
    if (!std::isfinite(value) || width <= 0)
        return std::nullopt;
    const bool keepDecimals = id == 7 || id == 47;
    const bool comma = SystemDecimalComma();
    auto holds = [&](const std::string& t) {
        double read = 0.0;
        return !t.empty() && static_cast<int32_t>(t.size()) <= width && ReadNumberText(CommaToPoint(t), read)
            && std::abs(read - value) <= 1e-12 * std::abs(value);
    };
    // The fewest digits first: the form the field's conversion writes (fixed decimals within its bounds),
    // else the exponent form's mantissa digits.
    std::optional<std::string> best;
    auto consider = [&](std::string t) {
        const std::string zeroDecimal = comma ? ",0" : ".0";
        if (t.size() > 2 && t.ends_with(zeroDecimal) && t.find('E') == std::string::npos)
            t.resize(t.size() - 2);
        if (holds(t) && (!best || t.size() < best->size()))
            best = std::move(t);
    };
    for (int32_t d = 0; d <= 16 && !best; ++d)
        consider(FloatToAutoText(value, width, d, true, keepDecimals, comma, 0.0001, 99999.99));
    for (int32_t m = 0; m <= 16 && !best; ++m) {
        const std::string t = FloatToAutoText(value, m + 9, m, true, false, comma, 0.0, 0.0);
        if (holds(t)) {
            consider(t);
            break;
        }
    }
    if (!best)
        return std::nullopt;
    return QString::fromStdString(*best);
}

std::optional<QString> TextFromSI(int32_t id, double siValue, int32_t width, int32_t decimals)
{
    if (!IsIPUnits() || !std::isfinite(siValue) || width <= 0)
        return std::nullopt;
    // The shortest text that reads back as the same double: every digit the value holds, none more.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, siValue);
    if (written.ec != std::errc())
        return std::nullopt;
    std::optional<QString> converted
        = ConvertNumberText(id, QString::fromStdString(std::string(buffer, written.ptr)), width, decimals);
    // A value typed in IP has a text of no more digits than the field writes: that text again. Any other
    // value shows the field's digits of its whole value converted, never the dozen digits that would hold it.
    std::optional<QString> exact = ExactShortText(id, siValue, width);
    if (exact && (!converted || exact->size() <= converted->size()))
        return exact;
    return converted;
}

double MuToPermIn(double x)
{
    return x <= 1e-10 ? 1e10 : 128.8 / x;
}

double PermInToMu(double x)
{
    return x <= 1e-10 ? 1e10 : 128.8 / x;
}

namespace {

// A negative sd means its absolute value without the boundary layer; a negative permeance says the same
// of the permeance its absolute value gives, so that the sign, and with it the meaning, survives every
// switch. The largest finite magnitude stands for what a division by a vanishing value would give.
double SignedSdPermeance(double x)
{
    return std::max(3.28 / x, -1e300);
}

} // namespace

double SdToPerm(double x)
{
    if (x < 0.0)
        return SignedSdPermeance(x);
    return x <= 1e-10 ? 1e10 : 3.28 / x;
}

double PermToSd(double x)
{
    if (x < 0.0)
        return SignedSdPermeance(x);
    if (x <= 1e-10)
        return 1e10;
    const double sd = 3.28 / x;
    return sd < 1e-10 ? 0.0 : sd;
}

double FahrenheitToCelsius(double x)
{
    return (x - 32.0) / 1.8;
}

double CelsiusToFahrenheit(double x)
{
    return x * 1.8 + 32.0;
}

double WaterContentToVolPercent(bool si, double x)
{
    return si ? x * 0.1 : x * 16.01846 * 0.1;
}

double VolPercentToWaterContent(bool si, double x)
{
    return si ? x * 10.0 : x * 10.0 / 16.01846;
}
