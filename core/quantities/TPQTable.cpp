// SPDX-License-Identifier: MIT
// The process-wide table of physical quantities with conversions between the systems and the inverse forms.
#include "TPQTable.h"

#include "NumericText.h"
#include "TextTranslation.h"
#include "UnitTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <memory>

namespace {

// Unit expressions of the factors.
constexpr double kInch = 0.0254; // [m]
constexpr double kFoot = 0.3048; // [m]
constexpr double kPound = 0.45359237; // [kg]
constexpr double kBtu = 1055.056; // [J]
constexpr double kPoundForce = 4.4482216152605; // [N]
constexpr double kGrainPerHour = 17999.69722; // [ng/s] per grain/h
constexpr double kInchHg = 3377.0; // [Pa]
constexpr double kHour = 3600.0; // [s]
constexpr double kFahrenheitInterval = 1.0 / 1.8; // [K] per °F

// A unit entry: a key of the unit text list, or (starting with "=") a fixed text.
struct QuantityRow {
    const char* longName;
    const char* shortName;
    const char* siUnit;
    const char* ipUnit;
    double factor;
    int32_t siDigits;
    int32_t ipDigits;
    double minimum;
    double maximum;
};

const QuantityRow kRows[] = {
    { "Thickness", "Thickn.", "SI_DIM", "IP_DIM", kInch, 3, 3, 1e-10, 1000 },
    { "Bulk Density", "Dens.", "SI_DEN", "IP_DEN", kPound / (kFoot * kFoot * kFoot), 3, 3, 1e-10, 5000 },
    { "Porosity", "Poro.", "SI_POR", "IP_POR", 1, 2, 2, 1e-10, 1 },
    // 0 SI digits: shown with all significant digits (see FloatToGeneralText).
    { "Spec. Heat Capacity", "Heat Cap.", "SI_CAP", "IP_CAP", 4186.800585, 0, 4, 1e-10, 1e4 },
    { "Thermal Conductivity", "Conduc.", "SI_CON", "IP_CON", 1.730734908, 4, 4, 1e-10, 1000 },
    { "Water Vapour Diffusion Resistance Factor", "Vap.Res.", "NONE", "NONE", 1, 3, 3, 1e-16, 1e12 },
    { "Water Content", "W.Cont.", "SI_DEN", "IP_DEN", kPound / (kFoot * kFoot * kFoot), 3, 3, 0, 1000 },
    { "Water Absorption Coefficient", "Abs.Coeff.", "SI_AVAL", "IP_AVAL", kPound / (kInch * kInch), 4, 4, 0,
        1e6 },
    { "Thermal Conductivity Supplement", "Cond. Suppl.", "SI_CON+", "IP_CON+", 1, 2, 2, 0, 50 },
    { "Sd-Value", "Sd", "=m", "=in", kInch, 4, 4, 1e-10, 1000 },
    { "Heat Transfer Resistance", "Heat Res.", "SI_HRES", "IP_HRES",
        (((kFoot * kFoot) * kFahrenheitInterval) / kBtu) * kHour, 4, 4, 1e-10, 1000 },
    { "Relative Humidity", "RH", "NONE", "NONE", 1, 2, 2, 0, 1 },
    { "Liquid Transport Coefficient", "DW", "SI_LIQTRA", "IP_LIQTRA", kFoot* kFoot, 2, 2, 0, 1 },
    { "Heat Transfer Coefficient", "Heat Coef.", "SI_HTRA", "IP_HTRA",
        ((kBtu / (kFoot * kFoot)) / kFahrenheitInterval) / kHour, 4, 4, 1e-10, 1000 },
    { "Temperature", "Temp.", "SI_TE", "IP_TE", kFahrenheitInterval, 3, 3, -100, 100 },
    { "Balance", "Bal.", "SI_MASSDEN", "IP_MASSDEN", kPound / (kFoot * kFoot), 3, 3, 0, 1000 },
    { "Thickness", "Thickn.", "SI_DIM2", "IP_DIM2", 2.54, 3, 3, 1e-10, 1000 },
    { "Temperature Interval", "Temp.Int.", "SI_TE", "IP_TE", kFahrenheitInterval, 3, 3, -100, 100 },
    { "Height", "Height", "SI_DIM3", "IP_DIM3", kFoot, 3, 3, 0, 1e4 },
    { "Pressure", "Pres.", "SI_PRESS", "IP_PRESS", (kPoundForce / (kInch * kInch)) / 100, 3, 3, 100, 1500 },
    { "Thickness", "Thickn.", "SI_DIM4", "IP_DIM4", 25.4, 2, 2, 1e-10, 1000 },
    { "Heat Flux", "H.Flux", "SI_HDEN", "IP_HDEN", (kBtu / kHour) / (kFoot * kFoot), 3, 3, 0, 1000 },
    { "Relative Humidity", "RH", "PERCENT", "PERCENT", 1, 2, 2, 0, 100 },
    { "Rain", "Rain", "SI_RAIN", "IP_RAIN", 25.4, 3, 3, 0, 1000 },
    { "Water Content", "W.Cont.", "=M.-%", "=M.-%", 1, 3, 3, 0, 1000 },
    { "Moisture Flux", "M.Flux", "SI_MFLU", "IP_MFLU", (kPound / kHour) / (kFoot * kFoot), 3, 3, -1, 1 },
    { "Volume", "Vol.", "SI_VOL", "IP_VOL", kFoot* kFoot* kFoot, 4, 4, 0.025, 1e4 },
    { "Moisture Load", "Mois.Load", "SI_DEN2", "IP_DEN2", (kPound / (kFoot * kFoot * kFoot)) * 1000, 3, 3, 0,
        30 },
    { "Moisture Generation Rate", "M.Rate", "SI_MRATE", "IP_MRATE", kPound / kHour, 3, 3, 0, 10 },
    { "Air Exchange Rate", "A.Ch.Rate", "=1/h", "=1/h", 1, 3, 3, 1e-10, 50 },
    { "Time", "Time", "=h", "=h", 1, 3, 3, 0, 23 },
    { "Dewpoint", "Dewpoint", "SI_TE", "IP_TE", kFahrenheitInterval, 3, 3, -100, 100 },
    { "Rain Factor", "R.Fac.", "=s/m", "=s/ft", 1 / kFoot, 3, 3, 0, 10 },
    { "Drying Factor", "Dr.Fac.", "NONE", "NONE", 1, 3, 3, 1e-10, 1e10 },
    { "Permeability", "Permb.", "=ng/smPa", "=perm in", ((kGrainPerHour * kInch) / (kFoot * kFoot)) / kInchHg,
        4, 4, 1e-10, 1e10 },
    { "Permeance", "Permc.", "SI_PERM", "IP_PERM", (kGrainPerHour / (kFoot * kFoot)) / kInchHg, 4, 4, 1e-10,
        1e10 },
    { "Abs/Em", "Abs/Em", "NONE", "NONE", 1, 2, 2, 0, 1 },
    { "Area", "Area", "SI_DIMSQ", "IP_DIMSQ", kInch* kInch, 3, 3, 0, 1e10 },
    { "Area", "Area", "SI_DIM3SQ", "IP_DIM3SQ", kFoot* kFoot, 3, 3, 0, 1e10 },
    { "Mass", "Mass", "=kg", "=lb", kPound, 3, 3, 0, 1e10 },
    { "Sun Radiation Sum", "Sun.Rad.", "SI_QDENA", "IP_QDENA", (kBtu / kHour) / (kFoot * kFoot), 3, 3, 0,
        1e10 },
    { "Normal Rain Sum", "Rain Sum", "=mm/a", "=in/a", 25.4, 3, 3, 1e-10, 1000 },
    { "Vapor Transfer Coefficient", "Vap.Coeff.", "SI_VAPTRAN", "IP_VAPTRAN",
        ((kPound / kHour) / (kFoot * kFoot)) / (kPoundForce / (kInch * kInch)), 3, 3, 0, 1 },
    { "Inclination", "Incl.", "DEGREE", "DEGREE", 1, 3, 3, 0, 360 },
    { "Humidity Ratio", "Hum.Rat.", "=kg/kg", "=lb/lb", 1, 5, 5, 0, 0.1 },
    // A heat balance and a specific enthalpy can take either sign; a range of 1e10..1e10 would reject
    // every value, so both are symmetric.
    { "Heat Balance", "H.Bal.", "SI_HDEN2", "IP_HDEN2", (kBtu / (kFoot * kFoot)) / 1e6, 5, 5, -1e10, 1e10 },
    { "Spec. Enthalpy", "Enth.", "=J/kg", "=Btu/lb", 2326.000325, 5, 5, -1e10, 1e10 },
    { "Thermal Conductivity Supplement", "Cond. Suppl.", "SI_CONT+", "IP_CONT+",
        kBtu / (((kFahrenheitInterval * kFahrenheitInterval) * kFoot) * kHour), 5, 5, 0, 0.01 },
    { "Wind Speed", "Wind Sp.", "=m/s", "=m/s", 1, 3, 3, 0, 1e10 },
    { "Pressure Difference", "Press. Diff.", "=Pa", "=Pa", 1, 3, 3, 0, 1e10 },
    { "DryingBuffer", "Dry. Buff.", "SI_MFLUA", "IP_MFLUA", (kPound * 1000) / (kFoot * kFoot), 5, 5, 0,
        1e10 },
};

constexpr int32_t kTemperature = 14;
constexpr int32_t kDewpoint = 31;
constexpr int32_t kPermeability = 34;

struct QuantityState {
    TPQTable table;
    bool reducedUnits = false;
    bool translated = false;
};

std::unique_ptr<QuantityState> g_state;

QString UnitEntry(const char* entry)
{
    if (entry[0] == '=')
        return QString::fromUtf8(entry + 1);
    return UnitTextByKey(QString::fromLatin1(entry));
}

QString ProgramUnitTextFile()
{
    // Before the application object exists the running executable names the program.
    const QFileInfo program(QCoreApplication::instance() != nullptr
            ? QCoreApplication::applicationFilePath()
            : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    if (program.fileName().isEmpty())
        return {};
    return program.dir().filePath(program.completeBaseName() + QStringLiteral(".uni"));
}

void Build(const QString& unitTextFile)
{
    LoadUnitTexts(unitTextFile);
    g_state = std::make_unique<QuantityState>();
    for (const QuantityRow& entry : kRows) {
        TPQDataSet row;
        row.m_siUnit = UnitEntry(entry.siUnit);
        row.m_ipUnit = UnitEntry(entry.ipUnit);
        row.m_factor = entry.factor;
        row.m_minimum = entry.minimum;
        row.m_maximum = entry.maximum;
        row.m_siDigits = entry.siDigits;
        row.m_ipDigits = entry.ipDigits;
        row.m_longName = QString::fromLatin1(entry.longName);
        row.m_shortName = QString::fromLatin1(entry.shortName);
        g_state->table.AddQuantity(std::move(row));
    }
}

QuantityState& State()
{
    if (!g_state)
        Build(ProgramUnitTextFile());
    return *g_state;
}

// The inverse form of the three inverse pairs is another row of the table.
int32_t InverseIndex(int32_t index)
{
    switch (index) {
    case 5:
        return 34; // diffusion resistance factor → permeability
    case 9:
        return 35; // sd-value → permeance
    case 10:
        return 13; // heat transfer resistance → coefficient
    default:
        return index;
    }
}

int32_t FormIndex(int32_t index, bool inverseForm)
{
    return inverseForm ? InverseIndex(index) : index;
}

bool IsIP(int32_t system)
{
    return system >= kSystemIP;
}

const QString kUnknown = QStringLiteral("???");

} // namespace

void InitializeQuantityTable()
{
    Build(ProgramUnitTextFile());
}

void InitializeQuantityTable(const QString& unitTextFile)
{
    Build(unitTextFile);
}

void FinalizeQuantityTable()
{
    g_state.reset();
    ClearUnitTexts();
}

const TPQTable& PQTable()
{
    return State().table;
}

void TranslateQuantityNames()
{
    QuantityState& state = State();
    if (state.translated)
        return;
    for (int32_t i = 0; i < state.table.Count(); ++i) {
        TPQDataSet& row = state.table.Row(i);
        row.m_longName = TranslateText(row.m_longName);
        row.m_shortName = TranslateText(row.m_shortName);
    }
    state.translated = true;
}

double ReferenceTemperature()
{
    return 10.0;
}

double ReferencePressure()
{
    return 1013.25;
}

bool ReducedUnits()
{
    return State().reducedUnits;
}

void SetReducedUnits(bool on)
{
    State().reducedUnits = on;
}

QString PQUnitText(int32_t index, int32_t system, bool withBrackets, bool inverseForm)
{
    const int32_t i = FormIndex(index, inverseForm);
    const QuantityState& state = State();
    if (!state.table.Contains(i))
        return kUnknown;
    const TPQDataSet& row = state.table.Row(i);
    QString text = IsIP(system) ? row.m_ipUnit : row.m_siUnit;
    if (state.reducedUnits)
        text = PlainUnitText(text);
    if (withBrackets)
        text = QChar('[') + text + QChar(']');
    return text;
}

QString PQName(int32_t index, bool inverseForm)
{
    const int32_t i = FormIndex(index, inverseForm);
    return PQTable().Contains(i) ? PQTable().Row(i).m_longName : kUnknown;
}

QString PQShortName(int32_t index, bool inverseForm)
{
    const int32_t i = FormIndex(index, inverseForm);
    return PQTable().Contains(i) ? PQTable().Row(i).m_shortName : kUnknown;
}

QString PlainUnitText(const QString& text)
{
    QString plain = text;
    plain.replace(QChar(0x00B2), QStringLiteral("^2"));
    plain.replace(QChar(0x00B3), QStringLiteral("^3"));
    plain.replace(QChar(0x00B0), QStringLiteral("deg"));
    return plain;
}

double PQFahrenheitToCelsius(double fahrenheit)
{
    return (fahrenheit - 32.0) / 1.8;
}

double PQCelsiusToFahrenheit(double celsius)
{
    return celsius * 1.8 + 32.0;
}

double ConvertToSI(int32_t index, double value)
{
    if (index == kTemperature || index == kDewpoint)
        return PQFahrenheitToCelsius(value);
    return PQTable().Contains(index) ? value * PQTable().Row(index).m_factor : value;
}

double ConvertFromSI(int32_t index, double value)
{
    if (index == kTemperature || index == kDewpoint)
        return PQCelsiusToFahrenheit(value);
    return PQTable().Contains(index) ? value / PQTable().Row(index).m_factor : value;
}

double Reciprocal(double x)
{
    // 1e10 stands for "no resistance / infinitely permeable" in every inverse pair.
    return x == 0.0 ? 1e10 : 1.0 / x;
}

double StillAirPermeability(int32_t system)
{
    // δa = 196800·(T + 273)^0.81 / (p·100): T in °C, p in hPa; p·100 is Pa.
    const double deltaA
        = 196800.0 * std::pow(ReferenceTemperature() + 273.0, 0.81) / (ReferencePressure() * 100.0);
    return IsIP(system) ? ConvertFromSI(kPermeability, deltaA) : deltaA;
}

bool PQConvert(int32_t index, double value, int32_t sourceSystem, int32_t sourceForm, int32_t destSystem,
    int32_t destForm, double& result)
{
    if (!PQTable().Contains(index))
        return false;
    const bool sIP = IsIP(sourceSystem);
    const bool dIP = IsIP(destSystem);
    const bool sInverse = sourceForm == kFormInverse;
    const bool dInverse = destForm == kFormInverse;

    if (sInverse == dInverse) {
        const int32_t i = sInverse ? InverseIndex(index) : index;
        if (sIP == dIP)
            result = value;
        else
            result = dIP ? ConvertFromSI(i, value) : ConvertToSI(i, value);
        return true;
    }

    if (index == 10) {
        // Heat transfer resistance R and coefficient U = 1/R.
        if (sIP == dIP)
            result = Reciprocal(value);
        else if (!sIP && sInverse) // SI U → IP R
            result = ConvertFromSI(10, Reciprocal(value));
        else if (sIP && sInverse) // IP U → SI R
            result = ConvertToSI(10, Reciprocal(value));
        else if (!sIP) // SI R → IP U
            result = Reciprocal(ConvertFromSI(10, value));
        else // IP R → SI U
            result = Reciprocal(ConvertToSI(10, value));
        return true;
    }

    if (index == 5 || index == 9) {
        // μ and δ = δa/μ; sd and W = δa/sd.
        const int32_t i2 = index == 5 ? 34 : 35;
        const double deltaA0 = StillAirPermeability(kSystemSI);
        if (sIP == dIP)
            result = StillAirPermeability(sourceSystem) * Reciprocal(value);
        else if (!sIP && sInverse) // SI inverse → IP direct
            result = ConvertFromSI(index, deltaA0 * Reciprocal(value));
        else if (sIP && !sInverse) // IP direct → SI inverse
            result = deltaA0 * Reciprocal(ConvertToSI(index, value));
        else if (sIP && sInverse) // IP inverse → SI direct
            result = deltaA0 * Reciprocal(ConvertToSI(i2, value));
        else // SI direct → IP inverse
            result = ConvertFromSI(i2, deltaA0 * Reciprocal(value));
        return true;
    }
    return false;
}

bool ParseFloatComma(const QString& text, double& value)
{
    double parsed = 0.0;
    if (text.isEmpty() || !qstr::ParseFloatRangeStr(text, parsed, -HUGE_VAL, HUGE_VAL))
        return false;
    value = parsed;
    return true;
}

bool PQConvertText(int32_t index, const QString& text, int32_t sourceSystem, int32_t sourceForm,
    int32_t destSystem, int32_t destForm, QString& result)
{
    double value = 0.0;
    double converted = 0.0;
    if (!ParseFloatComma(text, value)
        || !PQConvert(index, value, sourceSystem, sourceForm, destSystem, destForm, converted))
        return false;
    const TPQDataSet& row = PQTable().Row(index);
    result = qstr::FloatToGeneralText(converted, IsIP(destSystem) ? row.m_ipDigits : row.m_siDigits);
    return true;
}

bool PQOutOfRange(int32_t index, int32_t system, int32_t form, double value)
{
    double si = 0.0;
    if (!PQConvert(index, value, system, form, kSystemSI, kFormDirect, si))
        return false;
    const TPQDataSet& row = PQTable().Row(index);
    return si < row.m_minimum || si > row.m_maximum;
}

bool PQTextOutOfRange(int32_t index, const QString& text, int32_t system, int32_t form)
{
    double value = 0.0;
    if (!ParseFloatComma(text, value))
        return true;
    return PQOutOfRange(index, system, form, value);
}

QString PQRangeText(int32_t index, int32_t system, bool inverseForm)
{
    const int32_t i = FormIndex(index, inverseForm);
    if (!PQTable().Contains(i))
        return kUnknown;
    const TPQDataSet& row = PQTable().Row(i);
    auto shown
        = [&](double si) { return qstr::FloatToGeneralText(IsIP(system) ? ConvertFromSI(i, si) : si, 2); };
    // 1e-10 is the table's "just above zero"; it reads as an open interval from 0.
    const QString lower = row.m_minimum == 1e-10 ? QStringLiteral("]0..")
                                                 : QChar('[') + shown(row.m_minimum) + QStringLiteral("..");
    return lower + shown(row.m_maximum) + QChar(']');
}
