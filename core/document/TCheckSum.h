// SPDX-License-Identifier: MIT
// The checksum list of a project archive: one line "name=HEX" per matching file of a folder.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

// CRC-32 with polynomial 0x04C11DB7 taken most-significant bit first, start value 0xFFFFFFFF, no final
// complement (the CRC-32/MPEG-2 parameters). Feed bytes in any pieces; Value() is the checksum so far.
class Crc32Mpeg2 {
public:
    void Add(const char* data, qsizetype size);
    void Add(const QByteArray& bytes) { Add(bytes.constData(), bytes.size()); }
    uint32_t Value() const { return m_register; }

private:
    uint32_t m_register = 0xFFFFFFFFu;
};

// Writes the checksum list: the files of the checksum file's folder that match the masks (ignoring case;
// hidden files too), one line each sorted by name ignoring case, "name=" + the checksum in upper-case
// hexadecimal without leading zeros + LF. The list replaces any file of that name.
class TCheckSum {
public:
    using Progress = std::function<void(const QString& fileName, int percent)>;
    TCheckSum(Progress progress, const QString& checksumFile);

    void AddMask(const QString& mask);
    // Writes the list; throws std::runtime_error naming the file that could not be read or written.
    void Run();
    // The lines Run writes, without writing them.
    QStringList Lines() const;

    // "name=HEX" of one file's bytes.
    static QString Line(const QString& fileName, const QByteArray& bytes);

private:
    Progress m_progress;
    QString m_checksumFile;
    QStringList m_masks;
};
