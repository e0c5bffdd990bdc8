// SPDX-License-Identifier: MIT
// The source texts are translated once per process; the source editor's captions follow the language.
#include "SourceTexts.h"

#include "../../translation/tests/LanguageFileWriter.h"
#include "TextTranslation.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(SourceTextsTest, TranslatedOnceInTheLanguageOfTheFirstCall)
{
    SetCollectMissing(false);
    const SourceTexts english;
    EXPECT_EQ(ProcessSourceTexts().heatSource, english.heatSource) << "English until translated";
    EXPECT_EQ(ProcessSourceTexts().heatTransientFromFile, ProcessSourceTexts().moistureTransientFromFile);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString german = dir.filePath(QStringLiteral("VELM.ger"));
    WriteLanguageFile(german,
        { QStringLiteral("Heat Source\tWärmequelle"), QStringLiteral("Stack Height\tSchachthöhe"),
            QStringLiteral("Transient from File\tInstationär aus Datei"),
            QStringLiteral("Whole Layer\tGanze Schicht"), QStringLiteral("No Clipping\tKeine Begrenzung"),
            QStringLiteral("Infiltration model QOR\tInfiltrationsmodell QOR"),
            QStringLiteral("right-hand side\trechte Seite") });
    const QString french = dir.filePath(QStringLiteral("VELM.fra"));
    WriteLanguageFile(french,
        { QStringLiteral("Heat Source\tSource de chaleur"), QStringLiteral("Whole Layer\tCouche entière") });

    SetLanguageFile(german);
    TranslateSourceTexts();
    const SourceTexts& texts = ProcessSourceTexts();
    EXPECT_EQ(texts.heatSource, QStringLiteral("Wärmequelle"));
    EXPECT_EQ(texts.stackHeight, QStringLiteral("Schachthöhe"));
    EXPECT_EQ(texts.heatTransientFromFile, QStringLiteral("Instationär aus Datei"));
    EXPECT_EQ(texts.moistureTransientFromFile, QStringLiteral("Instationär aus Datei"));
    EXPECT_EQ(texts.airChanges, QStringLiteral("Air Changes")) << "no translation: the English text stays";

    const SourceEditorCaptions captions = TranslatedSourceEditorCaptions();
    EXPECT_EQ(captions.wholeLayer, QStringLiteral("Ganze Schicht"));
    EXPECT_EQ(captions.clippingOptions.value(0), QStringLiteral("Keine Begrenzung"));
    EXPECT_EQ(captions.moistureSourceTypes.value(2), QStringLiteral("Infiltrationsmodell QOR"));
    EXPECT_EQ(captions.airChangeOrigins.value(1), QStringLiteral("rechte Seite"));

    SetLanguageFile(french);
    TranslateSourceTexts();
    EXPECT_EQ(ProcessSourceTexts().heatSource, QStringLiteral("Wärmequelle")) << "later calls do nothing";
    EXPECT_EQ(TranslatedSourceEditorCaptions().wholeLayer, QStringLiteral("Couche entière"))
        << "the caption table follows the language in effect";
}

} // namespace
