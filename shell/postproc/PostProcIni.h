// SPDX-License-Identifier: MIT
// The reader of the post-processors' description files (Windows ini files that the installation provides).
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

// A small reader of the installation's Windows ini files. Qt's own ini reader would take backslashes and
// commas in values as escapes and lists, so the values are read verbatim here: "[section]" lines, "key=value"
// lines, ";" comment lines; section and key names are matched ignoring case; the first "=" splits; names and
// values are trimmed; a later key of the same section replaces an earlier one. Text is single-byte
// (Latin-1); a UTF-8 byte-order mark at the start is dropped.
class PostProcIniFile {
public:
    // Empty when the file cannot be read.
    static std::optional<PostProcIniFile> Read(const QString& fileName);
    static PostProcIniFile FromText(const QByteArray& text);

    // The value, or empty when the section or key is missing.
    QString Value(const QString& section, const QString& key) const;

private:
    QMap<QString, QMap<QString, QString>> m_sections; // lower-cased names -> value
};
