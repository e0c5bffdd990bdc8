// SPDX-License-Identifier: MIT
// Writes gzip-compressed language files in the encodings the engine reads, for tests.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <stdexcept>
#include <zlib.h>

enum class LanguageEncoding { Utf16LeBom, Utf16BeBom, Utf16Le, Utf16Be, Utf8Bom, Latin1 };

inline QByteArray EncodeLanguageText(const QString& text, LanguageEncoding encoding)
{
    switch (encoding) {
    case LanguageEncoding::Utf16LeBom:
        return QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(text);
    case LanguageEncoding::Utf16BeBom:
        return QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom)(text);
    case LanguageEncoding::Utf16Le:
        return QStringEncoder(QStringEncoder::Utf16LE)(text);
    case LanguageEncoding::Utf16Be:
        return QStringEncoder(QStringEncoder::Utf16BE)(text);
    case LanguageEncoding::Utf8Bom:
        return QStringEncoder(QStringEncoder::Utf8, QStringEncoder::Flag::WriteBom)(text);
    case LanguageEncoding::Latin1:
        return text.toLatin1();
    }
    return {};
}

inline QByteArray GzipBytes(const QByteArray& plain)
{
    z_stream zs {};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    QByteArray out(static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(plain.size()))) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    zs.avail_in = static_cast<uInt>(plain.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    out.truncate(static_cast<qsizetype>(zs.total_out));
    return out;
}

inline void WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write test file");
    file.write(bytes);
}

// Lines joined with CR LF, encoded and gzip-compressed into path.
inline void WriteLanguageFile(
    const QString& path, const QStringList& lines, LanguageEncoding encoding = LanguageEncoding::Utf16LeBom)
{
    WriteFileBytes(path, GzipBytes(EncodeLanguageText(lines.join(QStringLiteral("\r\n")), encoding)));
}
