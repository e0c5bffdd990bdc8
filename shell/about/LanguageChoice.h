// SPDX-License-Identifier: MIT
// What a language chosen in the language dialog sets: the language file, help file, reduced units and the
// language file of the U-value tool; and which list positions the dialog offers.
#pragma once

#include <QString>
#include <QStringList>

struct LanguageSettings {
    QString extension; // of the program's language file ("Eng")
    QString helpSuffix; // the help file is "VELM_PRO_" + this
    bool reducedUnits = false;
    QString calvaneFile; // language file of the U-value tool
};

// The settings of list position p; positions outside 0..13 give English.
LanguageSettings LanguageSettingsFor(int position);

// The program's language file for position p: its file name without folder, extension replaced.
QString LanguageFileFor(const QString& programFileName, int position);

// Whether the program can show list position p: its language file beside the program (`programFile`).
// English needs none: the program's own texts are English.
bool LanguageFileInstalled(const QString& programFile, int position);

// How many of `count` list positions stay: above 11 position 12 stays only with the Chinese file, 13 only
// with the Korean one (each beside the program), any position above 13 always goes. Positions are removed
// from the end, so a missing 12 takes 13 with it.
int OfferedLanguageCount(int count, bool hasChineseFile, bool hasKoreanFile);

class TOptionen;
class TDBdata;

// The language dialog's list, one item per language number: the name of the database language of that
// number, "n" where the database has none. The database lists its languages sorted by name; the dialog's
// positions are language numbers (the flag, the language file and the option's LanID all go by them).
QStringList LanguageNamesByNumber(const TDBdata& lookups);

// The dialog's OK for list position p: false (Cancel) when p is the current `LanID`; otherwise the options
// get `LanID`, `LanFile` (from the program's file name), `ReducedUnits` and, when "VELM_PRO_" + the help
// suffix exists in the program's folder, `HelpFile`; the U-value tool's language file goes to the machine
// settings ("Calvane" under Software/QOR-Software/VELM5) only when that file exists and is writable, else
// nothing is written there and nothing is reported.
bool ApplyLanguageChoice(TOptionen& options, int position, const QString& programFile);
