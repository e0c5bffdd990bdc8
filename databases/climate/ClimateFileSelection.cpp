// SPDX-License-Identifier: MIT
// The display-free rules of the climate file selection and the file details, and the sidecar writer.
#include "ClimateFileSelection.h"

#include "ClimateFileType.h"
#include "ClimateMessageTexts.h"
#include "FileBounds.h"
#include "FileRoutines.h"
#include "GlobalSettings.h"
#include "ProgramContext.h"
#include "SafeReplace.h"
#include "TClimateDataConnector.h"
#include "TClimateImpl.h"
#include "TPQTable.h"
#include "TextTranslation.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

bool IsSection(const QString& line, QString* name = nullptr)
{
    const QString t = line.trimmed();
    if (!(t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))))
        return false;
    if (name)
        *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

const QString kSection = QStringLiteral("VELM");

constexpr int kMaxHoursRead = 100 * 8784;

} // namespace

QString FormatCoordinate(bool isLongitude, double value)
{
    if (value == 0)
        return QStringLiteral("0");
    const char* word = isLongitude ? (value > 0 ? "East" : "West") : (value > 0 ? "North" : "South");
    return QLocale::c().toString(std::fabs(value), 'f', 2) + QStringLiteral("  ") + TranslateText(word);
}

ClimateFileFacts ClimateFileInfo(const QString& fileName, TClimateDataConnector& connector)
{
    ClimateFileFacts facts;
    const int type = ClimateFileType(fileName.toUtf8().toStdString());
    connector.ErrorText.clear();
    connector.GeoDataFlags = GeoDataFlagsFor(type);

    ClimateFileSetup setup;
    setup.startDate = ClimateDialogYearStart();
    setup.wetConstRH = QStringLiteral("0");
    setup.geoData = [&connector](const QString& file) { return connector.GetGeographicData(file); };
    std::shared_ptr<IClimateDataExt> stream = connector.OpenFile(fileName, setup);
    facts.errorText = connector.ErrorText;
    if (stream) {
        facts.opened = true;
        bool any = false;
        for (int i = 1; i <= 4; ++i) {
            facts.flags[size_t(i)] = connector.GeoDataFlags[size_t(i)] != 0;
            any = any || facts.flags[size_t(i)];
        }
        facts.flags[5] = !any;
        facts.longitude = stream->GetLongitude();
        facts.latitude = stream->GetLatitude();
        facts.timeZone = stream->GetTimeZone();
        facts.height = stream->GetHeight();
        facts.maxHours = std::max(0.0, stream->GetHourOfYear());
        // Hour by hour to the end (the step onto the last hour already reports the end). At most a
        // century of hours, so that a stream that never ends cannot hold the form.
        for (int hour = 0; hour < kMaxHoursRead && !stream->IsEndOfPeriod(); ++hour) {
            stream->NextStep(1.0);
            facts.maxHours = std::max(facts.maxHours, stream->GetHourOfYear());
        }
        if (facts.maxHours < 8760 && type != ClimateFileKli) {
            if (!facts.errorText.isEmpty())
                facts.errorText += QLatin1Char('\r');
            facts.errorText += ClimateText(ClimateMessage::ShorterThanOneYear);
        }
    }
    return facts;
}

const char* SiteValueKey(SiteValue value)
{
    static const char* const keys[] = { "Longitude", "Latitude", "HeightAMSL", "TimeZone" };
    return keys[int(value)];
}

const char* SiteValueDefault(SiteValue value)
{
    static const char* const defaults[] = { "-100", "-100", "-200", "25" };
    return defaults[int(value)];
}

SiteRange SiteValueRange(SiteValue value)
{
    static const SiteRange ranges[] = { { -360, 360 }, { -90, 90 }, { 0, 10000 }, { -12, 12 } };
    return ranges[int(value)];
}

SiteRange SiteValueEditRange(SiteValue value)
{
    static const SiteRange ranges[] = { { -180, 180 }, { -90, 90 }, { 0, 10000 }, { -12, 12 } };
    return ranges[int(value)];
}

QString SiteValueHint(SiteValue value)
{
    switch (value) {
    case SiteValue::Longitude:
        return QStringLiteral("-180..0 :") + TranslateText("West") + QStringLiteral(" 0..180=")
            + TranslateText("East");
    case SiteValue::Latitude:
        return QStringLiteral("-90..0=") + TranslateText("South") + QStringLiteral(" 0..90=")
            + TranslateText("North");
    case SiteValue::TimeZone:
        return QStringLiteral("-12..12");
    case SiteValue::Height:
        break;
    }
    return QString();
}

QStringList InvalidSiteValues(const SiteEdits& edits)
{
    QStringList names;
    for (int i = 0; i < kSiteValueCount; ++i) {
        const SiteEdit& edit = edits[size_t(i)];
        if (!edit.visible)
            continue;
        const SiteRange range = SiteValueRange(SiteValue(i));
        double value = 0;
        if (!ParseFloatComma(edit.text, value) || !(value >= range.minimum && value <= range.maximum))
            names << TranslateText(SiteValueKey(SiteValue(i)));
    }
    return names;
}

QString InvalidSiteValuesMessage(const QStringList& names)
{
    QString text = TranslateText("Invalid input for");
    for (const QString& name : names)
        text += QStringLiteral("\r\n") + name;
    return text;
}

// ---------------------------------------------------------------------------------------------------
// GeoDataSidecar

GeoDataSidecar::GeoDataSidecar(const QString& climateFile)
    : m_path(PathFor(climateFile))
{
}

QString GeoDataSidecar::PathFor(const QString& climateFile)
{
    return climateFile + QStringLiteral(".agd");
}

bool GeoDataSidecar::Load(QString& error)
{
    m_lines.clear();
    m_changed = false;
    m_new = !QFileInfo(m_path).exists();
    if (m_new) {
        const QString date = QLocale::system().toString(ClockToday(), QLocale::ShortFormat);
        m_lines << QStringLiteral("Additional Geographic Data")
                << QStringLiteral("Created from ") + CurrentGlobalSettings().mainCaption
                + QStringLiteral("; ") + date;
        m_changed = true;
        return true;
    }
    QByteArray bytes;
    QString problem;
    if (!ReadRegularFile(m_path, kMaxClimateFileBytes, bytes, &problem)) {
        error = problem + QStringLiteral(": ") + m_path;
        return false;
    }
    QString text = QString::fromUtf8(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_lines = text.split(QLatin1Char('\n'));
    // The line break at the end of the last line is written again by Save.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
    return true;
}

QString GeoDataSidecar::Value(const QString& key, const QString& fallback) const
{
    bool inSection = false;
    for (const QString& line : m_lines) {
        QString name;
        if (IsSection(line, &name)) {
            inSection = name.compare(kSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inSection && equals > 0 && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).trimmed();
    }
    return fallback;
}

void GeoDataSidecar::SetValue(const QString& key, const QString& text)
{
    m_changed = true;
    const QString newLine = key + QLatin1Char('=') + text;
    bool inSection = false;
    qsizetype sectionEnd = -1; // the index after the last line of the section
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString& line = m_lines[i];
        QString name;
        if (IsSection(line, &name)) {
            if (inSection)
                break;
            inSection = name.compare(kSection, Qt::CaseInsensitive) == 0;
            if (inSection)
                sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            m_lines[i] = newLine;
            return;
        }
        if (!line.trimmed().isEmpty())
            sectionEnd = i + 1;
    }
    if (sectionEnd < 0) {
        m_lines << QLatin1Char('[') + kSection + QLatin1Char(']');
        sectionEnd = m_lines.size();
    }
    m_lines.insert(sectionEnd, newLine);
}

bool GeoDataSidecar::UpdateSiteValues(const SiteEdits& edits)
{
    bool set = false;
    for (int i = 0; i < kSiteValueCount; ++i) {
        const SiteEdit& edit = edits[size_t(i)];
        if (!edit.visible)
            continue;
        const QString key = QString::fromLatin1(SiteValueKey(SiteValue(i)));
        const QString stored = Value(key, QString::fromLatin1(SiteValueDefault(SiteValue(i))));
        if (stored == edit.text)
            continue;
        double storedValue = 0, typedValue = 0;
        const bool storedIsNumber = ParseFloatComma(stored, storedValue);
        if (!ParseFloatComma(edit.text, typedValue))
            continue;
        // The same number in another notation ("8,5" and "8.5") is left as it stands.
        if (storedIsNumber && std::fabs(storedValue - typedValue) <= 1e-6)
            continue;
        SetValue(key, edit.text);
        set = true;
    }
    return set;
}

bool GeoDataSidecar::Save(QString& error)
{
    if (!m_changed)
        return true;
    QByteArray bytes;
    for (const QString& line : m_lines)
        bytes += line.toUtf8() + "\r\n";
    // A name that holds no regular file (a link, a pipe, a device) is neither replaced nor written through.
    std::string problem;
    if (!ReplaceFileContent(QFile::encodeName(m_path).toStdString(), bytes.constData(),
            std::size_t(bytes.size()), &problem)) {
        error = QString::fromLocal8Bit(problem);
        return false;
    }
    m_changed = false;
    m_new = false;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// File details

bool NightCoolingEditable(int fileType)
{
    return fileType != ClimateFileWet && fileType != ClimateFileKli;
}

ClimateFileDetails ReadClimateFileDetails(const TClimateImpl& climate, int fileType)
{
    ClimateFileDetails d;
    d.ignoreNightCooling = !NightCoolingEditable(fileType) || !climate.GetNighttimeRadiationCooling();
    d.tempShift = climate.GetTempShift();
    d.kliSide = climate.GetKLIClimateSideID();
    d.wetTemperature = climate.GetWETTempID();
    d.wetRadiation = climate.GetWETUseWestRadiation() ? 1 : 0;
    d.wetRain = climate.GetWETUseDrivingRain() ? 1 : 0;
    d.wetAdjustRH = climate.GetWETIsRHAdjusted();
    d.wetConstRH = climate.GetWETConstRH();
    return d;
}

ClimateFileDetailsPanels DetailsPanels(int fileType, int side, int wetTemperature)
{
    ClimateFileDetailsPanels p;
    p.shiftAndCooling = side == 0;
    p.wet = fileType == ClimateFileWet;
    p.kli = fileType == ClimateFileKli;
    p.none = !p.shiftAndCooling && !p.wet && !p.kli;
    const int t = wetTemperature;
    p.constRH = t == 4 || t == 5;
    p.adjustRH = t >= 1 && t <= 3;
    p.airRHNote = t == 0;
    p.noRadiation = (t != 0 && t != 3) || side == 1;
    p.noRain = side == 1 || t == 4 || t == 5;
    return p;
}

bool DetailsChangeClimateData(const ClimateFileDetails& before, const ClimateFileDetails& after)
{
    return before.kliSide != after.kliSide || before.wetTemperature != after.wetTemperature
        || before.wetAdjustRH != after.wetAdjustRH || before.wetConstRH != after.wetConstRH
        || before.tempShift != after.tempShift;
}

void WriteClimateFileDetails(TClimateImpl& climate, const ClimateFileDetails& details)
{
    climate.SetNighttimeRadiationCooling(!details.ignoreNightCooling);
    climate.SetTempShift(details.tempShift);
    climate.SetKLIClimateSideID(details.kliSide);
    climate.SetWETTempID(details.wetTemperature);
    climate.SetWETUseWestRadiation(details.wetRadiation == 1);
    climate.SetWETUseDrivingRain(details.wetRain == 1);
    climate.SetWETIsRHAdjusted(details.wetAdjustRH);
    climate.SetWETConstRH(details.wetConstRH);
}

QString ClimateFileTypeName(int fileType)
{
    static const char* const names[] = { "TRY", "WET", "VBC", "KLI", "VAC", "IWC", "DAT", "EPW" };
    return fileType >= 0 && fileType < 8 ? QString::fromLatin1(names[fileType]) : QString();
}

QString ClimateFileFilter(bool derivedClimate)
{
    QString all = QStringLiteral("*.vbc *.vac *.try *.dat *.wet *.iwc *.epw");
    if (!derivedClimate)
        all += QStringLiteral(" *.kli");
    QStringList filters;
    filters << TranslateText("All Climate Files") + QStringLiteral(" (") + all + QLatin1Char(')')
            << QStringLiteral("VELM® Binary Climate (*.vbc)") << QStringLiteral("VELM® ASC Climate (*.vac)")
            << QStringLiteral("Test Reference Year (*.try *.dat)") << QStringLiteral("QOR Climate (*.wet)")
            << QStringLiteral("IWEC Climate (*.iwc)") << QStringLiteral("EnergyPlus Weather File (*.epw)");
    if (!derivedClimate)
        filters << QStringLiteral("VELM® 2.2 File (*.kli)");
    return filters.join(QStringLiteral(";;"));
}
