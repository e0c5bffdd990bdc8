// SPDX-License-Identifier: MIT
// The process-wide table of physical quantities (units of both systems, IP-to-SI factors, display digits,
// admissible SI ranges) with conversions between the systems and between the inverse quantity forms.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// Unit systems and quantity forms as the table's callers pass them.
inline constexpr int32_t kSystemSI = 0;
inline constexpr int32_t kSystemIP = 1;
inline constexpr int32_t kFormDirect = 0;
inline constexpr int32_t kFormInverse = 1;

// One quantity of the table.
struct TPQDataSet {
    QString m_siUnit;
    QString m_ipUnit;
    double m_factor
        = 1.0; // SI value = IP value × factor (indexes 14 and 31 convert by the Fahrenheit formula)
    double m_minimum = 0.0; // admissible range, SI
    double m_maximum = 0.0;
    int32_t m_siDigits = 3; // significant digits of displayed values
    int32_t m_ipDigits = 3;
    QString m_longName;
    QString m_shortName;
};

// The quantity table, addressed by quantity id (row index). One instance exists while the program runs.
class TPQTable {
public:
    void AddQuantity(TPQDataSet row) { m_rows.push_back(std::move(row)); }
    int32_t Count() const { return static_cast<int32_t>(m_rows.size()); }
    bool Contains(int32_t index) const { return index >= 0 && index < Count(); }
    const TPQDataSet& Row(int32_t index) const { return m_rows.at(static_cast<std::size_t>(index)); }
    TPQDataSet& Row(int32_t index) { return m_rows.at(static_cast<std::size_t>(index)); }

private:
    std::vector<TPQDataSet> m_rows;
};

// Loads the unit texts (resource, else the program's ".uni" file) and builds the table; clears the
// reduced-units and translated flags. Called at program start; the other routines build it on first use.
void InitializeQuantityTable();
// As InitializeQuantityTable with another unit-text file.
void InitializeQuantityTable(const QString& unitTextFile);
// Frees the table and the unit text list.
void FinalizeQuantityTable();
// The process-wide table (built on first use).
const TPQTable& PQTable();

// Passes every long and short name through TranslateText once; later calls do nothing.
void TranslateQuantityNames();

// Reference state of still air for the vapour permeability.
double ReferenceTemperature(); // [°C] 10
double ReferencePressure(); // [hPa] 1013.25
// Unit texts without superscripts and degree signs (set by the project options).
bool ReducedUnits();
void SetReducedUnits(bool on);

// Unit text of the quantity in the system; "???" beyond the table. The inverse form takes 5 → 34,
// 9 → 35 and 10 → 13.
QString PQUnitText(int32_t index, int32_t system, bool withBrackets, bool inverseForm = false);
QString PQName(int32_t index, bool inverseForm = false);
QString PQShortName(int32_t index, bool inverseForm = false);
// "²" → "^2", "³" → "^3", "°" → "deg".
QString PlainUnitText(const QString& text);

double PQFahrenheitToCelsius(double fahrenheit); // (x − 32) / 1.8
double PQCelsiusToFahrenheit(double celsius); // x × 1.8 + 32
// IP value to SI and back (indexes 14 and 31 by the Fahrenheit formula, all others by the factor).
// An index outside the table leaves the value unchanged.
double ConvertToSI(int32_t index, double value);
double ConvertFromSI(int32_t index, double value);
// 1/x; 1e10 for x = 0.
double Reciprocal(double x);
// Vapour permeability of still air δa = 196800·(T + 273)^0.81 / (p·100) at the reference state,
// in ng/(s·m·Pa) for SI (about 188.04), converted to the IP permeability unit for system 1.
double StillAirPermeability(int32_t system);

// Converts between systems and forms (0 direct, 1 inverse); false for an index beyond the table or for
// different forms of a quantity without inverse.
bool PQConvert(int32_t index, double value, int32_t sourceSystem, int32_t sourceForm, int32_t destSystem,
    int32_t destForm, double& result);
// A complete number text, "," taken as ".".
bool ParseFloatComma(const QString& text, double& value);
// ParseFloatComma, PQConvert, then the destination system's significant digits of the row; on failure
// the output is not set.
bool PQConvertText(int32_t index, const QString& text, int32_t sourceSystem, int32_t sourceForm,
    int32_t destSystem, int32_t destForm, QString& result);
// True when the value, converted to SI direct, lies outside the row's range; false when it cannot be
// converted.
bool PQOutOfRange(int32_t index, int32_t system, int32_t form, double value);
// True for a text that is no number, else PQOutOfRange.
bool PQTextOutOfRange(int32_t index, const QString& text, int32_t system, int32_t form);
// "[min..max]" in the system with 2 significant digits; a minimum of exactly 1e-10 shows as "]0..".
QString PQRangeText(int32_t index, int32_t system, bool inverseForm = false);
