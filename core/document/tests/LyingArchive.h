// SPDX-License-Identifier: MIT
// Test helper: a ZIP archive whose headers lie about a member's packed size, as a hostile archive does to
// pass a check of the packing ratio that trusts them.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zip.h>

// Writes `archive`: first a member `name` of `zeroBytes` zero bytes, deflated (to about a thousandth), whose
// packed size the local header and the central directory both state as `claimedPacked`; then the `others`,
// stored. The others follow the lying member, so that a reader trusting its stated size finds bytes to read.
inline void WriteLyingArchive(const QString& archive, const QString& name, qint64 zeroBytes,
    quint32 claimedPacked, const QList<QPair<QString, QByteArray>>& others = {})
{
    zipFile zip = zipOpen64(QFile::encodeName(archive).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    zip_fileinfo info {};
    const QByteArray encoded = name.toUtf8();
    ASSERT_EQ(zipOpenNewFileInZip64(zip, encoded.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                  Z_DEFLATED, Z_BEST_COMPRESSION, 0),
        ZIP_OK);
    const QByteArray block(1 << 20, '\0');
    for (qint64 left = zeroBytes; left > 0; left -= block.size())
        zipWriteInFileInZip(zip, block.constData(), unsigned(std::min<qint64>(left, block.size())));
    zipCloseFileInZip(zip);
    for (const auto& [otherName, bytes] : others) {
        const QByteArray otherEncoded = otherName.toUtf8();
        ASSERT_EQ(zipOpenNewFileInZip64(
                      zip, otherEncoded.constData(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0),
            ZIP_OK);
        zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size()));
        zipCloseFileInZip(zip);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);

    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The local header of the first member (offset 0) holds the packed size at 18; the end record (the last
    // 22 bytes, no comment) gives where the directory begins, whose first entry holds it at 20.
    ASSERT_TRUE(bytes.startsWith(QByteArray("PK\x03\x04", 4)));
    const qsizetype end = bytes.size() - 22;
    ASSERT_EQ(bytes.mid(end, 4), QByteArray("PK\x05\x06", 4));
    const qsizetype directory = qsizetype(qFromLittleEndian<quint32>(bytes.constData() + end + 16));
    ASSERT_EQ(bytes.mid(directory, 4), QByteArray("PK\x01\x02", 4));
    ASSERT_LT(qFromLittleEndian<quint32>(bytes.constData() + 18), claimedPacked)
        << "a packed size to overstate";
    qToLittleEndian<quint32>(claimedPacked, bytes.data() + 18);
    qToLittleEndian<quint32>(claimedPacked, bytes.data() + directory + 20);
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
}
