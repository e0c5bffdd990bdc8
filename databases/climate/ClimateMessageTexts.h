// SPDX-License-Identifier: MIT
// The climate module's user-visible texts: English at first, translated in place when the module starts.
// Their English wording is the translation key and stays exactly as it is.
#pragma once

#include <QString>
#include <array>
#include <cstddef>

// Index of a text of ClimateMessageTexts, in declaration order.
enum class ClimateMessage : std::size_t {
    CannotStartBeyondEnd,
    NoClimateFileSelected,
    ClimateFile,
    ClimateFileNotFound,
    TypeNotSupported,
    UnableToReadRelativeHumidity,
    UnableToReadStartDate,
    FileFormatUnknown,
    ErrorOpeningClimateFile,
    GeographicDataNotRead,
    WetOnlyWithAirTemperature,
    TimeNotAscending,
    InvalidVelmClimateDate,
    StartBeforeClimateFile,
    ExplicitRadiationWithoutRadiation,
    FileContainsNo,
    HourlyValuesWholeYear,
    InvalidSineCurveParameter,
    InvalidIndoorTemperature,
    InvalidMoistureLoadFunctionInput,
    AirConditioningSystem,
    InvalidInputFor,
    InvalidMoistureGenerationRate,
    InvalidAirChangeRate,
    InvalidVolume,
    ColumnsDoNotMatch,
    UnableToReadTemperatureShift,
    InvalidCloudIndex,
    AirTemperature,
    AirHumidity,
    GeographicLongitude,
    GeographicLatitude,
    TimeZone,
    HeightAmsl,
    ShorterThanOneYear,
    KliNotForDesignedClimate,
    InvalidMoistureFunction,
    InvalidTemperatureFunction,
    MoistureLoadFunction,
    OutOfRange,
    InvalidInputAt,
    Count
};

// The 41 texts, each addressed by its ClimateMessage.
class ClimateMessageTexts {
public:
    static constexpr std::size_t kCount = static_cast<std::size_t>(ClimateMessage::Count);

    // Every text in English.
    ClimateMessageTexts();

    const QString& Text(ClimateMessage id) const { return m_texts[static_cast<std::size_t>(id)]; }
    void SetText(ClimateMessage id, const QString& text) { m_texts[static_cast<std::size_t>(id)] = text; }
    // Replaces every text by the translation of its English key (a caller that keeps some texts English
    // sets them back afterwards).
    void Translate();

    // The English text, the key of its translation.
    static QString English(ClimateMessage id);

private:
    std::array<QString, kCount> m_texts;
};

// The texts in use: those of the running climate module, else the English ones.
const ClimateMessageTexts& CurrentClimateMessageTexts();
// Shorthand for CurrentClimateMessageTexts().Text(id).
const QString& ClimateText(ClimateMessage id);
// Installs a set (not owned; null puts the English set back); returns the previously installed one.
const ClimateMessageTexts* SetClimateMessageTexts(const ClimateMessageTexts* texts);
