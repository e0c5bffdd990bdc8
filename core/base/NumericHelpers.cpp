// SPDX-License-Identifier: MIT
// Stateless numeric helpers: dew point, locale-free number parsing and formatting, axis steps, integer
// routines.
#include "NumericHelpers.h"

#include "DecimalDigits.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

// Field widths and decimals are capped so that a wild argument cannot allocate without bound.
constexpr int32_t kMaxField = 4096;
constexpr int32_t kMaxDecimals = 400;

std::string NonFiniteText(double value)
{
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// Fixed notation with exactly `decimals` decimals, no padding. A value that rounds to zero has no sign.
std::string FixedDigits(double value, int32_t decimals)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    decimals = std::clamp<int32_t>(decimals, 0, kMaxDecimals);
    DecimalDigits d = DecimalDigitsOf(value, 767);
    RoundDecimalDigits(d, d.pointPos + decimals);
    std::string out;
    if (!d.digits.empty() && std::signbit(value))
        out.push_back('-');
    if (d.digits.empty() || d.pointPos <= 0) {
        out.push_back('0');
    } else {
        for (int i = 0; i < d.pointPos; ++i)
            out.push_back(DecimalDigitAt(d, i));
    }
    if (decimals > 0) {
        out.push_back('.');
        for (int i = 0; i < decimals; ++i)
            out.push_back(d.digits.empty() ? '0' : DecimalDigitAt(d, d.pointPos + i));
    }
    return out;
}

std::string PadLeft(std::string text, int32_t width)
{
    width = std::min(width, kMaxField);
    if (static_cast<int32_t>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

// Exponent notation "-d.ddddE+dddd" (blank instead of "-" for values >= 0) with `mantissaDecimals`
// decimals; the exponent always has a sign and four digits.
std::string ExponentText(double value, int32_t mantissaDecimals)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    DecimalDigits d = DecimalDigitsOf(value, 767);
    int exponent = 0;
    if (!d.digits.empty()) {
        RoundDecimalDigits(d, mantissaDecimals + 1);
        exponent = d.pointPos - 1;
    }
    std::string out(1, std::signbit(value) && !d.digits.empty() ? '-' : ' ');
    out.push_back(DecimalDigitAt(d, 0));
    out.push_back('.');
    for (int i = 1; i <= mantissaDecimals; ++i)
        out.push_back(DecimalDigitAt(d, i));
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    std::array<char, 8> expBuf {};
    const auto res = std::to_chars(expBuf.data(), expBuf.data() + expBuf.size(), std::abs(exponent));
    const std::string expDigits(expBuf.data(), res.ptr);
    out.append(expDigits.size() < 4 ? 4 - expDigits.size() : 0, '0');
    out += expDigits;
    return out;
}

void ReplaceFirstPointByComma(std::string& text)
{
    const auto pos = text.find('.');
    if (pos != std::string::npos)
        text[pos] = ',';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The ladder of axis steps with the decimals each needs; a raw step takes the first rung above it.
struct Rung {
    double step;
    int32_t decimals;
};
constexpr Rung kAxisLadder[] = {
    { 1e-9, 9 },
    { 5e-9, 9 },
    { 1e-8, 8 },
    { 5e-8, 8 },
    { 1e-7, 7 },
    { 5e-7, 7 },
    { 1e-6, 6 },
    { 5e-6, 6 },
    { 1e-5, 5 },
    { 5e-5, 5 },
    { 0.0001, 4 },
    { 0.0005, 4 },
    { 0.001, 3 },
    { 0.005, 3 },
    { 0.01, 2 },
    { 0.05, 2 },
    { 0.1, 1 },
    { 0.2, 1 },
    { 0.25, 2 },
    { 0.4, 1 },
    { 0.5, 1 },
    { 1, 0 },
    { 2, 0 },
    { 3, 0 },
    { 5, 0 },
    { 6, 0 },
    { 7, 0 },
    { 8, 0 },
    { 10, 0 },
    { 12, 0 },
    { 15, 0 },
    { 20, 0 },
    { 25, 0 },
    { 30, 0 },
    { 40, 0 },
    { 50, 0 },
    { 60, 0 },
    { 70, 0 },
    { 80, 0 },
    { 90, 0 },
    { 100, 0 },
    { 200, 0 },
    { 500, 0 },
    { 1000, 0 },
    { 2000, 0 },
    { 5000, 0 },
    { 10000, 0 },
    { 20000, 0 },
    { 30000, 0 },
    { 40000, 0 },
    { 50000, 0 },
    { 60000, 0 },
    { 70000, 0 },
    { 80000, 0 },
    { 90000, 0 },
    { 100000, 0 },
};

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Dew point
// ---------------------------------------------------------------------------------------------------------

double DewPoint(AirTemperature temperature, RelativeHumidity humidity)
{
    const double t = temperature.m_celsius;
    const double phi = humidity.m_fraction;
    // No water vapour: no dew point; -100 is the agreed placeholder.
    if (!(phi > 0.0))
        return -100.0;
    // Magnus constants over water (T >= 0 °C) and over ice (T < 0 °C).
    const bool overWater = t >= 0.0;
    const double a = overWater ? 17.08 : 22.44;
    const double b = overWater ? 234.18 : 272.44;
    // Inverting the Magnus formula p_s(T) = c·exp(a·T/(b + T)) for p_s(Td) = φ·p_s(T):
    //   y = ln φ / a + T / (b + T),  Td = b·y / (1 − y).
    // T <= −b lies below absolute zero, where the formula has no meaning (and b + T can vanish).
    if (!(t > -b))
        return -100.0;
    const double y = std::log(phi) / a + t / (b + t);
    if (!(y < 1.0))
        return std::numeric_limits<double>::quiet_NaN();
    return b * y / (1.0 - y);
}

double DewPoint(RelativeHumidity humidity, AirTemperature temperature)
{
    return DewPoint(temperature, humidity);
}

// ---------------------------------------------------------------------------------------------------------
// Parsing
// ---------------------------------------------------------------------------------------------------------

bool ReadNumberText(std::string_view text, double& value)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t numberBegin = i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t expDigits = 0;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != text.size())
        return false;
    // from_chars takes no "+" sign; the sign is applied afterwards. Its grammar equals the one checked
    // above, and it never looks at the process locale.
    const std::string_view numberText = text.substr(numberBegin, i - numberBegin);
    std::string number(!numberText.empty() && numberText[0] == '.' ? "0" : "");
    number.append(numberText);
    double parsed = 0.0;
    const auto res = std::from_chars(number.data(), number.data() + number.size(), parsed);
    if (res.ec != std::errc() || res.ptr != number.data() + number.size())
        return false;
    value = negative ? -parsed : parsed;
    return true;
}

bool ParseFloatRangeStr(std::string_view text, double& value, double minimum, double maximum)
{
    double parsed = 0.0;
    const bool ok = !text.empty() && text.back() != 'e' && text.back() != 'E'
        && ReadNumberText(CommaToPoint(text), parsed) && minimum <= parsed && parsed <= maximum;
    value = ok ? parsed : 0.0;
    return ok;
}

bool ParseFloatRange(const char* text, double& value, double minimum, double maximum)
{
    const bool ok = text != nullptr && ParseFloatRangeStr(std::string_view(text), value, minimum, maximum);
    if (!ok)
        value = 1.0;
    return ok;
}

void ParseFloatRangeRec(const char* text, FloatRangeRec& record, double minimum, double maximum)
{
    record.OK = ParseFloatRange(text, record.Value, minimum, maximum);
}

bool ParseIntRange(int32_t minimum, int32_t maximum, const char* text, int32_t& value)
{
    value = 1;
    if (text == nullptr)
        return false;
    std::string_view s(text);
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || !std::all_of(s.begin(), s.end(), IsDigit))
        return false;
    int64_t magnitude = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), magnitude);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size())
        return false;
    const int64_t parsed = negative ? -magnitude : magnitude;
    if (parsed < std::numeric_limits<int32_t>::min() || parsed > std::numeric_limits<int32_t>::max())
        return false;
    if (parsed < minimum || parsed > maximum)
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

bool ReadNumberToken(int32_t& position, std::string_view text, double& value)
{
    const auto length = static_cast<int64_t>(text.size());
    if (position > length)
        return false;
    // Positions count from 1; anything below is read from the start.
    int64_t i = std::max<int64_t>(position, 1) - 1;
    auto isSeparator = [](char c) { return c == ' ' || c == '\t' || c == ','; };
    while (i < length && isSeparator(text[static_cast<std::size_t>(i)]))
        ++i;
    const int64_t tokenBegin = i;
    while (i < length && !isSeparator(text[static_cast<std::size_t>(i)]))
        ++i;
    position = static_cast<int32_t>(i + 1);
    if (i == tokenBegin)
        return false;
    const std::string_view token
        = text.substr(static_cast<std::size_t>(tokenBegin), static_cast<std::size_t>(i - tokenBegin));
    double parsed = 0.0;
    if (!ReadNumberText(token, parsed)) {
        value = 0.0;
        return false;
    }
    value = parsed;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Formatting
// ---------------------------------------------------------------------------------------------------------

std::string FloatToFixedText(
    double value, int32_t width, int32_t decimals, bool trimLeading, bool decimalComma)
{
    if (!(width > 0 && decimals < width))
        return {};
    std::string text = PadLeft(FixedDigits(value, decimals), width);
    if (decimalComma)
        ReplaceFirstPointByComma(text);
    if (trimLeading)
        TrimLeadingSpaces(text);
    return text;
}

void FloatToFixedPChar(double value, int32_t width, int32_t decimals, bool trimLeading, bool decimalComma,
    char* buffer, std::size_t capacity)
{
    if (buffer == nullptr || capacity == 0)
        return;
    const std::string text = FloatToFixedText(value, width, decimals, trimLeading, decimalComma);
    const std::size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

std::string FloatToTrimmedText(
    double value, int32_t width, int32_t decimals, bool stripZeros, bool decimalComma)
{
    std::string text = FloatToFixedText(value, width, decimals, false, decimalComma);
    TrimLeadingSpaces(text);
    TrimTrailingSpaces(text);
    if (stripZeros)
        StripTrailingZeros(text);
    return text;
}

std::string FloatToAutoText(double value, int32_t width, int32_t decimals, bool stripZeros, bool keepDecimals,
    bool decimalComma, double low, double high)
{
    const double a = std::fabs(value);
    if ((a < high && a > low) || a < 1e-300)
        return FloatToTrimmedText(value, width, decimals, stripZeros, decimalComma);

    std::string text;
    if (keepDecimals) {
        text = PadLeft(FixedDigits(value, decimals), width);
    } else {
        // Sign or blank, one digit, ".", "E", sign and four exponent digits take 9 characters; the
        // remainder of the width holds mantissa decimals (at least 1, at most what a double carries).
        const int32_t mantissaDecimals = std::clamp<int32_t>(width - 9, 1, 16);
        text = PadLeft(ExponentText(value, mantissaDecimals), width);
    }
    TrimLeadingSpaces(text);
    TrimTrailingSpaces(text);

    std::size_t e = text.find('E');
    if (e != std::string::npos) {
        // E-0007 becomes E-7; an exponent written with "+" keeps its four digits.
        if (e + 1 < text.size() && text[e + 1] == '-') {
            std::size_t firstNonZero = e + 2;
            while (firstNonZero < text.size() && text[firstNonZero] == '0')
                ++firstNonZero;
            text.erase(e + 2, firstNonZero - (e + 2));
        }
        // Zeros directly before the E go (not beyond the "."), then a "." left directly before the E.
        const std::size_t point = text.rfind('.', e);
        if (point != std::string::npos && e - point > 1) {
            std::size_t cut = e;
            while (cut > point + 1 && text[cut - 1] == '0')
                --cut;
            text.erase(cut, e - cut);
            e = cut;
        }
        if (e > 0 && text[e - 1] == '.')
            text.erase(e - 1, 1);
    }
    if (decimalComma)
        ReplaceFirstPointByComma(text);
    return text;
}

int32_t DecimalsNeeded(double value)
{
    if (!std::isfinite(value))
        return 0;
    // The value with 6 decimals; the decimals are the last six characters, scanned from the end.
    const std::string text = PadLeft(FixedDigits(value, 6), 20);
    int32_t zeros = 0;
    for (std::size_t i = text.size(); i > text.size() - 6 && text[i - 1] == '0'; --i)
        ++zeros;
    return 6 - zeros;
}

std::string FloatToGeneralText(double value, int32_t precision)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    if (precision < 1)
        precision = 15;
    precision = std::min(precision, 17);
    DecimalDigits d = DecimalDigitsOf(value, 767);
    RoundDecimalDigits(d, precision);
    if (d.digits.empty())
        return "0";
    std::string out;
    if (std::signbit(value))
        out.push_back('-');
    const int exponent = d.pointPos - 1;
    const double rounded = std::fabs(value);
    if (d.pointPos <= precision && rounded >= 1e-5) {
        if (d.pointPos <= 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-d.pointPos), '0');
            out += d.digits;
        } else {
            for (int i = 0; i < d.pointPos; ++i)
                out.push_back(DecimalDigitAt(d, i));
            if (static_cast<int>(d.digits.size()) > d.pointPos) {
                out.push_back('.');
                out += d.digits.substr(static_cast<std::size_t>(d.pointPos));
            }
        }
        return out;
    }
    out.push_back(d.digits[0]);
    if (d.digits.size() > 1) {
        out.push_back('.');
        out += d.digits.substr(1);
    }
    out.push_back('E');
    if (exponent < 0)
        out.push_back('-');
    std::array<char, 8> expBuf {};
    const auto res = std::to_chars(expBuf.data(), expBuf.data() + expBuf.size(), std::abs(exponent));
    out.append(expBuf.data(), res.ptr);
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Axis steps
// ---------------------------------------------------------------------------------------------------------

AxisScale CalcAxisScale(int32_t intervals, double minimum, double maximum)
{
    AxisScale scale;
    // Infinite or undefined bounds cannot be scaled: a finite bound is kept, the other replaced.
    if (!std::isfinite(minimum))
        minimum = std::isfinite(maximum) ? maximum - 10.0 : 0.0;
    if (!std::isfinite(maximum))
        maximum = minimum + 10.0;

    // Degenerate input: a fixed axis of 10 from the minimum. Fewer than one interval counts as one, so
    // the step stays finite and positive (10/n would divide by zero or turn negative).
    if (intervals < 1 || minimum >= maximum) {
        const int32_t n = std::max<int32_t>(intervals, 1);
        scale.start = minimum;
        scale.end = minimum + 10.0;
        scale.step = 10.0 / n;
        if (!(scale.end > scale.start)) { // |minimum| so large that +10 is lost in rounding
            scale.end = std::nextafter(scale.start, std::numeric_limits<double>::infinity());
            scale.step = scale.end - scale.start;
        }
        return scale;
    }

    // Raw step; the two-quotient form avoids overflow of (maximum − minimum) near the double limits.
    double raw = (maximum - minimum) / intervals;
    if (!std::isfinite(raw))
        raw = maximum / intervals - minimum / intervals;

    scale.step = raw;
    scale.decimals = 0;
    for (const Rung& rung : kAxisLadder) {
        if (rung.step > raw) {
            scale.step = rung.step;
            scale.decimals = rung.decimals;
            break;
        }
    }

    // Start on a whole multiple of the step at or below the minimum (a negative minimum that is an exact
    // multiple starts one step lower).
    const double q = std::trunc(minimum / scale.step);
    scale.start = minimum >= 0.0 ? q * scale.step : (q - 1.0) * scale.step;

    // End: the start advanced by whole steps until it is no longer below the maximum. About n + 1 steps
    // suffice; the count is bounded and a step too small to change the sum ends the walk, so a tiny
    // step relative to the bounds cannot loop without end.
    scale.end = scale.start;
    const int64_t maxSteps = std::min<int64_t>(intervals, 10'000'000) + 2;
    for (int64_t k = 0; k < maxSteps && scale.end < maximum; ++k) {
        const double next = scale.end + scale.step;
        if (!(next > scale.end))
            break;
        scale.end = next;
    }
    if (scale.end < maximum) {
        const double count = std::ceil((maximum - scale.start) / scale.step);
        scale.end = scale.start + count * scale.step;
        if (!(scale.end >= maximum))
            scale.end = maximum;
    }
    if (!(scale.end > scale.start))
        scale.end = maximum > scale.start ? maximum : std::nextafter(scale.start, maximum + 1.0);
    return scale;
}

// ---------------------------------------------------------------------------------------------------------
// Small routines
// ---------------------------------------------------------------------------------------------------------

long double PowerPositive(long double base, long double exponent)
{
    if (!(base > 0.0L))
        return 0.0L;
    return std::exp(exponent * std::log(base));
}

IntPair OrderPair(int32_t a, int32_t b)
{
    return a <= b ? IntPair { a, b } : IntPair { b, a };
}

int32_t IntMin(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

int32_t IntMax(int32_t a, int32_t b)
{
    return a > b ? a : b;
}

void TrimLeadingSpaces(std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    text.erase(0, first == std::string::npos ? text.size() : first);
}

void TrimTrailingSpaces(std::string& text)
{
    const auto last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
}

void StripTrailingZeros(std::string& text)
{
    std::size_t separator = text.find('.');
    if (separator == std::string::npos)
        separator = text.find(',');
    if (separator == std::string::npos)
        return;
    while (text.size() - separator - 1 > 1 && text.back() == '0')
        text.pop_back();
}

std::string CommaToPoint(std::string_view text)
{
    std::string copy(text);
    std::replace(copy.begin(), copy.end(), ',', '.');
    return copy;
}
