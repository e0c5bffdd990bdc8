// SPDX-License-Identifier: MIT
// The reader of the post-processors' description files.
#include "PostProcIni.h"

#include "FileBounds.h"
#include "RegularFileText.h"

#include <QFile>

std::optional<PostProcIniFile> PostProcIniFile::Read(const QString& fileName)
{
    // Read once through the door: a pipe, a device or a file larger than any description file is refused at
    // once.
    std::string bytes;
    if (!ReadRegularFileText(QFile::encodeName(fileName).toStdString(), kMaxPostProcFileBytes, bytes))
        return std::nullopt;
    return FromText(QByteArray::fromStdString(bytes));
}

PostProcIniFile PostProcIniFile::FromText(const QByteArray& text)
{
    // Installation files are single-byte text; a UTF-8 byte-order mark is dropped.
    QByteArray bytes = text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    PostProcIniFile ini;
    QString section;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        ini.m_sections[section][line.left(eq).trimmed().toLower()] = line.mid(eq + 1).trimmed();
    }
    return ini;
}

QString PostProcIniFile::Value(const QString& section, const QString& key) const
{
    return m_sections.value(section.toLower()).value(key.toLower());
}
