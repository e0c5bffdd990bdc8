// SPDX-License-Identifier: MIT
// Read-only access to the machine-wide settings that take the place of the HKEY_LOCAL_MACHINE registry.
#include "RegistryReader.h"

#include "FileBounds.h"
#include "IniSettingsFile.h"
#include "IniSettingsStore.h"

#include <QStringList>

namespace {

QString g_registryFile;

QString DefaultRegistryFile()
{
    return SettingsFileName(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("QOR-Software"),
        QStringLiteral("HKEY_LOCAL_MACHINE"));
}

// Whether the stored key (its groups and its name, "/" between them) is the wanted one, ignoring case.
bool SameKey(const QString& stored, const QStringList& wanted)
{
    const QStringList parts = stored.split(u'/');
    if (parts.size() != wanted.size())
        return false;
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (parts[i].compare(wanted[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

QStringList PathParts(const QString& keyPath)
{
    QString path = keyPath;
    path.replace(u'\\', u'/');
    return path.split(u'/', Qt::SkipEmptyParts);
}

} // namespace

QString MachineRegistryFile()
{
    return g_registryFile.isEmpty() ? DefaultRegistryFile() : g_registryFile;
}

void SetMachineRegistryFile(const QString& iniFile)
{
    g_registryFile = iniFile;
}

ScopedMachineRegistryFile::ScopedMachineRegistryFile(const QString& iniFile)
    : m_previous(g_registryFile)
{
    g_registryFile = iniFile;
}

ScopedMachineRegistryFile::~ScopedMachineRegistryFile()
{
    g_registryFile = m_previous;
}

QString MachineRegistryFileRefused()
{
    return ReadIniSettingsFile(MachineRegistryFile(), kMaxSettingsFileBytes).refused;
}

bool ReadRegistryString(const QString& keyPath, const QString& valueName, QString& text)
{
    text.clear();
    const IniSettingsRead read = ReadIniSettingsFile(MachineRegistryFile(), kMaxSettingsFileBytes);
    QStringList wanted = PathParts(keyPath);
    wanted << valueName;
    for (auto it = read.values.constBegin(); it != read.values.constEnd(); ++it) {
        if (!SameKey(it.key(), wanted))
            continue;
        const QVariant& value = it.value();
        // An unquoted value holding commas reads as a list; it is one string value here.
        text = value.typeId() == QMetaType::QStringList ? value.toStringList().join(QStringLiteral(", "))
                                                        : value.toString();
        return true;
    }
    return false;
}

bool RegistryKeyPathExists(const QString& keyPath)
{
    const IniSettingsRead read = ReadIniSettingsFile(MachineRegistryFile(), kMaxSettingsFileBytes);
    const QStringList wanted = PathParts(keyPath);
    for (auto it = read.values.constBegin(); it != read.values.constEnd(); ++it) {
        const QStringList parts = it.key().split(u'/');
        // A group exists when a key stands in it or below it.
        if (parts.size() <= wanted.size())
            continue;
        if (SameKey(parts.mid(0, wanted.size()).join(u'/'), wanted))
            return true;
    }
    return false;
}

bool WriteRegistryString(
    const QString& keyPath, const QString& valueName, const QString& text, QString* problem)
{
    const QString file = MachineRegistryFile();
    const IniSettingsRead read = ReadIniSettingsFile(file, kMaxSettingsFileBytes);
    QStringList wanted = PathParts(keyPath);
    wanted << valueName;
    // The key as stored when it is there (the names ignore case), else as given.
    QString key = wanted.join(u'/');
    for (auto it = read.values.constBegin(); it != read.values.constEnd(); ++it)
        if (SameKey(it.key(), wanted))
            key = it.key();
    return UpdateIniSettingsFile(file, { { key, text } }, {}, kMaxSettingsFileBytes, problem);
}
