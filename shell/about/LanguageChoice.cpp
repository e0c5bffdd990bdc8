// SPDX-License-Identifier: MIT
// The language table of the language dialog.
#include "LanguageChoice.h"

#include "DBLookups.h"
#include "RegistryReader.h"
#include "TOptionen.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

LanguageSettings LanguageSettingsFor(int position)
{
    struct Row {
        const char* extension;
        const char* help;
        bool reduced;
    };
    static constexpr Row kRows[] = { { "Ger", "D.chm", false }, { "Eng", "E.chm", false },
        { "Fin", "E.chm", false }, { "Pol", "E.chm", false }, { "Fre", "F.chm", false },
        { "Nor", "E.chm", false }, { "Swe", "E.chm", false }, { "Spa", "E.chm", false },
        { "Ita", "E.chm", false }, { "Por", "E.chm", false }, { "Cze", "E.chm", true },
        { "Jap", "J.chm", true }, { "Chn", "CN.chm", true }, { "Kor", "KR.chm", true } };
    constexpr int count = int(sizeof(kRows) / sizeof(kRows[0]));
    const Row& row = position >= 0 && position < count ? kRows[position] : kRows[1];
    return { QLatin1String(row.extension), QLatin1String(row.help), row.reduced,
        QLatin1String(position == 0 ? "Calvane.ger" : "Calvane.eng") };
}

QString LanguageFileFor(const QString& programFileName, int position)
{
    const QFileInfo info(programFileName);
    const QString base = info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
    return base + QLatin1Char('.') + LanguageSettingsFor(position).extension;
}

bool LanguageFileInstalled(const QString& programFile, int position)
{
    constexpr int kEnglish = 1;
    if (position == kEnglish)
        return true;
    return QFileInfo(QFileInfo(programFile).dir().filePath(LanguageFileFor(programFile, position))).isFile();
}

int OfferedLanguageCount(int count, bool hasChineseFile, bool hasKoreanFile)
{
    int offered = count < 12 ? count : 12;
    if (offered == 12 && count > 12 && hasChineseFile) {
        offered = 13;
        if (count > 13 && hasKoreanFile)
            offered = 14;
    }
    return offered;
}

bool ApplyLanguageChoice(TOptionen& options, int position, const QString& programFile)
{
    if (position == options.GetSmallInt(TOptionen::fLanID))
        return false;
    const LanguageSettings settings = LanguageSettingsFor(position);
    options.SetSmallInt(TOptionen::fLanID, int16_t(position));
    options.SetString(TOptionen::fLanFile, LanguageFileFor(programFile, position));
    options.SetSmallInt(TOptionen::fReducedUnits, settings.reducedUnits ? 1 : 0);
    const QString help = QStringLiteral("VELM_PRO_") + settings.helpSuffix;
    if (QFileInfo::exists(QFileInfo(programFile).dir().filePath(help)))
        options.SetString(TOptionen::fHelpFile, help);
    // The machine settings are opened, never created: without the right to write them nothing happens.
    const QFileInfo machine(MachineRegistryFile());
    // The value is written only over a regular file read through the door, never through a link or into a
    // pipe (RegistryReader.h); a file that cannot take it keeps what it holds and is said on the error
    // output.
    if (machine.exists() && machine.isWritable()) {
        QString problem;
        if (!WriteRegistryString(QStringLiteral("Software\\QOR-Software\\VELM5"), QStringLiteral("Calvane"),
                settings.calvaneFile, &problem))
            std::fprintf(stderr, "VELM: the machine settings file is not written: %s\n", qPrintable(problem));
    }
    return true;
}

QStringList LanguageNamesByNumber(const TDBdata& lookups)
{
    QStringList names;
    for (int i = 0; i < lookups.Languages.Count(); ++i) {
        const int32_t number = lookups.LanguageNumber(i);
        // Numbers far beyond the dialog's 14 positions are no languages of the programs.
        if (number < 0 || number > 1000)
            continue;
        while (names.size() <= number)
            names.append(QString::number(names.size()));
        names[number] = lookups.Languages.Item(i)->GetString(1);
    }
    return names;
}
