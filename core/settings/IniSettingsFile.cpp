// SPDX-License-Identifier: MIT
#include "IniSettingsFile.h"

#include "RegularFileText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

IniSettingsRead ReadIniSettingsFile(const QString& fileName, std::int64_t maxBytes)
{
    IniSettingsRead read;
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return read;
    std::string bytes;
    std::string problem;
    if (!ReadRegularFileText(QFile::encodeName(fileName).toStdString(), maxBytes, bytes, &problem)) {
        read.refused = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName),
            QString::fromLocal8Bit(problem.data(), qsizetype(problem.size())));
        return read;
    }
    // QSettings reads the ini format from a file only: the copy is the program's own, a regular file that
    // holds the bytes just read and nothing else.
    QTemporaryFile copy(QDir(QDir::tempPath()).filePath(QStringLiteral("velm-settings-XXXXXX.ini")));
    if (!copy.open() || copy.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())
        || !copy.flush()) {
        read.refused
            = QStringLiteral("%1: its copy for reading cannot be written to the temporary folder %2")
                  .arg(QDir::toNativeSeparators(fileName), QDir::toNativeSeparators(QDir::tempPath()));
        return read;
    }
    copy.close();
    const QSettings ini(copy.fileName(), QSettings::IniFormat);
    for (const QString& key : ini.allKeys())
        read.values.insert(key, ini.value(key));
    return read;
}
