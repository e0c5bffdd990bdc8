// SPDX-License-Identifier: MIT
// An ini settings file the program reads at its start and writes back while it runs (the recent-files list
// of "QOR-Software.conf", Calvane's "calvane.ini", the machine settings). QSettings on the file's own name
// opens whatever the name leads to and writes through a link; here the file is read through the door
// (IniSettingsFile.h) and every write replaces the name only where it holds a regular file or nothing
// (SafeReplace.h). A file refused at the start is never written over.
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>

// Writes `changes` (keys as QSettings names them, "Section/Key") into the ini file `fileName` and removes
// the keys of `removals`: the file is read through the door (at most `maxBytes`), the changes applied to a
// private copy by QSettings (so the file keeps the form QSettings gave it) and the copy replaces the name
// (its folder made when missing). False when nothing was written; `problem` then says why, naming the file
// ("<file>: not a regular file" and the like). `after`, when given, receives every key of what was written.
bool UpdateIniSettingsFile(const QString& fileName, const QVariantMap& changes, const QStringList& removals,
    std::int64_t maxBytes, QString* problem = nullptr, QVariantMap* after = nullptr);

// The settings of one ini file, read once through the door and held; Sync writes the values set since.
class IniSettingsStore {
public:
    // Reads the file (at most `maxBytes`, kMaxSettingsFileBytes of FileBounds.h for the programs' own
    // settings). A missing file reads as empty.
    IniSettingsStore(const QString& fileName, std::int64_t maxBytes);

    QString FileName() const { return m_fileName; }
    // Why the start did not read the file, naming it and the door's reason; empty when it was read or is
    // missing. A refused file is kept: Sync never writes it.
    QString Refused() const { return m_refused; }

    bool contains(const QString& key) const { return m_values.contains(key); }
    QVariant value(const QString& key, const QVariant& fallback = {}) const
    {
        return m_values.value(key, fallback);
    }
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // Writes the values set since the last Sync: the file is read again (what another program wrote there
    // since stays, as with QSettings) and replaced as UpdateIniSettingsFile does. True when there was nothing
    // to write. False when nothing was written: the file was refused at the start (`problem` then empty, it
    // was told then) or is refused now (`problem` says why, naming the file); the changes are kept for the
    // next Sync.
    bool Sync(QString* problem = nullptr);

private:
    QString m_fileName;
    std::int64_t m_maxBytes;
    QString m_refused;
    QVariantMap m_values;
    QVariantMap m_changes;
    QStringList m_removals;
};

// The file QSettings keeps the settings of `organization` (and `application`, when not empty) in for
// `format` and `scope`, QSettings::setPath honoured, found without opening it (a QSettings object on the
// name itself would read whatever it leads to).
QString SettingsFileName(QSettings::Format format, QSettings::Scope scope, const QString& organization,
    const QString& application);
