// SPDX-License-Identifier: MIT
// The process-wide unit system of the project records (0 SI, 1 IP), the records' quantity table and the
// conversion of values and record fields between the systems.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

int32_t GetUnitSystem(); // 0 SI, 1 IP; 0 at program start
QString GetUnitSystemText(); // "0" or "1"
bool IsSIUnits();
bool IsIPUnits();

// The only way to change the unit system: the constructor switches to `system` (below 0 counts as SI,
// above 1 as IP) and the destructor restores the previous one, also when an exception unwinds, unless
// Keep() was called (opening a project or a completed switch of all records).
class UnitSystemScope {
public:
    explicit UnitSystemScope(int32_t system);
    ~UnitSystemScope();
    UnitSystemScope(const UnitSystemScope&) = delete;
    UnitSystemScope& operator=(const UnitSystemScope&) = delete;

    // Leaves the new system in force after the scope.
    void Keep() { m_keep = true; }
    int32_t Previous() const { return m_previous; }

private:
    int32_t m_previous;
    bool m_keep = false;
};

// A quantity of the records in the current system.
struct TQuantityInfo {
    QString m_unitText; // of the current system
    double m_factorToIP = 1; // IP value = SI value × factor to IP
    double m_factorToSI = 1; // SI value = IP value × factor to SI
    double m_minimum = 1; // admissible input range in the current system
    double m_maximum = 1;
};

// The row of `id` for the current system; ids without a row give an empty unit, factors 1 and range 1..1.
// The range is that of RangeInCurrentSystem.
TQuantityInfo GetQuantityInfo(int32_t id);
// An SI range of quantity `id` in the current system: in IP both ends converted by ConvertUnits (so an
// affine unit converts its points, a reciprocal one swaps them), the smaller first.
std::pair<double, double> RangeInCurrentSystem(int32_t id, double siMinimum, double siMaximum);
// Id 5 (μ ↔ perm·in), 9 (sd ↔ perm) and 14 (°C ↔ °F) by formula, all others by the factor.
double ConvertUnits(int32_t id, bool toSI, double value);
// ConvertUnits to SI while IP is current, else the value unchanged.
double CurrentToSI(int32_t id, double value);
double QuantityFactor(bool toSI, int32_t id);
QString QuantityUnitText(int32_t id);
// The quantity's unit text in SI, whatever the current system (for values kept in SI).
QString QuantityUnitTextSI(int32_t id);
// " [unit]" of row `index` of the quantity table (PQUnitText) in the current system, to follow a caption.
QString PQUnitBracket(int32_t index);
QString LookupUnitText(const QString& key);
// The text ("," as ".") as a number within the row's range of the current system (failure values as
// ParseFloatRange: 1.0).
bool CheckQuantityText(int32_t id, const QString& text, double& value);

// A value of quantity `id` from the other unit system in the current one (ConvertUnits with the to-SI
// flag equal to IsSIUnits).
double ConvertFromOtherSystem(int32_t id, double value);
// A number text of a record field from the other unit system in the current one. The text ("," read as
// ".") must read completely as a number; the converted value is written by FloatToAutoText with the
// field's width (its declared size), the given decimals, trailing zeros stripped, fixed notation between
// 0.0001 and 99999.99 (outside them too for ids 7 and 47, else exponent notation) and the system's
// decimal separator. When that text is longer than the width, fewer decimals and then the exponent form
// are tried. Where that text would not convert back to the same number (held one decimal finer than the
// given text is written, at least with the given decimals), up to six more decimals and then the
// exponent form with more mantissa digits are tried, each only inside the field. A text shorter than the
// one so found that the opposite switch would write as the given text is taken instead (the given text
// was made from it by a switch): a switch to the other system and back gives the stored number again. A
// whole number is written without decimals. Nothing when the text is no number or no form fits: the field
// keeps its text.
std::optional<QString> ConvertNumberText(int32_t id, const QString& text, int32_t width, int32_t decimals);
// As ConvertNumberText, for values that are worked with in either system and must keep what they hold
// there (the widths of a layer and of its subdivisions, which must add up): into IP the converted value is
// written with as many decimals as the field holds, never a shorter text that only the way back would read
// as the stored SI text (0.08885 m is 3.4980315 in, not 3.498 in); into SI the stored text comes back as
// ConvertNumberText finds it.
std::optional<QString> ConvertValueText(int32_t id, const QString& text, int32_t width, int32_t decimals);

// The value of quantity `id` in SI converted into the current system at full precision, as the shortest text
// of at most `width` characters (written as ConvertNumberText writes, without trailing zeros) that reads as
// that value to twelve significant digits: a value stored from a short text typed in the other system comes
// back as the typed text. Nothing when no text that short holds it (the value then has no short text of
// this system, and the field's ordinary conversion applies).
std::optional<QString> ExactShortText(int32_t id, double siValue, int32_t width);

// A value of quantity `id` kept in SI (a number the database holds) as a field of `width` characters shows
// it in IP: from the whole SI value, never from an SI text rounded to a field's digits. The value's shortest
// SI text converted as a switch converts a field (ConvertNumberText with the decimals given), unless a text
// no longer than that reads as the converted value (ExactShortText): then that one, so that a number typed
// in IP comes back as typed. Nothing in SI, or when no text of that width holds it.
std::optional<QString> TextFromSI(int32_t id, double siValue, int32_t width, int32_t decimals);

double MuToPermIn(double x); // 1e10 for x <= 1e-10, else 128.8 / x
double PermInToMu(double x); // as MuToPermIn
// sd ↔ permeance: 1e10 for 0 <= x <= 1e-10, else 3.28 / x. A negative value (an sd whose absolute value
// counts without the boundary layer) keeps its sign both ways, so that it means the same in either system.
double SdToPerm(double x);
double PermToSd(double x); // as SdToPerm; a positive result below 1e-10 becomes 0
double FahrenheitToCelsius(double x);
double CelsiusToFahrenheit(double x);
// kg/m³ (SI) or lb/ft³ (IP) to volume percent and back.
double WaterContentToVolPercent(bool si, double x);
double VolPercentToWaterContent(bool si, double x);
