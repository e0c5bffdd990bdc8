// SPDX-License-Identifier: MIT
// The unit text list: keyed display texts of units, from the program resource or a gzip ".uni" file.
#pragma once

#include <QByteArray>
#include <QString>

// Path of the program resource that holds the unit texts (UTF-16 with byte-order mark, "key=text" lines).
inline const QString kUnitTextResource = QStringLiteral(":/text/units");

// Fills the process-wide unit text list: from the program resource when it exists, else from the named
// file (gzip-compressed or plain, the same content as the resource). Nothing happens for an empty name.
// Entries with an empty text are dropped. Returns true when a source was read; otherwise the list is empty.
bool LoadUnitTexts(const QString& fileName);
// LoadUnitTexts with another resource path in place of the program's.
bool LoadUnitTextsFrom(const QString& resourcePath, const QString& fileName);
// Empties the process-wide list.
void ClearUnitTexts();

// The text of the entry with that key (keys ignore case); empty when there is none.
QString UnitTextByKey(const QString& key);
// Number of entries of the list.
int UnitTextCount();

// Decodes unit text content: byte-order mark UTF-16 LE/BE or UTF-8 (no mark: UTF-8, else Latin-1);
// one "key=text" pair per line (CR LF or LF). Lines without "=" or with an empty text are dropped.
// Returns the number of entries added to the process-wide list after clearing it.
int SetUnitTextContent(const QByteArray& content);

// Reads a ".uni" file: gzip-decompressed through zlib (a file without the gzip signature is taken as it
// is). False for a missing, unreadable, truncated or corrupt file and for content above 16 MiB.
bool ReadUnitTextFile(const QString& fileName, QByteArray& content);
