// SPDX-License-Identifier: MIT
// What the program knows about its installation: machine settings, the program's ini file, fixed texts,
// file filters, the logo and the climate map pictures, and the hidden super-user mode.
#pragma once

#include "ScopedInstall.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

// A start-up setting that cannot be used; the message names the file and the key.
class EGlobalSettingsError : public std::runtime_error {
public:
    explicit EGlobalSettingsError(const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// Registry paths (machine settings, see ReadRegistryString) the settings are read from.
inline constexpr char MakerRegistryKey[] = "SOFTWARE\\QOR-Software";
inline constexpr char ProgramRegistryKey[] = "SOFTWARE\\QOR-Software\\VELM5";

// The access code that, given as the default map number, switches the hidden super-user mode on.
inline constexpr int SuperUserAccessCode = 563;
// The suite's version as shown in captions ("5.3"), from the project version in CMake.
QString VersionText();

// The process-wide installation settings. InitGlobalSettings fills them once at start; the options
// (TOptionen::Apply) put the language, help file and default map into effect before that. The values start
// neutral, so that code runs before the main window exists. Folders end with "/".
struct GlobalSettings {
    // Full name of the program file; empty: the running program.
    QString programFile;

    QString databaseFile; // registry "SOFTWARE\QOR-Software\Database", value "QOR_24"
    QString workgroupFile; // databaseFile with the extension ".mda"
    int defaultMapId = 0;
    QString installFolder; // registry value "InstDir"
    bool databaseEditing = false; // registry value "DBEdit"
    QString climateFolder; // full path
    int languageId = 1;
    QString languageFile; // the translator's language file as the options or the ini file name it
    QString helpFilePath;
    QString printTitle;
    int superUserMode = 0; // 2: super-user mode
    QImage logoPicture; // null: no logo
    QString logoFile;
    QString mainCaption;
    QString versionLabel;
    QString printProductText; // the product word, "^", the rest of the main caption
    QString programVersion; // four numbers joined by "."
    // Climate map n at position n - 1; a null image where the picture is missing.
    std::vector<QImage> mapPictures;
    QString openProjectFilter;
    QString saveProjectFilter;

    // Fixed short strings.
    QString makerStorageName = QStringLiteral("QOR_Software");
    QString programEntryName = QStringLiteral("VELM1D");
    QString databaseUserName = QStringLiteral("VELM");

    // How many options records were made and loaded in the process: the first made and the first two
    // loaded put their values into effect (TOptionen::Apply).
    int optionsCreated = 0;
    int optionsLoaded = 0;
};

// The settings in use: the installed ones, else a process-wide default set.
GlobalSettings& CurrentGlobalSettings();
// Installs settings (not owned; null puts the default back); returns the previously installed ones.
GlobalSettings* SetGlobalSettings(GlobalSettings* settings);
using ScopedGlobalSettings = ScopedInstall<GlobalSettings, SetGlobalSettings>;

// The program file (the settings' one, else the running program) and its folder with a trailing "/".
QString ProgramFileName();
QString ProgramFileFolder();
// The program file's full name with its extension replaced ("…/VELM" or "…/VELM.exe" → "…/VELM.ini").
QString ProgramFileWithExtension(const QString& extension);

// A file named in the settings or options: a name whose folder part is shorter than four characters
// (none, or a bare drive such as "C:\") is the program folder followed by the file-name part; any other
// name stays as it is ("\" read as "/").
QString ResolveInProgramFolder(const QString& name);

// The value of `name` among lines "name=value" (names compared ignoring case); the default when that
// value is empty or the name is missing.
QString IniValue(const QStringList& lines, const QString& name, const QString& defaultValue);

// The program's ini file: "<program folder>/VELM.ini" named like the program, else the same name in the
// common data folder; empty when neither exists.
QString ProgramIniFile();
// The top-level "key=value" lines of an ini file, read through the door (IniSettingsFile.h), sorted; none
// when the file is refused.
QStringList ReadIniLines(const QString& iniFile);

// Fills the installed settings from the machine settings, the ini file, the fixed texts and the
// pictures. Throws EGlobalSettingsError when "LanID" or "DefMap" of the ini file is no integer.
void InitGlobalSettings();

// The version of a program file as four numbers joined by ".": the running program (empty name, or the
// program file itself) answers the build's version; another existing file has no version resource and
// answers the empty text; a missing file answers "-1".
QString GetFileVersionString(const QString& fileName = QString());

// The status line of printed pages: product text, project file name, current case and today's date.
QString PrintStatusLine();

// An integer setting as text: true with the value when the whole (trimmed) text is a decimal integer.
bool ParseIntegerSetting(const QString& text, int& value);
