// SPDX-License-Identifier: MIT
// The installation settings of the program, read once at start.
#include "GlobalSettings.h"

#include "DatePattern.h"
#include "DayNumbers.h"
#include "FileBounds.h"
#include "IniSettingsFile.h"
#include "ProgramContext.h"
#include "RegistryReader.h"
#include "TVariante_LSR.h"
#include "TextTranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <charconv>

namespace {

GlobalSettings* g_settings = nullptr;

GlobalSettings& ProcessSettings()
{
    static GlobalSettings settings;
    return settings;
}

// The program is named "VELM" on every platform: its ini file, options file and language files carry
// that name whatever the executable is called.
const QString ProductName = QStringLiteral("VELM");

QString RunningProgramFile()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QString WithTrailingSlash(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

// A relative folder or file name of the ini file or the machine settings, against the program folder.
QString FullPath(const QString& name)
{
    QString path = name;
    path.replace(u'\\', u'/');
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QDir(ProgramFileFolder()).absoluteFilePath(path));
}

// Whether the machine settings hold the key (group path, names ignoring case).
bool RegistryKeyExists(const QString& keyPath)
{
    return RegistryKeyPathExists(keyPath);
}

bool ReadRegistryInteger(const QString& key, const QString& value, int& result)
{
    QString text;
    return ReadRegistryString(key, value, text) && ParseIntegerSetting(text, result);
}

int IniInteger(const QString& iniFile, const QStringList& lines, const QString& key, const QString& fallback)
{
    int value = 0;
    const QString text = IniValue(lines, key, fallback);
    if (!ParseIntegerSetting(text, value))
        throw EGlobalSettingsError(QStringLiteral("%1: the value \"%2\" of the key \"%3\" is no integer")
                                       .arg(QDir::toNativeSeparators(iniFile), text, key));
    return value;
}

// Climate map n is "C<n>.gif" in the database's folder; the largest existing n sets the count, missing
// pictures below it keep their slot empty.
std::vector<QImage> LoadMapPictures(const QString& databaseFile)
{
    std::vector<QImage> pictures;
    if (databaseFile.isEmpty())
        return pictures;
    const QDir folder = QFileInfo(databaseFile).absoluteDir();
    auto name = [&](int n) { return folder.filePath(QStringLiteral("C%1.gif").arg(n)); };
    int count = 0;
    for (int n = 1; n <= 100; ++n)
        if (QFileInfo(name(n)).isFile())
            count = n;
    for (int n = 1; n <= count; ++n) {
        QImage bitmap;
        QImageReader reader(name(n));
        const QImage picture = reader.read();
        if (!picture.isNull()) {
            // Drawn into a bitmap of its own size, so that later use does not depend on the file's format.
            bitmap = QImage(picture.size(), QImage::Format_ARGB32_Premultiplied);
            bitmap.fill(Qt::white);
            QPainter painter(&bitmap);
            painter.drawImage(0, 0, picture);
        }
        pictures.push_back(bitmap);
    }
    return pictures;
}

} // namespace

EGlobalSettingsError::EGlobalSettingsError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

GlobalSettings& CurrentGlobalSettings()
{
    return g_settings ? *g_settings : ProcessSettings();
}

GlobalSettings* SetGlobalSettings(GlobalSettings* settings)
{
    GlobalSettings* previous = g_settings;
    g_settings = settings;
    return previous;
}

QString ProgramFileName()
{
    const QString& set = CurrentGlobalSettings().programFile;
    return set.isEmpty() ? RunningProgramFile() : set;
}

QString ProgramFileFolder()
{
    return WithTrailingSlash(QFileInfo(ProgramFileName()).absolutePath());
}

QString ProgramFileWithExtension(const QString& extension)
{
    return ProgramFileFolder() + ProductName + extension;
}

QString ResolveInProgramFolder(const QString& name)
{
    QString path = name;
    path.replace(u'\\', u'/');
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : path.left(slash + 1);
    // A folder part of up to three characters is no folder on this system ("", "C:/", "/"): the file
    // belongs to the program folder.
    if (folder.size() < 4)
        return ProgramFileFolder() + path.mid(slash + 1);
    return path;
}

QString IniValue(const QStringList& lines, const QString& name, const QString& defaultValue)
{
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        if (line.left(equals).trimmed().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QString value = line.mid(equals + 1);
        return value.isEmpty() ? defaultValue : value;
    }
    return defaultValue;
}

QString ProgramIniFile()
{
    const QString beside = ProgramFileWithExtension(QStringLiteral(".ini"));
    if (QFileInfo(beside).isFile())
        return beside;
    const QString common = QDir(CommonDataFolder()).filePath(ProductName + QStringLiteral(".ini"));
    if (QFileInfo(common).isFile())
        return common;
    return {};
}

QStringList ReadIniLines(const QString& iniFile)
{
    QStringList lines;
    // Through the door: the file is named by the installation, and what its name leads to is not trusted.
    const IniSettingsRead ini = ReadIniSettingsFile(iniFile, kMaxSettingsFileBytes);
    for (auto it = ini.values.constBegin(); it != ini.values.constEnd(); ++it) {
        const QString& key = it.key();
        // The top-level lines only ([General]); the keys of other sections name their section.
        if (key.contains(u'/'))
            continue;
        const QVariant& value = it.value();
        // An unquoted value holding commas reads as a list; it is one value here.
        const QString text = value.typeId() == QMetaType::QStringList
            ? value.toStringList().join(QStringLiteral(", "))
            : value.toString();
        lines << key + u'=' + text;
    }
    lines.sort(Qt::CaseInsensitive);
    return lines;
}

bool ParseIntegerSetting(const QString& text, int& value)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty())
        return false;
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    if (*first == '+')
        ++first;
    int parsed = 0;
    const auto [end, error] = std::from_chars(first, last, parsed);
    if (error != std::errc() || end != last)
        return false;
    value = parsed;
    return true;
}

void InitGlobalSettings()
{
    GlobalSettings& s = CurrentGlobalSettings();
    const QString maker = QString::fromLatin1(MakerRegistryKey);
    const QString program = QString::fromLatin1(ProgramRegistryKey);

    // 1. Machine settings.
    QString text;
    if (ReadRegistryString(maker + QStringLiteral("\\Database"), QStringLiteral("QOR_24"), text)) {
        s.databaseFile = FullPath(text);
        const QFileInfo info(s.databaseFile);
        s.workgroupFile = info.dir().filePath(info.completeBaseName() + QStringLiteral(".mda"));
    }
    ReadRegistryInteger(program, QStringLiteral("DefMap"), s.defaultMapId);
    if (ReadRegistryString(program, QStringLiteral("InstDir"), text))
        s.installFolder = WithTrailingSlash(FullPath(text));
    if (ReadRegistryString(program, QStringLiteral("DBEdit"), text)) {
        const QString value = text.trimmed();
        int number = 0;
        s.databaseEditing = value.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0
            || (ParseIntegerSetting(value, number) && number != 0);
    } else {
        // The key without the value switches editing on; without the key it stays off.
        s.databaseEditing = RegistryKeyExists(program);
    }
    if (ReadRegistryString(maker, QStringLiteral("DirClimate"), text))
        s.climateFolder = WithTrailingSlash(FullPath(text));

    // 2. The ini file; relative names resolve against the program folder.
    const QString iniFile = ProgramIniFile();
    if (!iniFile.isEmpty()) {
        const QStringList lines = ReadIniLines(iniFile);
        s.languageId = IniInteger(iniFile, lines, QStringLiteral("LanID"), QStringLiteral("1"));
        s.defaultMapId = IniInteger(iniFile, lines, QStringLiteral("DefMap"), QStringLiteral("0"));
        const QString languageFile
            = FullPath(IniValue(lines, QStringLiteral("LanguageFile"), ProductName + QStringLiteral(".ger")));
        s.languageFile = languageFile;
        SetLanguageFile(languageFile);
        s.helpFilePath = FullPath(IniValue(lines, QStringLiteral("HelpFile"), QStringLiteral("VELM5.chm")));
        s.climateFolder = WithTrailingSlash(FullPath(IniValue(
            lines, QStringLiteral("DatabaseDirectory"), ProgramFileFolder() + QStringLiteral("Climate/"))));
    }
    // Neither source names the climate folder: the one beside the program, not the current folder.
    if (s.climateFolder.isEmpty())
        s.climateFolder = ProgramFileFolder() + QStringLiteral("Climate/");

    // 3. Fixed texts, filters, super-user decision, logo.
    const QString product = TranslateText(ProductName);
    s.printTitle = TranslateFormat(QStringLiteral("Printing from %s"), product).left(40);
    s.openProjectFilter
        = TranslateFormat(QStringLiteral("VELM Project-File%s"), QStringLiteral(" (*.V4P;*.V5P)|*.V4P;*.V5P"))
              .left(50);
    s.saveProjectFilter
        = TranslateFormat(QStringLiteral("VELM Project-File%s"), QStringLiteral(" (*.V5P)|*.V5P")).left(50);
    if (s.defaultMapId == SuperUserAccessCode) {
        s.superUserMode = 2;
        s.defaultMapId = 0;
    } else {
        s.superUserMode = 0;
    }
    s.logoPicture = QImage();
    s.logoFile.clear();
    for (const char* name : { "VELM5/logo.bmp", "VELM5/logo.png" }) {
        const QString file = s.installFolder + QString::fromLatin1(name);
        if (!s.installFolder.isEmpty() && QFileInfo(file).isFile()) {
            s.logoFile = file;
            s.logoPicture = QImage(file);
            break;
        }
    }

    // 4. Captions and the version.
    s.mainCaption = (product + u' ' + (s.superUserMode == 2 ? QStringLiteral("  (Super User)") : QString())
        + u' ' + VersionText())
                        .left(40);
    s.versionLabel = QStringLiteral("Ver. ") + VersionText();
    s.printProductText = ProductName + u'^' + s.mainCaption.mid(ProductName.size());
    s.programVersion = GetFileVersionString(ProgramFileName());

    // 5. Climate map pictures.
    s.mapPictures = LoadMapPictures(s.databaseFile);
}

QString VersionText()
{
    return QStringLiteral(VELM_VERSION_TEXT);
}

QString GetFileVersionString(const QString& fileName)
{
    const QString build = QStringLiteral(VELM_FILE_VERSION);
    if (fileName.isEmpty())
        return build;
    const QFileInfo info(fileName);
    if (!info.exists())
        return QStringLiteral("-1");
    if (info.canonicalFilePath() == QFileInfo(RunningProgramFile()).canonicalFilePath()
        || info.canonicalFilePath() == QFileInfo(ProgramFileName()).canonicalFilePath())
        return build;
    // Files on this system carry no version resource.
    return {};
}

QString PrintStatusLine()
{
    const GlobalSettings& s = CurrentGlobalSettings();
    QString line = s.printProductText;
    line.remove(u'^');
    line += QStringLiteral("; ");
    const QString project = CurrentProgramContext().projectFileName;
    if (!project.isEmpty())
        line += QFileInfo(project).fileName() + QStringLiteral("; ");
    const TVariante_LSR* current = CurrentCase();
    line += TranslateText(QStringLiteral("Case "))
        + QString::number(CurrentProgramContext().currentCaseIndex + 1) + QStringLiteral(": ")
        + (current ? current->CaseName() : QString()) + QStringLiteral("; ");
    const QDate today = ClockToday();
    line += FormatDatePattern(ShortDateFormat(), EncodeDateTime(today.year(), today.month(), today.day()));
    return line;
}
