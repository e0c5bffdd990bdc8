// SPDX-License-Identifier: MIT
// Read-only access to the machine-wide settings that take the place of the HKEY_LOCAL_MACHINE registry.
#include "RegistryReader.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace {

QString g_registryFile;

QString DefaultRegistryFile()
{
    return QSettings(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("QOR-Software"),
        QStringLiteral("HKEY_LOCAL_MACHINE"))
        .fileName();
}

QString FindIgnoringCase(const QStringList& names, const QString& wanted)
{
    for (const QString& name : names)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return name;
    return {};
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

bool ReadRegistryString(const QString& keyPath, const QString& valueName, QString& text)
{
    text.clear();
    const QString file = MachineRegistryFile();
    if (!QFileInfo(file).isFile())
        return false;
    QSettings settings(file, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return false;

    QString path = keyPath;
    path.replace(QChar('\\'), QChar('/'));
    for (const QString& part : path.split(QChar('/'), Qt::SkipEmptyParts)) {
        const QString group = FindIgnoringCase(settings.childGroups(), part);
        if (group.isEmpty())
            return false;
        settings.beginGroup(group);
    }
    const QString key = FindIgnoringCase(settings.childKeys(), valueName);
    if (key.isEmpty())
        return false;
    const QVariant value = settings.value(key);
    // An unquoted value holding commas reads as a list; it is one string value here.
    text = value.typeId() == QMetaType::QStringList ? value.toStringList().join(QStringLiteral(", "))
                                                    : value.toString();
    return true;
}
