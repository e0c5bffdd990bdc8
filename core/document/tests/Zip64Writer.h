// SPDX-License-Identifier: MIT
// Test helper: a plain ZIP64 writer of stored members, as other zip tools write archives past 2 or 4 GiB.
// Members of zeros are left as holes of a sparse file, so that an archive of several GiB takes little disk
// and no time to write.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <gtest/gtest.h>
#include <vector>
#include <zlib.h>

class Zip64Writer {
public:
    // Offsets of local headers above `offsetLimit` are written into the directory's ZIP64 field (0x7FFFFFFF
    // as Python's zipfile does, 0xFFFFFFFE for a writer that uses ZIP64 only where 32 bits do not hold).
    Zip64Writer(const QString& path, quint64 offsetLimit)
        : m_file(path)
        , m_offsetLimit(offsetLimit)
    {
        EXPECT_TRUE(m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    }

    void Add(const QByteArray& name, const QByteArray& bytes)
    {
        Entry entry = Header(name, quint64(bytes.size()),
            quint32(crc32_z(
                crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData()), bytes.size())));
        EXPECT_EQ(m_file.write(bytes), bytes.size());
        m_entries.push_back(entry);
    }

    // A member of `size` zero bytes, left as a hole; from 4 GiB on its sizes stand in ZIP64 fields, in the
    // local header as in the directory.
    void AddZeros(const QByteArray& name, quint64 size)
    {
        Entry entry = Header(name, size, ZeroCrc(size));
        EXPECT_TRUE(m_file.seek(m_file.pos() + qint64(size)));
        m_entries.push_back(entry);
    }

    // The central directory, the ZIP64 end record, its locator and the end record.
    void Finish()
    {
        const quint64 directory = quint64(m_file.pos());
        for (const Entry& entry : m_entries) {
            QByteArray extra;
            if (entry.zip64Sizes) {
                Put64(extra, entry.size);
                Put64(extra, entry.size);
            }
            const bool farOffset = entry.offset > m_offsetLimit;
            if (farOffset)
                Put64(extra, entry.offset);
            if (!extra.isEmpty()) {
                QByteArray field;
                Put16(field, 0x0001);
                Put16(field, quint16(extra.size()));
                extra.prepend(field);
            }
            QByteArray header;
            Put32(header, 0x02014b50);
            Put16(header, (3 << 8) | 45); // made by Unix, version 4.5
            Put16(header, 45);
            Put16(header, 0); // flags
            Put16(header, 0); // stored
            Put16(header, 0); // time
            Put16(header, 0x21); // 1 January 1980
            Put32(header, entry.crc);
            Put32(header, entry.zip64Sizes ? 0xFFFFFFFFu : quint32(entry.size));
            Put32(header, entry.zip64Sizes ? 0xFFFFFFFFu : quint32(entry.size));
            Put16(header, quint16(entry.name.size()));
            Put16(header, quint16(extra.size()));
            Put16(header, 0); // comment
            Put16(header, 0); // disk
            Put16(header, 0); // internal attributes
            Put32(header, 0100644u << 16); // a regular file, rw-r--r--
            Put32(header, farOffset ? 0xFFFFFFFFu : quint32(entry.offset));
            EXPECT_EQ(
                m_file.write(header + entry.name + extra), header.size() + entry.name.size() + extra.size());
        }
        const quint64 zip64End = quint64(m_file.pos());
        const quint64 directoryBytes = zip64End - directory;
        QByteArray end;
        Put32(end, 0x06064b50);
        Put64(end, 44); // bytes that follow this field
        Put16(end, (3 << 8) | 45);
        Put16(end, 45);
        Put32(end, 0);
        Put32(end, 0);
        Put64(end, m_entries.size());
        Put64(end, m_entries.size());
        Put64(end, directoryBytes);
        Put64(end, directory);
        Put32(end, 0x07064b50);
        Put32(end, 0);
        Put64(end, zip64End);
        Put32(end, 1);
        Put32(end, 0x06054b50);
        Put16(end, 0);
        Put16(end, 0);
        Put16(end, quint16(m_entries.size()));
        Put16(end, quint16(m_entries.size()));
        Put32(end, directoryBytes > 0xFFFFFFFEu ? 0xFFFFFFFFu : quint32(directoryBytes));
        Put32(end, directory > 0xFFFFFFFEu ? 0xFFFFFFFFu : quint32(directory));
        Put16(end, 0);
        EXPECT_EQ(m_file.write(end), end.size());
        m_file.close();
    }

    // The CRC-32 of `size` zero bytes, built from those of powers of two.
    static quint32 ZeroCrc(quint64 size)
    {
        const Bytef zero = 0;
        uLong crc = crc32(0, nullptr, 0);
        uLong power = crc32(crc32(0, nullptr, 0), &zero, 1);
        for (quint64 length = 1; size > 0; size >>= 1, length <<= 1) {
            if (size & 1)
                crc = crc32_combine(crc, power, z_off_t(length));
            power = crc32_combine(power, power, z_off_t(length));
        }
        return quint32(crc);
    }

private:
    struct Entry {
        QByteArray name;
        quint64 offset;
        quint64 size;
        quint32 crc;
        bool zip64Sizes;
    };

    static void Put16(QByteArray& bytes, quint16 value)
    {
        char b[2];
        qToLittleEndian(value, b);
        bytes.append(b, 2);
    }
    static void Put32(QByteArray& bytes, quint32 value)
    {
        char b[4];
        qToLittleEndian(value, b);
        bytes.append(b, 4);
    }
    static void Put64(QByteArray& bytes, quint64 value)
    {
        char b[8];
        qToLittleEndian(value, b);
        bytes.append(b, 8);
    }

    Entry Header(const QByteArray& name, quint64 size, quint32 crc)
    {
        Entry entry { name, quint64(m_file.pos()), size, crc, size >= 0xFFFFFFFFu };
        QByteArray extra;
        if (entry.zip64Sizes) {
            Put16(extra, 0x0001);
            Put16(extra, 16);
            Put64(extra, size);
            Put64(extra, size);
        }
        QByteArray header;
        Put32(header, 0x04034b50);
        Put16(header, entry.zip64Sizes ? 45 : 20);
        Put16(header, 0);
        Put16(header, 0);
        Put16(header, 0);
        Put16(header, 0x21);
        Put32(header, crc);
        Put32(header, entry.zip64Sizes ? 0xFFFFFFFFu : quint32(size));
        Put32(header, entry.zip64Sizes ? 0xFFFFFFFFu : quint32(size));
        Put16(header, quint16(name.size()));
        Put16(header, quint16(extra.size()));
        EXPECT_EQ(m_file.write(header + name + extra), header.size() + name.size() + extra.size());
        return entry;
    }

    QFile m_file;
    quint64 m_offsetLimit;
    std::vector<Entry> m_entries;
};
