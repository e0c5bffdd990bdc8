// SPDX-License-Identifier: MIT
// The language table: rows 0, 10, 12 and one outside the table, the language file name, and the positions
// above 11 the dialog offers, the file a language needs.
#include "LanguageChoice.h"

#include "RegistryReader.h"
#include "TOptionen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(LanguageChoice, TableRows)
{
    const struct {
        int p;
        const char* extension;
        const char* help;
        bool reduced;
        const char* calvane;
    } rows[] = {
        { 0, "Ger", "D.chm", false, "Calvane.ger" },
        { 10, "Cze", "E.chm", true, "Calvane.eng" },
        { 12, "Chn", "CN.chm", true, "Calvane.eng" },
        { 14, "Eng", "E.chm", false, "Calvane.eng" },
        { -1, "Eng", "E.chm", false, "Calvane.eng" },
    };
    for (const auto& r : rows) {
        const LanguageSettings s = LanguageSettingsFor(r.p);
        EXPECT_EQ(s.extension, QLatin1String(r.extension)) << r.p;
        EXPECT_EQ(s.helpSuffix, QLatin1String(r.help)) << r.p;
        EXPECT_EQ(s.reducedUnits, r.reduced) << r.p;
        EXPECT_EQ(s.calvaneFile, QLatin1String(r.calvane)) << r.p;
    }
    EXPECT_EQ(LanguageFileFor(QStringLiteral("/opt/velm/VELM"), 4), QStringLiteral("VELM.Fre"));
    EXPECT_EQ(LanguageFileFor(QStringLiteral("/opt/velm/VELM.bin"), 11), QStringLiteral("VELM.Jap"));
}

TEST(LanguageChoice, PositionsAboveElevenNeedTheirFiles)
{
    const struct {
        int count;
        bool chn, kor;
        int offered;
    } cases[] = { { 10, true, true, 10 }, { 16, false, false, 12 }, { 16, true, false, 13 },
        { 16, true, true, 14 }, { 16, false, true, 12 }, { 13, true, true, 13 } };
    for (const auto& c : cases)
        EXPECT_EQ(OfferedLanguageCount(c.count, c.chn, c.kor), c.offered)
            << c.count << ' ' << c.chn << ' ' << c.kor;
}

TEST(LanguageChoice, OkStoresTheChoiceAndTheSameLanguageCancels)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("VELM"));
    QFile help(dir.filePath(QStringLiteral("VELM_PRO_F.chm")));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    TOptionen options;
    options.SetSmallInt(TOptionen::fLanID, 1);
    options.SetString(TOptionen::fHelpFile, QStringLiteral("VELM_PRO_E.chm"));

    // No machine settings file: the options change, nothing else happens.
    {
        ScopedMachineRegistryFile machine(dir.filePath(QStringLiteral("missing.ini")));
        EXPECT_FALSE(ApplyLanguageChoice(options, 1, program));
        EXPECT_TRUE(ApplyLanguageChoice(options, 10, program));
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.ini"))));
    }
    EXPECT_EQ(options.GetSmallInt(TOptionen::fLanID), 10);
    EXPECT_EQ(options.GetString(TOptionen::fLanFile), QStringLiteral("VELM.Cze"));
    EXPECT_EQ(options.GetSmallInt(TOptionen::fReducedUnits), 1);
    EXPECT_EQ(options.GetString(TOptionen::fHelpFile), QStringLiteral("VELM_PRO_E.chm"))
        << "its help file is missing";

    // A writable machine settings file takes the U-value tool's language; the present help file is taken.
    const QString ini = dir.filePath(QStringLiteral("machine.ini"));
    QFile iniFile(ini);
    ASSERT_TRUE(iniFile.open(QIODevice::WriteOnly));
    iniFile.close();
    ScopedMachineRegistryFile machine(ini);
    EXPECT_TRUE(ApplyLanguageChoice(options, 0, program));
    EXPECT_TRUE(ApplyLanguageChoice(options, 4, program));
    EXPECT_EQ(options.GetString(TOptionen::fHelpFile), QStringLiteral("VELM_PRO_F.chm"));
    EXPECT_EQ(options.GetSmallInt(TOptionen::fReducedUnits), 0);
    QString text;
    EXPECT_TRUE(
        ReadRegistryString(QStringLiteral("SOFTWARE\\QOR-Software\\VELM5"), QStringLiteral("Calvane"), text));
    EXPECT_EQ(text, QStringLiteral("Calvane.eng"));
}

// A language can be chosen when its file stands beside the program; English always, its texts are the
// program's own.
TEST(LanguageChoice, ALanguageNeedsItsFileBesideTheProgram)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("VELM"));
    EXPECT_TRUE(LanguageFileInstalled(program, 1));
    EXPECT_FALSE(LanguageFileInstalled(program, 0));
    EXPECT_FALSE(LanguageFileInstalled(program, 4));
    QFile german(program + QStringLiteral(".Ger"));
    ASSERT_TRUE(german.open(QIODevice::WriteOnly));
    german.close();
    EXPECT_TRUE(LanguageFileInstalled(program, 0));
    EXPECT_FALSE(LanguageFileInstalled(program, 4));
}
