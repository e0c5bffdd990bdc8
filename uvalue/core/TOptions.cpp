// SPDX-License-Identifier: MIT
// Calculation options of the U-value tool: defaults and the two ini files.
#include "TOptions.h"

#include "FileBounds.h"
#include "IniSettingsFile.h"
#include "IniSettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

// The ini value as one text; a value the ini reader split at commas comes back joined.
std::optional<QByteArray> RawValue(const QVariantMap& ini, const QString& key)
{
    const QVariant v = ini.value(key);
    if (!v.isValid())
        return std::nullopt;
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(',')).trimmed().toLatin1();
    return v.toString().trimmed().toLatin1();
}

std::optional<double> ReadFloat(const QVariantMap& ini, const QString& key)
{
    const auto raw = RawValue(ini, key);
    if (!raw || raw->isEmpty())
        return std::nullopt;
    double value = 0;
    const char* end = raw->constData() + raw->size();
    const auto [ptr, ec] = std::from_chars(raw->constData(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> ReadInt(const QVariantMap& ini, const QString& key)
{
    const auto raw = RawValue(ini, key);
    if (!raw || raw->isEmpty())
        return std::nullopt;
    int value = 0;
    const char* end = raw->constData() + raw->size();
    const auto [ptr, ec] = std::from_chars(raw->constData(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// Booleans are written as 1 and 0; the words "true" and "false" are taken as well.
std::optional<bool> ReadBool(const QVariantMap& ini, const QString& key)
{
    if (const auto i = ReadInt(ini, key))
        return *i != 0;
    const auto raw = RawValue(ini, key);
    if (!raw)
        return std::nullopt;
    const QByteArray word = raw->toLower();
    if (word == "true")
        return true;
    if (word == "false")
        return false;
    return std::nullopt;
}

QString FloatText(double value)
{
    char buffer[32];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, ptr - buffer);
}

// Reads the file through the door; why it is refused (naming it), empty when it was read or is missing.
QString ReadFile(TOptions& o, const QString& fileName)
{
    const IniSettingsRead read = ReadIniSettingsFile(fileName, kMaxSettingsFileBytes);
    if (!read.refused.isEmpty())
        return read.refused;
    const QVariantMap& ini = read.values;
    for (int m = 1; m <= 12; ++m) {
        // -1 is what a missing month reads as.
        const auto flag = ReadInt(ini, QStringLiteral("Options/M%1").arg(m));
        if (flag && *flag != -1)
            o.Months[size_t(m - 1)] = *flag != 0;
    }
    if (const auto v = ReadFloat(ini, QStringLiteral("Options/Ra")))
        o.Ra = *v;
    if (const auto v = ReadFloat(ini, QStringLiteral("Options/Ri")))
        o.Ri = *v;
    if (const auto v = ReadBool(ini, QStringLiteral("Options/Udry")))
        o.Udry = *v;
    if (const auto v = ReadBool(ini, QStringLiteral("Options/Uu80")))
        o.Uu80 = *v;
    if (const auto v = ReadBool(ini, QStringLiteral("Options/Utyp")))
        o.Utyp = *v;
    if (const auto v = ReadBool(ini, QStringLiteral("Options/Uinst")))
        o.Uinst = *v;
    if (const auto v = ReadFloat(ini, QStringLiteral("SignalLight/U1")))
        o.U1 = *v;
    if (const auto v = ReadFloat(ini, QStringLiteral("SignalLight/U2")))
        o.U2 = *v;
    return {};
}

} // namespace

TOptions::TOptions(const QString& programIniFile, const QString& userIniFile)
    : ProgramIniFile(programIniFile)
    , UserIniFile(userIniFile)
{
    ReadIni();
}

void TOptions::ReadIni()
{
    Refused.clear();
    m_userFileRefused = false;
    if (const QString refused = ReadFile(*this, ProgramIniFile); !refused.isEmpty())
        Refused << refused;
    if (const QString refused = ReadFile(*this, UserIniFile); !refused.isEmpty()) {
        Refused << refused;
        m_userFileRefused = true;
    }
    if (!(U2 >= U1))
        U2 = U1;
}

bool TOptions::WriteIni(QString* problem) const
{
    // A file refused at the start (a pipe, a device, a file past the bound) is left as it is.
    if (UserIniFile.isEmpty() || m_userFileRefused) {
        if (problem)
            problem->clear();
        return false;
    }
    // The keys are set over what the file holds now, and the whole replaces the name only where it holds a
    // regular file or nothing: never written through a link or into a pipe (IniSettingsStore.h).
    const auto flag = [](bool on) { return QString::fromLatin1(on ? "1" : "0"); };
    QVariantMap values;
    for (int m = 1; m <= 12; ++m)
        values.insert(QStringLiteral("Options/M%1").arg(m), flag(Months[size_t(m - 1)]));
    values.insert(QStringLiteral("Options/Ra"), FloatText(Ra));
    values.insert(QStringLiteral("Options/Ri"), FloatText(Ri));
    values.insert(QStringLiteral("Options/Udry"), flag(Udry));
    values.insert(QStringLiteral("Options/Uu80"), flag(Uu80));
    values.insert(QStringLiteral("Options/Utyp"), flag(Utyp));
    values.insert(QStringLiteral("Options/Uinst"), flag(Uinst));
    return UpdateIniSettingsFile(UserIniFile, values, {}, kMaxSettingsFileBytes, problem);
}

bool TOptions::operator==(const TOptions& other) const
{
    return Ra == other.Ra && Ri == other.Ri && Udry == other.Udry && Uu80 == other.Uu80 && Utyp == other.Utyp
        && Uinst == other.Uinst && Months == other.Months && U1 == other.U1 && U2 == other.U2;
}

QString DefaultProgramIniFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("calvane.ini"));
}

QString DefaultUserIniFile()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    return QDir(base).filePath(QStringLiteral("VELM/calvane.ini"));
}
