// SPDX-License-Identifier: MIT
// Writer of a run's result temp file (courses "V" or profiles "P"): the 14-byte head with the run stamp,
// then little-endian 4-byte reals, buffered so that a time step never reaches the disk on its own.
#pragma once

#include "WorkFolder.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <span>

class ResultTempFile {
public:
    // Bytes of the head: the short string "@VELM", then the run stamp [days since 30 December 1899].
    static constexpr int HeadBytes = ResultTempHeadBytes;

    ResultTempFile() = default;
    ~ResultTempFile(); // closes the file; a failure here goes unreported, call Close() to learn of it
    ResultTempFile(const ResultTempFile&) = delete;
    ResultTempFile& operator=(const ResultTempFile&) = delete;

    // Creates (or empties) the file and writes the head. False when the file cannot be created; the head's
    // write errors show in Failed().
    bool Create(const QString& fileName, double runStamp);
    bool IsOpen() const { return m_file.isOpen(); }
    const QString& FileName() const { return m_fileName; }

    // Appends values as 4-byte reals. Nothing is written once a write failed.
    void Write(float value);
    void Write(std::span<const float> values);
    // Bytes written so far, head included (the file position of the next value).
    int64_t Position() const { return m_position; }

    // Hands the buffer to the file; false when a write failed (now or earlier).
    bool Flush();
    // Flushes and closes; false when anything failed. The file is closed either way.
    bool Close();
    bool Failed() const { return m_failed; }

    // Whole records of recordBytes each after a head of headBytes in a file of fileBytes (0 for a file
    // shorter than its head or a record length below 1).
    static int64_t WholeRecords(int64_t fileBytes, int64_t headBytes, int64_t recordBytes);

private:
    static constexpr int kBufferBytes = 1 << 16;

    QFile m_file;
    QString m_fileName;
    QByteArray m_buffer;
    int64_t m_position = 0;
    bool m_failed = false;
};
