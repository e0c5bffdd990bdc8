// SPDX-License-Identifier: MIT
// Test support: an independent reader of the result temp files' bytes (6-byte mark, 8-byte stamp, then
// 4-byte reals), all little-endian whatever the host.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstring>

namespace resultbytes {

// The whole file; empty when it cannot be opened.
inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The 4-byte little-endian real at a byte offset.
inline float FloatAt(const QByteArray& bytes, qsizetype offset)
{
    uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = bits << 8 | uint8_t(bytes[offset + i]);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// The run's stamp: the 8-byte little-endian real behind the 6-byte mark.
inline double StampOf(const QByteArray& bytes)
{
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | uint8_t(bytes[6 + i]);
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

} // namespace resultbytes
