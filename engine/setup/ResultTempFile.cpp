// SPDX-License-Identifier: MIT
// Writer of a run's result temp file: head with the run stamp, then buffered little-endian 4-byte reals.
#include "ResultTempFile.h"

#include <QtEndian>

ResultTempFile::~ResultTempFile()
{
    Close();
}

bool ResultTempFile::Create(const QString& fileName, double runStamp)
{
    // Finishes a file still open from earlier use before the state is reset, so the object can be
    // reused and an old failure does not carry over.
    Close();
    m_fileName = fileName;
    m_failed = false;
    m_position = 0;
    m_buffer.clear();
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_failed = true;
        return false;
    }
    m_buffer.reserve(kBufferBytes);
    // Length byte of the short string that follows: 1 + 5 + 8 bytes make up the 14 of HeadBytes.
    m_buffer.append(char(5));
    m_buffer.append("@VELM", 5);
    char stamp[8];
    qToLittleEndian(runStamp, stamp);
    m_buffer.append(stamp, 8);
    m_position = HeadBytes;
    return true;
}

void ResultTempFile::Write(float value)
{
    if (!m_file.isOpen() || m_failed)
        return;
    char raw[4];
    qToLittleEndian(value, raw);
    m_buffer.append(raw, 4);
    // Counts buffered bytes too, so Position() is right for the next value before anything is
    // flushed.
    m_position += 4;
    if (m_buffer.size() >= kBufferBytes)
        Flush();
}

void ResultTempFile::Write(std::span<const float> values)
{
    for (float v : values)
        Write(v);
}

bool ResultTempFile::Flush()
{
    if (m_failed || !m_file.isOpen())
        return !m_failed;
    if (!m_buffer.isEmpty()) {
        if (m_file.write(m_buffer) != m_buffer.size())
            m_failed = true;
        // Emptied after a failed write as well; the failure flag then stops further output.
        m_buffer.clear();
    }
    if (!m_failed && !m_file.flush())
        m_failed = true;
    return !m_failed;
}

bool ResultTempFile::Close()
{
    if (!m_file.isOpen())
        return !m_failed;
    Flush();
    m_file.close();
    // Checked after closing so that an error raised by the close itself also counts.
    if (m_file.error() != QFileDevice::NoError)
        m_failed = true;
    return !m_failed;
}

int64_t ResultTempFile::WholeRecords(int64_t fileBytes, int64_t headBytes, int64_t recordBytes)
{
    if (recordBytes < 1 || fileBytes <= headBytes)
        return 0;
    // Integer division drops an incomplete last record: 500 bytes with a 14-byte head and 156-byte
    // records give 3.
    return (fileBytes - headBytes) / recordBytes;
}
