// SPDX-License-Identifier: MIT
// Result temp file writer: the head, values read back by an independent reader, records counted from the
// file size, and a file that cannot be created.
#include "ResultTempFile.h"

#include "ResultFileBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Reads the file as the graphs do: the head, then 4-byte little-endian reals from byte 14.
struct ReadBack {
    // Reads the whole file at once, so the object no longer depends on it. A file that cannot be
    // opened leaves bytes empty, and Stamp indexes bytes 6 to 13 unchecked, so check the size
    // before calling it.
    explicit ReadBack(const QString& path)
        : bytes(resultbytes::ReadAll(path))
    {
    }
    double Stamp() const { return resultbytes::StampOf(bytes); }
    std::vector<float> Values() const
    {
        std::vector<float> values;
        // Values start behind the 6 + 8 byte head. The bound drops a cut-off last value and yields
        // nothing for a file shorter than 18 bytes.
        for (qsizetype at = 14; at + 4 <= bytes.size(); at += 4)
            values.push_back(resultbytes::FloatAt(bytes, at));
        return values;
    }
    QByteArray bytes;
};

TEST(ResultTempFileTest, HeadAndValuesReadBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("V_0.tmp"));
    const double stamp = 46004.8754321;
    std::vector<float> written;
    {
        ResultTempFile file;
        ASSERT_TRUE(file.Create(path, stamp));
        EXPECT_EQ(file.Position(), 14);
        // Enough values to pass the buffer several times.
        for (int i = 0; i < 50000; ++i) {
            const float v = float(i) * 0.25f - 3.5f;
            written.push_back(v);
            file.Write(v);
        }
        const float tail[] = { 1e-30f, -0.0f, 3.4e38f };
        file.Write(tail);
        written.insert(written.end(), std::begin(tail), std::end(tail));
        // Position counts values still in the buffer too: 50000 + 3 values give 14 + 4 * 50003 =
        // 200026.
        EXPECT_EQ(file.Position(), 14 + 4 * int64_t(written.size()));
        EXPECT_TRUE(file.Close());
        EXPECT_FALSE(file.Failed());
    }
    const ReadBack back(path);
    ASSERT_EQ(back.bytes.size(), 14 + 4 * qsizetype(written.size()));
    EXPECT_EQ(back.bytes.left(6), QByteArray("\x05@VELM", 6));
    EXPECT_EQ(back.Stamp(), stamp);
    const std::vector<float> values = back.Values();
    ASSERT_EQ(values.size(), written.size());
    // Compares bit patterns, because == would accept 0.0f in place of the -0.0f in the tail.
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(std::memcmp(&values[i], &written[i], 4), 0) << i;
}

// The head is buffered like the values, so the size stays 0 after Create and 30 writes. Flush then
// brings out 14 + 120 = 134 bytes while the file remains open.
TEST(ResultTempFileTest, NothingReachesTheDiskBeforeAFlush)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("P_0.tmp"));
    ResultTempFile file;
    ASSERT_TRUE(file.Create(path, 1.0));
    for (int i = 0; i < 30; ++i)
        file.Write(float(i));
    EXPECT_EQ(QFile(path).size(), 0);
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ(QFile(path).size(), 14 + 30 * 4);
}

// The folder "missing" does not exist and Create does not make it. The failure sticks: a later
// Write is harmless, and Close still reports false.
TEST(ResultTempFileTest, AFileThatCannotBeCreated)
{
    QTemporaryDir dir;
    ResultTempFile file;
    EXPECT_FALSE(file.Create(dir.filePath(QStringLiteral("missing/V_0.tmp")), 1.0));
    EXPECT_TRUE(file.Failed());
    EXPECT_FALSE(file.IsOpen());
    file.Write(1.0f); // ignored
    EXPECT_FALSE(file.Close());
}

// Only complete records behind the head count: 93 - 14 = 79 bytes hold one record of 40, 94 - 14 =
// 80 hold two. A file shorter than its head gives 0, as does a record size of 0, which must not
// reach a division.
TEST(ResultTempFileTest, WholeRecordsFromTheFileSize)
{
    const struct {
        int64_t fileBytes, headBytes, recordBytes, records;
    } cases[] = {
        { 14, 14, 40, 0 },
        { 13, 14, 40, 0 },
        { 0, 14, 40, 0 },
        { 54, 14, 40, 1 },
        { 93, 14, 40, 1 }, // a record cut short does not count
        { 94, 14, 40, 2 },
        { 100, 14, 0, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResultTempFile::WholeRecords(c.fileBytes, c.headBytes, c.recordBytes), c.records)
            << c.fileBytes << " " << c.recordBytes;
}

} // namespace
