// SPDX-License-Identifier: MIT
// XML texts whose declaration switches the parser to another encoding: the declaration is written in ASCII,
// what follows it in the encoding it names. Qt's reader, handed such bytes, reads the declaration as UTF-8,
// decodes the file again in the named encoding and goes on at the character where the declaration ended;
// a check that reads the bytes as the first bytes show them sees no markup behind the declaration.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <vector>

// The encodings the texts name: UTF-16 in its three names, two EBCDIC code pages, UTF-7 (whose "<" and "!"
// may be written in base64), and a code page the reader takes that is named nowhere in the programs.
inline const std::vector<const char*>& SwitchedEncodings()
{
    static const std::vector<const char*> names { "UTF-16", "UTF-16LE", "UTF-16BE", "IBM037", "IBM500",
        "UTF-7", "IBM1047" };
    return names;
}

// `body` (a document without its XML declaration) behind the ASCII declaration naming `encoding`, written in
// that encoding ("<" in UTF-7 in base64), with as many blanks after the declaration as put the body where the
// reader goes on; empty when no padding does.
inline QByteArray BehindSwitchingDeclaration(const char* encoding, const QString& body)
{
    const QByteArray declaration = QByteArray("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>";
    QByteArray encoded = QStringEncoder(encoding).encode(body);
    // UTF-7 may write any character in base64: "<" is, so that no "<" byte shows the markup.
    if (qstrcmp(encoding, "UTF-7") == 0)
        encoded.replace("<", "+ADw-");
    const QString start = body.left(64);
    for (qsizetype pad = 0; pad <= 4 * declaration.size(); ++pad) {
        QByteArray bytes = declaration + QByteArray(pad, ' ') + encoded;
        // What the reader reads after the declaration: the whole decoded again, from the declaration's
        // length in characters on.
        const QString read = QStringDecoder(encoding).decode(bytes);
        if (read.mid(declaration.size()).startsWith(start))
            return bytes;
    }
    return {};
}

// True when Qt's reader, handed `bytes`, reads a DTD from them: the text is a real hazard to a reader that
// is handed the bytes.
inline bool ReaderHandedTheBytesReadsADtd(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::DTD)
            return true;
    return false;
}
