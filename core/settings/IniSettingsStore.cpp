// SPDX-License-Identifier: MIT
#include "IniSettingsStore.h"

#include "IniSettingsFile.h"
#include "RegularFileText.h"
#include "SafeReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <sys/stat.h>

namespace {

QString Named(const QString& fileName, const std::string& problem)
{
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName),
        QString::fromLocal8Bit(problem.data(), qsizetype(problem.size())));
}

// Whether anything stands at the name, a link to nothing included (lstat(2)).
bool NameTaken(const QString& fileName)
{
    struct stat status { };
    return ::lstat(QFile::encodeName(fileName).constData(), &status) == 0;
}

} // namespace

bool UpdateIniSettingsFile(const QString& fileName, const QVariantMap& changes, const QStringList& removals,
    std::int64_t maxBytes, QString* problem, QVariantMap* after)
{
    const auto fail = [problem](const QString& why) {
        if (problem)
            *problem = why;
        return false;
    };
    if (fileName.isEmpty())
        return fail(QStringLiteral("no settings file is named"));
    const std::string native = QFile::encodeName(fileName).toStdString();
    // What stands at the name now: a regular file is read through the door, anything else is left.
    std::string bytes;
    if (NameTaken(fileName)) {
        std::string why = ReplacementProblem(native);
        if (!why.empty())
            return fail(QString::fromLocal8Bit(why.data(), qsizetype(why.size())));
        if (!ReadRegularFileText(native, maxBytes, bytes, &why))
            return fail(Named(fileName, why));
    }
    QTemporaryFile copy(QDir(QDir::tempPath()).filePath(QStringLiteral("velm-settings-XXXXXX.ini")));
    if (!copy.open() || copy.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())
        || !copy.flush())
        return fail(QStringLiteral("%1: its copy for writing cannot be made in the temporary folder %2")
                        .arg(QDir::toNativeSeparators(fileName), QDir::toNativeSeparators(QDir::tempPath())));
    copy.close();
    {
        QSettings ini(copy.fileName(), QSettings::IniFormat);
        for (const QString& key : removals)
            ini.remove(key);
        for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
            ini.setValue(it.key(), it.value());
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return fail(
                QStringLiteral("%1: its settings cannot be written").arg(QDir::toNativeSeparators(fileName)));
        if (after) {
            after->clear();
            for (const QString& key : ini.allKeys())
                after->insert(key, ini.value(key));
        }
    }
    QFile written(copy.fileName());
    if (!written.open(QIODevice::ReadOnly))
        return fail(
            QStringLiteral("%1: its settings cannot be written").arg(QDir::toNativeSeparators(fileName)));
    const QByteArray content = written.readAll();
    written.close();
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    std::string why;
    if (!ReplaceFileContent(native, content.constData(), std::size_t(content.size()), &why))
        return fail(QString::fromLocal8Bit(why.data(), qsizetype(why.size())));
    return true;
}

IniSettingsStore::IniSettingsStore(const QString& fileName, std::int64_t maxBytes)
    : m_fileName(fileName)
    , m_maxBytes(maxBytes)
{
    // A link to nothing reads as missing: the door's reading would call it a file that cannot be opened.
    IniSettingsRead read = ReadIniSettingsFile(fileName, maxBytes);
    m_refused = read.refused;
    m_values = std::move(read.values);
}

void IniSettingsStore::setValue(const QString& key, const QVariant& value)
{
    m_values.insert(key, value);
    m_changes.insert(key, value);
    m_removals.removeAll(key);
}

void IniSettingsStore::remove(const QString& key)
{
    m_values.remove(key);
    m_changes.remove(key);
    if (!m_removals.contains(key))
        m_removals << key;
}

bool IniSettingsStore::Sync(QString* problem)
{
    if (problem)
        problem->clear();
    if (m_changes.isEmpty() && m_removals.isEmpty())
        return true;
    if (!m_refused.isEmpty())
        return false;
    QVariantMap after;
    if (!UpdateIniSettingsFile(m_fileName, m_changes, m_removals, m_maxBytes, problem, &after))
        return false;
    m_values = std::move(after);
    m_changes.clear();
    m_removals.clear();
    return true;
}

QString SettingsFileName(
    QSettings::Format format, QSettings::Scope scope, const QString& organization, const QString& application)
{
    // QSettings names its files when it is made, and reads them then. A name of an organisation no program
    // uses gives the scope's folder and the format's ending without opening any file that is there.
    const QString probeName = QStringLiteral("velm-settings-folder-probe");
    const QSettings probe(format, scope, probeName);
    const QFileInfo probeFile(probe.fileName());
    const QString suffix = probeFile.suffix();
    const QDir folder = probeFile.dir();
    return application.isEmpty() ? folder.filePath(organization + u'.' + suffix)
                                 : folder.filePath(organization + u'/' + application + u'.' + suffix);
}
