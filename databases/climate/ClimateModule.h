// SPDX-License-Identifier: MIT
// The climate module's process-wide objects, made when the program starts and released when it ends: the
// library binding in use, the message texts, the sine-curve presets and the humidity-class and EN 15026
// functions.
#pragma once

#include "ClimateMessageTexts.h"
#include "SorvaneBinding.h"

#include <array>
#include <memory>

class IDBClimateAccess;
class TFunction;

// One preset of an annual sine curve.
struct SineCurvePreset {
    double mean = 0; // relative humidity [0..1] or temperature [°C]
    double amplitude = 0; // same unit as the mean
    double maximumDate = 0; // date-time of the maximum, in the current year at 00:00
};

// The sine-curve presets of moisture-load choices 0-3 (choice 4 is the user's own curve).
struct SineCurvePresets {
    std::array<SineCurvePreset, 4> relativeHumidity;
    std::array<SineCurvePreset, 4> temperature;
};

// The presets with their dates in `year`.
SineCurvePresets MakeSineCurvePresets(int year);

// The climate module of a running program; the application makes one at start, after the program's
// folder is known, and keeps it until it ends. Construction installs the binding and the texts, switches
// the library's debug log off, creates the seven registered functions and dates the presets. Destruction
// frees the functions, finalises every climate of the library, switches the log off and uninstalls.
// Only one may exist at a time.
class ClimateModule {
public:
    // `binding`: a loaded library (LoadSorvaneBinding) or a test's slots. `year`: the current year.
    ClimateModule(SorvaneBinding binding, int year);
    ~ClimateModule();
    ClimateModule(const ClimateModule&) = delete;
    ClimateModule& operator=(const ClimateModule&) = delete;

    const SorvaneBinding& Binding() const { return m_binding; }
    ClimateMessageTexts& Texts() { return m_texts; }
    const SineCurvePresets& Presets() const { return m_presets; }
    // Humidity classes 0..3: moisture load over the outdoor temperature [°C], function type 6.
    TFunction& HumidityClassFunction(int humidityClass) { return *m_humidityClass.at(size_t(humidityClass)); }
    // EN 15026 temperature (type 7) and moisture functions 0, 1 (type 8); empty until filled from the
    // climate database.
    TFunction& EN15026TemperatureFunction() { return *m_en15026Temperature; }
    TFunction& EN15026MoistureFunction(int index) { return *m_en15026Moisture.at(size_t(index)); }
    // Fills the three EN 15026 functions anew from the climate database `databasePath` through `access`
    // (opened and closed again): type 0 into the temperature function, types 1 and 2 into the moisture
    // functions, by ascending temperature. Temperatures arrive in °C and are held in the current unit
    // system; the relative humidities [%] stay as stored. A database that cannot be read leaves them
    // empty.
    void LoadEN15026Functions(IDBClimateAccess& access, const QString& databasePath);

private:
    SorvaneBinding m_binding;
    const SorvaneBinding* m_previousBinding;
    ClimateMessageTexts m_texts;
    const ClimateMessageTexts* m_previousTexts;
    SineCurvePresets m_presets;
    std::array<std::unique_ptr<TFunction>, 4> m_humidityClass;
    std::unique_ptr<TFunction> m_en15026Temperature;
    std::array<std::unique_ptr<TFunction>, 2> m_en15026Moisture;
};

// The running climate module; null when none.
ClimateModule* CurrentClimateModule();
