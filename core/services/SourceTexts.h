// SPDX-License-Identifier: MIT
// The texts of the source editor that the reports of sources and statistics print: the sixteen source
// texts translated once per process, and the captions of the editor's controls.
#pragma once

#include <QString>
#include <QStringList>

// The sixteen source texts. They hold the English texts until TranslateSourceTexts has run.
struct SourceTexts {
    QString heatSource = QStringLiteral("Heat Source");
    QString moistureSource = QStringLiteral("Moisture Source");
    QString airChangeSource = QStringLiteral("Air Change Source");
    QString depthInLayer = QStringLiteral("Depth in Layer");
    QString startDepthInLayer = QStringLiteral("Start Depth in Layer");
    QString endDepthInLayer = QStringLiteral("End Depth in Layer");
    QString sourceType = QStringLiteral("Source Type");
    QString airChangeFromFile = QStringLiteral("Air Change from File");
    QString heatTransientFromFile = QStringLiteral("Transient from File");
    QString fractionOfSolarRadiation = QStringLiteral("Fraction of incident Solar Radiation");
    QString moistureTransientFromFile = QStringLiteral("Transient from File");
    QString fractionOfDrivingRain = QStringLiteral("Fraction of Driving Rain");
    QString airChanges = QStringLiteral("Air Changes");
    QString envelopeInfiltrationQ50 = QStringLiteral("Envelope Infiltration Q50");
    QString stackHeight = QStringLiteral("Stack Height");
    QString mechanicalVentilationOverpressure = QStringLiteral("Mechanical Ventilation Overpressure");

    // Replaces every text by its translation in the language loaded now.
    void Translate();
};

// The process-wide source texts.
const SourceTexts& ProcessSourceTexts();
// On its first call in the process translates the process-wide source texts; later calls do nothing, so the
// texts stay in the language of that first call.
void TranslateSourceTexts();

// Captions of the source editor's controls, in the order of their items.
struct SourceEditorCaptions {
    QString wholeLayer; // spread button "Whole Layer"
    QString clipping; // group "Source Term Clipping" (without its unit)
    QStringList clippingOptions; // by ".SourceTermClipID" 0..3
    QStringList heatSourceTypes; // source-type group of a heat source, by ".TypeID" 0..1
    QStringList moistureSourceTypes; // of a moisture source, by ".TypeID" 0..3 (2: the infiltration model)
    QStringList airChangeOrigins; // "mix with air from", by ".AchOriginID" 0..1
};

// The captions in English, as the editor is designed.
SourceEditorCaptions SourceEditorCaptionsEnglish();
// The captions translated into the language loaded now (the editor form and the reports use this one table).
SourceEditorCaptions TranslatedSourceEditorCaptions();
