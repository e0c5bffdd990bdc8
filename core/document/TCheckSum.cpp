// SPDX-License-Identifier: MIT
// The checksum list of a project archive.
#include "TCheckSum.h"

#include "ProjectArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace {

// table[i]: the register contribution of the top byte i, eight MSB-first shifts with the polynomial.
const std::array<uint32_t, 256>& CrcTable()
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t {};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t value = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 0x80000000u) ? (value << 1) ^ 0x04C11DB7u : value << 1;
            t[i] = value;
        }
        return t;
    }();
    return table;
}

// "name=HEX": the checksum in upper-case hexadecimal without leading zeros.
QString EntryLine(const QString& fileName, uint32_t crc)
{
    return fileName + u'=' + QString::number(crc, 16).toUpper();
}

} // namespace

void Crc32Mpeg2::Add(const char* data, qsizetype size)
{
    const auto& table = CrcTable();
    for (qsizetype i = 0; i < size; ++i)
        m_register = table[((m_register >> 24) ^ uint8_t(data[i])) & 0xFFu] ^ (m_register << 8);
}

TCheckSum::TCheckSum(Progress progress, const QString& checksumFile)
    : m_progress(std::move(progress))
    , m_checksumFile(checksumFile)
{
}

void TCheckSum::AddMask(const QString& mask)
{
    m_masks << mask;
}

QString TCheckSum::Line(const QString& fileName, const QByteArray& bytes)
{
    Crc32Mpeg2 crc;
    crc.Add(bytes);
    return EntryLine(fileName, crc.Value());
}

QStringList TCheckSum::Lines() const
{
    const QDir folder = QFileInfo(m_checksumFile).absoluteDir();
    // Name filters of QDir ignore case unless asked otherwise; the order is fixed here, the file system's
    // is not defined.
    const QStringList names = folder.entryList(
        m_masks, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    QStringList lines;
    for (const QString& name : names) {
        if (m_progress)
            m_progress(name, 0);
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                QStringLiteral("%1: cannot be read for its checksum").arg(file.fileName()).toStdString());
        Crc32Mpeg2 crc;
        char block[1024];
        for (qint64 n; (n = file.read(block, sizeof block)) > 0;)
            crc.Add(block, n);
        lines << EntryLine(name, crc.Value());
    }
    return lines;
}

void TCheckSum::Run()
{
    const QStringList lines = Lines();
    QByteArray text;
    for (const QString& line : lines)
        text += line.toUtf8() + '\n';
    // The list replaces the old one only once it is complete (a full disk keeps the old list).
    QString error;
    if (!ReplaceWorkFile(m_checksumFile, text, error))
        throw std::runtime_error(QStringLiteral("%1: the checksum list cannot be written (%2)")
                                     .arg(m_checksumFile, error)
                                     .toStdString());
}
