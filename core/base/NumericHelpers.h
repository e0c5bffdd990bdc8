// SPDX-License-Identifier: MIT
// Stateless numeric helpers: dew point, locale-free number parsing and formatting, axis steps, integer
// routines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------------------------------------
// Dew point
// ---------------------------------------------------------------------------------------------------------

// Air temperature; a distinct type so that DewPoint cannot be called with its arguments swapped.
struct AirTemperature {
    explicit constexpr AirTemperature(double celsius)
        : m_celsius(celsius)
    {
    }
    double m_celsius; // [°C]
};

// Relative humidity as a fraction; 1 is saturation.
struct RelativeHumidity {
    explicit constexpr RelativeHumidity(double fraction)
        : m_fraction(fraction)
    {
    }
    double m_fraction; // [-] 0..1
};

// Dew-point temperature [°C] of moist air by the Magnus formula (over water at T >= 0 °C, over ice below);
// -100 when the humidity is 0 or less. Both argument orders are accepted; the types keep them apart.
double DewPoint(AirTemperature temperature, RelativeHumidity humidity);
double DewPoint(RelativeHumidity humidity, AirTemperature temperature);

// ---------------------------------------------------------------------------------------------------------
// Number parsing (a comma counts as decimal separator; never under the process locale)
// ---------------------------------------------------------------------------------------------------------

// Result of ParseFloatRangeRec.
struct FloatRangeRec {
    double Value = 0.0;
    bool OK = false;
};

// Reads a zero-terminated number text ("," taken as ".") and checks minimum <= value <= maximum.
// On any failure the value becomes 1.0 and the result is false. A null text fails.
bool ParseFloatRange(const char* text, double& value, double minimum, double maximum);
// ParseFloatRange into record.Value, its result into record.OK.
void ParseFloatRangeRec(const char* text, FloatRangeRec& record, double minimum, double maximum);
// As ParseFloatRange; on failure the value becomes 0.0.
bool ParseFloatRangeStr(std::string_view text, double& value, double minimum, double maximum);
// Whole text as a decimal 32-bit integer (optional leading blanks and sign, no comma handling) within
// [minimum, maximum]; otherwise the value becomes 1 and the result is false.
bool ParseIntRange(int32_t minimum, int32_t maximum, const char* text, int32_t& value);

// Reads a complete number text with "." as decimal point: optional leading blanks, sign, digits with an
// optional ".", optional exponent. Nothing else may follow. No "inf", "nan" or hexadecimal forms.
bool ReadNumberText(std::string_view text, double& value);

// Next number of a list separated by blanks, tabs or commas, from the 1-based position on. False when the
// position lies beyond the text (nothing changes) or the token is empty; the position is set behind the
// token. The value receives the token's conversion ("." as decimal point), 0 when it does not convert.
bool ReadNumberToken(int32_t& position, std::string_view text, double& value);

// ---------------------------------------------------------------------------------------------------------
// Number formatting (ties of the exact binary value are rounded half away from zero)
// ---------------------------------------------------------------------------------------------------------

// Fixed notation with exactly `decimals` decimals right-aligned in a field of `width` (longer when the
// number needs more); empty unless width > 0 and decimals < width. Decimal comma: the first "." becomes ",".
std::string FloatToFixedText(
    double value, int32_t width, int32_t decimals, bool trimLeading, bool decimalComma);
// Copies FloatToFixedText into a caller's buffer of `capacity` bytes (zero-terminated, cut to fit).
void FloatToFixedPChar(double value, int32_t width, int32_t decimals, bool trimLeading, bool decimalComma,
    char* buffer, std::size_t capacity);
// FloatToFixedText without leading and trailing blanks, then, when asked, StripTrailingZeros.
std::string FloatToTrimmedText(
    double value, int32_t width, int32_t decimals, bool stripZeros, bool decimalComma);
// Fixed text when low < |value| < high (or |value| < 1e-300), else exponent text ("E", sign, exponent
// without leading zeros when negative, four digits when positive) or, with keepDecimals, fixed text.
std::string FloatToAutoText(double value, int32_t width, int32_t decimals, bool stripZeros, bool keepDecimals,
    bool decimalComma, double low, double high);
// Significant decimals among the first six (0..6): 2.5 gives 1, 3 gives 0, 0.1234567 gives 6.
int32_t DecimalsNeeded(double value);

// Significant-digit ("general") form: fixed notation when the value is at least 1e-5 and has no more
// integer digits than `precision`, else "d.dddE-x"/"d.dddEx"; trailing zeros removed. A precision below 1
// means 15. Used for range texts and converted quantity texts.
std::string FloatToGeneralText(double value, int32_t precision);

// ---------------------------------------------------------------------------------------------------------
// Axis steps
// ---------------------------------------------------------------------------------------------------------

// Nice axis over [minimum, maximum] in `intervals` steps.
struct AxisScale {
    double start = 0.0;
    double end = 0.0;
    double step = 0.0;
    int32_t decimals = 0; // decimals the step needs in labels
};

// Always terminates with finite start < end and step > 0 (degenerate and non-finite input included).
AxisScale CalcAxisScale(int32_t intervals, double minimum, double maximum);

// ---------------------------------------------------------------------------------------------------------
// Small integer and string routines
// ---------------------------------------------------------------------------------------------------------

// base^exponent = e^(exponent·ln base) for base > 0; 0 otherwise.
long double PowerPositive(long double base, long double exponent);

struct IntPair {
    int32_t lower;
    int32_t higher;
};
IntPair OrderPair(int32_t a, int32_t b);
int32_t IntMin(int32_t a, int32_t b);
int32_t IntMax(int32_t a, int32_t b);

// Delete leading or trailing blanks (code 32 only) in place.
void TrimLeadingSpaces(std::string& text);
void TrimTrailingSpaces(std::string& text);
// Trailing "0" after the "." (or "," when there is no ".") are deleted while more than one character
// follows the separator: 1.000 becomes 1.0, 2,50 becomes 2,5; a text without separator is unchanged.
void StripTrailingZeros(std::string& text);
// A copy with every "," replaced by ".".
std::string CommaToPoint(std::string_view text);
