// SPDX-License-Identifier: MIT
// The source texts translated once per process and the source editor's caption table.
#include "SourceTexts.h"

#include "TextTranslation.h"

#include <mutex>

namespace {
SourceTexts& MutableProcessTexts()
{
    static SourceTexts texts;
    return texts;
}

QStringList Translated(const QStringList& texts)
{
    QStringList result;
    result.reserve(texts.size());
    for (const QString& text : texts)
        result.append(TranslateText(text));
    return result;
}
} // namespace

void SourceTexts::Translate()
{
    for (QString* text : { &heatSource, &moistureSource, &airChangeSource, &depthInLayer, &startDepthInLayer,
             &endDepthInLayer, &sourceType, &airChangeFromFile, &heatTransientFromFile,
             &fractionOfSolarRadiation, &moistureTransientFromFile, &fractionOfDrivingRain, &airChanges,
             &envelopeInfiltrationQ50, &stackHeight, &mechanicalVentilationOverpressure })
        *text = TranslateText(*text);
}

const SourceTexts& ProcessSourceTexts()
{
    return MutableProcessTexts();
}

void TranslateSourceTexts()
{
    static std::once_flag once;
    std::call_once(once, [] { MutableProcessTexts().Translate(); });
}

SourceEditorCaptions SourceEditorCaptionsEnglish()
{
    SourceEditorCaptions captions;
    captions.wholeLayer = QStringLiteral("Whole Layer");
    captions.clipping = QStringLiteral("Source Term Clipping");
    captions.clippingOptions
        = { QStringLiteral("No Clipping"), QStringLiteral("Clipping to Max. Water Saturation"),
              QStringLiteral("Clipping to Free Water Saturation"), QStringLiteral("User Defined") };
    captions.heatSourceTypes
        = { QStringLiteral("Transient from File"), QStringLiteral("Fraction of incident Solar Radiation") };
    captions.moistureSourceTypes
        = { QStringLiteral("Transient from File"), QStringLiteral("Fraction of Driving Rain"),
              QStringLiteral("Infiltration model QOR"), QStringLiteral("Moisture Load (DIN 68800)") };
    captions.airChangeOrigins = { QStringLiteral("left-hand side"), QStringLiteral("right-hand side") };
    return captions;
}

SourceEditorCaptions TranslatedSourceEditorCaptions()
{
    SourceEditorCaptions captions = SourceEditorCaptionsEnglish();
    captions.wholeLayer = TranslateText(captions.wholeLayer);
    captions.clipping = TranslateText(captions.clipping);
    captions.clippingOptions = Translated(captions.clippingOptions);
    captions.heatSourceTypes = Translated(captions.heatSourceTypes);
    captions.moistureSourceTypes = Translated(captions.moistureSourceTypes);
    captions.airChangeOrigins = Translated(captions.airChangeOrigins);
    return captions;
}
