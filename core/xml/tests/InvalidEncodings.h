// SPDX-License-Identifier: MIT
// XML texts with bytes that are not valid in their encoding. Decoded with replacement they would be read
// as "M" U+FFFD "ller" (or lose their last bytes), and a save would write that back: every reader refuses
// them, naming the file and the line.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <vector>

// One spoiled text: what it is, its bytes and the line of the invalid bytes.
struct InvalidEncoding {
    const char* what;
    QByteArray bytes;
    qint64 line;
};

// `document` (an XML text; an XML declaration it begins with is replaced) written in each encoding with an
// invalid sequence: `marker`, which it holds once, becomes "M", the invalid bytes and "ller"; the sequence
// cut at the end follows the whole text.
inline std::vector<InvalidEncoding> InvalidEncodings(QString document, const QString& marker)
{
    if (document.startsWith(QStringLiteral("<?xml ")))
        document.remove(0, document.indexOf(QStringLiteral("?>")) + 2);
    const struct {
        const char* what;
        const char* encoding;
        bool mark;
        QByteArray invalid;
        bool atEnd;
    } rows[] = {
        { "a Latin-1 byte under UTF-8", "UTF-8", false, "\xFC", false },
        { "a UTF-8 sequence cut inside", "UTF-8", false, "\xE2\x82", false },
        { "a UTF-8 sequence cut at the end", "UTF-8", false, "\xE2\x82", true },
        { "an unpaired UTF-16 surrogate", "UTF-16LE", true, QByteArray("\x00\xD8", 2), false },
        { "a UTF-32 value beyond U+10FFFF", "UTF-32BE", true, QByteArray("\x00\x11\x00\x00", 4), false },
        { "a byte windows-1252 leaves undefined", "windows-1252", false, "\x81", false },
    };
    std::vector<InvalidEncoding> spoiled;
    for (const auto& row : rows) {
        const QString declared = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>")
                                     .arg(QLatin1String(row.mark ? QByteArray(row.encoding).chopped(2)
                                                                 : QByteArray(row.encoding)))
            + document;
        const qsizetype at = row.atEnd ? declared.size() : declared.indexOf(marker);
        if (at < 0)
            return {};
        QStringEncoder encoder(
            row.encoding, row.mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        QByteArray bytes = encoder.encode(declared.first(at));
        if (row.atEnd)
            bytes += row.invalid;
        else
            bytes += encoder.encode(QStringLiteral("M")) + row.invalid
                + encoder.encode(QStringLiteral("ller"))
                + encoder.encode(declared.sliced(at + marker.size()));
        spoiled.push_back({ row.what, bytes, 1 + declared.first(at).count(u'\n') });
    }
    return spoiled;
}
