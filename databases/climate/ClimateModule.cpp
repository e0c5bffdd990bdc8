// SPDX-License-Identifier: MIT
// Start and end of the climate module.
#include "ClimateModule.h"

#include "Curves.h"
#include "DayNumbers.h"
#include "IDBClimateAccess.h"
#include "TFunction.h"
#include "TPQTable.h"
#include "UnitSystem.h"

#include <stdexcept>

namespace {

ClimateModule* g_module = nullptr;

// Function types of the unit-system conversion.
constexpr int32_t kMoistureLoadFunction = 6;
constexpr int32_t kTemperatureFunction = 7;
constexpr int32_t kTemperatureKeptFunction = 8;
// Quantity 14: a temperature.
constexpr int32_t kTemperature = 14;

// A temperature text of the database (°C, "." or ",") in the current unit system; a text that is no
// number is kept as it stands, for the input check to report.
QString TemperatureInCurrentUnits(const QString& text)
{
    double value = 0;
    if (!ParseFloatComma(text, value))
        return text;
    return IsIPUnits() ? FormatGeneral(ConvertUnits(kTemperature, false, value), 15, 2) : text;
}

} // namespace

SineCurvePresets MakeSineCurvePresets(int year)
{
    const double augustSixteenth = EncodeDateTime(year, 8, 16);
    const double decemberFifteenth = EncodeDateTime(year, 12, 15);
    const double juneThird = EncodeDateTime(year, 6, 3);
    const double julyFifteenth = EncodeDateTime(year, 7, 15);
    SineCurvePresets p;
    p.relativeHumidity = { { { 0.45, 0.15, augustSixteenth }, { 0.5, 0.1, augustSixteenth },
        { 0.55, 0.05, augustSixteenth }, { 0.8, 0.08, decemberFifteenth } } };
    p.temperature
        = { { { 21, 1, juneThird }, { 21, 1, juneThird }, { 21, 1, juneThird }, { 9, 9, julyFifteenth } } };
    return p;
}

ClimateModule::ClimateModule(SorvaneBinding binding, int year)
    : m_binding(std::move(binding))
    , m_presets(MakeSineCurvePresets(year))
{
    if (g_module)
        throw std::logic_error("a climate module is already running");
    m_previousBinding = SetSorvaneBinding(&m_binding);
    m_previousTexts = SetClimateMessageTexts(&m_texts);
    g_module = this;
    ClimLibSetDebug(0);
    // Humidity class k: a constant load of 2k + 2 up to 0 °C, falling to none at 20 °C.
    for (int k = 0; k < 4; ++k) {
        auto f = std::make_unique<TFunction>(kMoistureLoadFunction, true);
        const QString load = QString::number(2 * k + 2);
        f->Add(StringPoint(QStringLiteral("-20"), load));
        f->Add(StringPoint(QStringLiteral("0"), load));
        f->Add(StringPoint(QStringLiteral("20"), QStringLiteral("0")));
        f->Add(StringPoint(QStringLiteral("30"), QStringLiteral("0")));
        m_humidityClass[size_t(k)] = std::move(f);
    }
    m_en15026Temperature = std::make_unique<TFunction>(kTemperatureFunction, true);
    for (auto& f : m_en15026Moisture)
        f = std::make_unique<TFunction>(kTemperatureKeptFunction, true);
}

void ClimateModule::LoadEN15026Functions(IDBClimateAccess& access, const QString& databasePath)
{
    TFunction* targets[3]
        = { m_en15026Temperature.get(), m_en15026Moisture[0].get(), m_en15026Moisture[1].get() };
    for (TFunction* f : targets)
        f->Clear();
    if (!access.Open(databasePath))
        return;
    for (int type = 0; type < 3; ++type) {
        if (!access.SelectMoistureFunction(type))
            continue;
        do {
            QString temp, value;
            if (!access.GetMoistureFunctionPoint(temp, value))
                continue;
            // The temperature function holds temperatures on both axes; the moisture functions hold
            // relative humidity in % over the temperature.
            targets[type]->Add(StringPoint(
                TemperatureInCurrentUnits(temp), type == 0 ? TemperatureInCurrentUnits(value) : value));
        } while (access.Next());
    }
    access.Close();
}

ClimateModule::~ClimateModule()
{
    for (auto& f : m_humidityClass)
        f.reset();
    m_en15026Temperature.reset();
    for (auto& f : m_en15026Moisture)
        f.reset();
    ClimLibFinalizeClimate();
    ClimLibSetDebug(0);
    g_module = nullptr;
    SetClimateMessageTexts(m_previousTexts);
    SetSorvaneBinding(m_previousBinding);
}

ClimateModule* CurrentClimateModule()
{
    return g_module;
}
