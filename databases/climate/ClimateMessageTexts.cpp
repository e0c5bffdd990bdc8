// SPDX-License-Identifier: MIT
// The climate module's English texts and the installed set.
#include "ClimateMessageTexts.h"

#include "TextTranslation.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// In declaration order of ClimateMessage; the spelling is the translation key.
constexpr const char* kEnglish[ClimateMessageTexts::kCount] = {
    "Can not start calcuation beyond end of Climate File",
    "No Climate File selected",
    "Climate File",
    "Climate File: %s not found.",
    "The type of the selected climate file is not supported",
    "Unable to read Relative Humidity \"%s\"",
    "Unable to read Startdate.",
    "Fileformat unknown",
    "Error opening climate file",
    "Geogr.Latitude/Longitude and AMSL could not be read from file.",
    "Designed Indoor Climate with a .WET-File is only available with Option \"Air Temperature\"",
    "Time not in ascending order in line %d",
    "Invalid date of VELM-Climate",
    "Starting date of calculation is earlier than starting date of climate file.",
    "Explicit Radiation Balance is not allowed with a WET-File without Radiation",
    "File contains no %s",
    "Climate File must have hourly values from Jan/1 to Dec/31",
    "Invalid input at Sine curve parameter;",
    "Invalid input for indoor temperature",
    "invalid input at Moisture Load Function",
    "Air-contitioning system",
    "Invalid input for %s",
    "Invalid input at indoor Moisture Generation Rate",
    "Invalid input at indoor Air Change Rate",
    "Invalid input at indoor volume",
    "Number of columns do not match",
    "Unable to read Temperatur Shift \"%s\"",
    "Invalid input for Cloud Index",
    "Air Temperature",
    "Air Humidity",
    "Geographic Longitude",
    "Geographic Latitude",
    "Time Zone [hours from UTC]",
    "Height AMSL",
    "Selected Climate File is shorter than one year",
    "KLI-File is not supported for designed indoor climate",
    "invalid input at Moisture Function",
    "invalid input at Temperature Function",
    "Moisture Load Function",
    "%s is out of Range",
    "Invalid input at",
};

const ClimateMessageTexts* g_texts = nullptr;

} // namespace

ClimateMessageTexts::ClimateMessageTexts()
{
    for (std::size_t i = 0; i < kCount; ++i)
        m_texts[i] = QString::fromUtf8(kEnglish[i]);
}

QString ClimateMessageTexts::English(ClimateMessage id)
{
    const auto i = static_cast<std::size_t>(id);
    return i < kCount ? QString::fromUtf8(kEnglish[i]) : QString();
}

void ClimateMessageTexts::Translate()
{
    // These messages of the ASHRAE 160 and function inputs are shown in English in every language.
    static constexpr ClimateMessage kEnglishOnly[] = { ClimateMessage::InvalidMoistureGenerationRate,
        ClimateMessage::InvalidAirChangeRate, ClimateMessage::InvalidVolume,
        ClimateMessage::ColumnsDoNotMatch, ClimateMessage::InvalidTemperatureFunction };
    for (std::size_t i = 0; i < kCount; ++i) {
        const QString english = QString::fromUtf8(kEnglish[i]);
        const bool keep
            = std::find(std::begin(kEnglishOnly), std::end(kEnglishOnly), static_cast<ClimateMessage>(i))
            != std::end(kEnglishOnly);
        m_texts[i] = keep ? english : TranslateText(english);
    }
    // The cloud-index message is the general invalid-input text with the translated name filled in.
    const std::array<FormatArg, 1> name { FormatArg(TranslateText(QStringLiteral("Cloud Index"))) };
    SetText(ClimateMessage::InvalidCloudIndex,
        FormatText(TranslateText(QString::fromUtf8(
                       kEnglish[static_cast<std::size_t>(ClimateMessage::InvalidInputFor)])),
            name));
}

const ClimateMessageTexts& CurrentClimateMessageTexts()
{
    static const ClimateMessageTexts english;
    return g_texts ? *g_texts : english;
}

const QString& ClimateText(ClimateMessage id)
{
    return CurrentClimateMessageTexts().Text(id);
}

const ClimateMessageTexts* SetClimateMessageTexts(const ClimateMessageTexts* texts)
{
    const ClimateMessageTexts* previous = g_texts;
    g_texts = texts;
    return previous;
}
