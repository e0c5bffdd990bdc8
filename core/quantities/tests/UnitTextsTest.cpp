// SPDX-License-Identifier: MIT
// Unit texts from the program resource and from the gzip ".uni" file, with a table of malformed files.
#include "UnitTexts.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// A path that cannot be opened, so that LoadUnitTextsFrom goes on to the file. With the program's
// path the resource would win and the file would never be read.
const QString kNoResource = QStringLiteral(":/text/no-such-resource");

QByteArray Utf16LeWithBom(const QString& text)
{
    // The encoder writes no byte-order mark by default, so the mark that Decode looks for is put
    // in front by hand.
    return QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringConverter::Utf16LE).encode(text);
}

QByteArray Gzip(const QByteArray& data)
{
    z_stream zs {};
    // Adding 16 to the window bits makes zlib write a gzip wrapper. Without it the data would lack
    // the 1F 8B signature and ReadUnitTextFile would take it as plain content.
    EXPECT_EQ(deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives room for the worst case, so the single deflate call with Z_FINISH can
    // complete the stream.
    QByteArray out(static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(data.size()))), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // Cuts the buffer to the bytes really written; the rest would otherwise follow the gzip member
    // as zeros.
    out.resize(static_cast<qsizetype>(zs.total_out));
    deflateEnd(&zs);
    return out;
}

class UnitTextFile : public ::testing::Test {
protected:
    // The list is process-wide, so entries left here would be visible to the next test.
    void TearDown() override { ClearUnitTexts(); }
    // Every call overwrites the same file, so a case has to be loaded before the next one is
    // written. The QFile closes on return, which flushes the content before the caller reads it.
    QString Write(const QByteArray& content)
    {
        const QString path = m_dir.filePath(QStringLiteral("VELM.uni"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }
    QTemporaryDir m_dir;
};

TEST_F(UnitTextFile, ProgramResourceHoldsAllEntries)
{
    // Succeeds without the file because the resource is tried first; the name only has to be
    // non-empty.
    ASSERT_TRUE(LoadUnitTexts(QStringLiteral("/nonexistent/VELM.uni")));
    EXPECT_EQ(UnitTextCount(), 80);
    const std::pair<const char*, QString> cases[] = {
        { "NONE", QStringLiteral(" - ") },
        { "PERCENT", QStringLiteral("%") },
        { "DEGREE", QStringLiteral("\u00B0") },
        { "SI_DEN", QStringLiteral("kg/m\u00B3") },
        { "IP_HRES", QStringLiteral("h ft\u00B2 \u00B0F/Btu") },
        { "IP_CON+", QStringLiteral("%/M.-%") },
        { "IP_QDENA", QStringLiteral("10\u00B3 Btu/ft\u00B2a") },
        { "SI_VELO", QStringLiteral("m/s") },
        { "si_te", QStringLiteral("\u00B0C") }, // keys ignore case
        { "IP_VELO", QString() }, // no IP text: no entry
        { "SI_NOTHING", QString() },
    };
    for (const auto& [key, text] : cases)
        EXPECT_EQ(UnitTextByKey(QString::fromLatin1(key)), text) << key;
    // An empty file name does nothing.
    ClearUnitTexts();
    // An empty name returns before the list is touched, so the count of 0 comes from the clearing
    // above.
    EXPECT_FALSE(LoadUnitTexts(QString()));
    EXPECT_EQ(UnitTextCount(), 0);
}

TEST_F(UnitTextFile, ResourceTakesPrecedenceOverTheFile)
{
    const QString path = Write(Gzip(Utf16LeWithBom(QStringLiteral("SI_DIM=metre\r\n"))));
    ASSERT_TRUE(LoadUnitTexts(path));
    EXPECT_EQ(UnitTextByKey(QStringLiteral("SI_DIM")), QStringLiteral("m"));
}

TEST_F(UnitTextFile, GzipFileWithoutResource)
{
    // Three of the six lines become entries. "EMPTY=" has no text, "noequals" has no separator,
    // and "=x" has its separator at position 0 and thus no key.
    const QString content
        = QStringLiteral("SI_DIM=m\r\nIP_DIM=in\r\nSI_DEN=kg/m\u00B3\r\nEMPTY=\r\nnoequals\r\n=x\r\n");
    const QString path = Write(Gzip(Utf16LeWithBom(content)));
    ASSERT_TRUE(LoadUnitTextsFrom(kNoResource, path));
    EXPECT_EQ(UnitTextCount(), 3);
    EXPECT_EQ(UnitTextByKey(QStringLiteral("SI_DEN")), QStringLiteral("kg/m\u00B3"));
    EXPECT_EQ(UnitTextByKey(QStringLiteral("EMPTY")), QString());
}

// Every encoding the file may carry gives the same entries.
TEST_F(UnitTextFile, EncodingsByByteOrderMark)
{
    const QString content = QStringLiteral("SI_TE=\u00B0C\nIP_TE=\u00B0F\n");
    // In the last form the degree sign is the single byte B0, which is invalid as UTF-8, so Decode
    // falls back to Latin-1.
    const QByteArray forms[] = {
        Utf16LeWithBom(content),
        QByteArray("\xFE\xFF", 2) + QStringEncoder(QStringConverter::Utf16BE).encode(content),
        QByteArray("\xEF\xBB\xBF") + content.toUtf8(),
        content.toUtf8(), // no mark: UTF-8
        content.toLatin1(), // no mark, not UTF-8: Latin-1
    };
    for (const QByteArray& form : forms) {
        ASSERT_TRUE(LoadUnitTextsFrom(kNoResource, Write(Gzip(form))));
        EXPECT_EQ(UnitTextByKey(QStringLiteral("SI_TE")), QStringLiteral("\u00B0C"));
        EXPECT_EQ(UnitTextByKey(QStringLiteral("IP_TE")), QStringLiteral("\u00B0F"));
    }
}

TEST_F(UnitTextFile, MalformedFilesLeaveTheListEmpty)
{
    const QByteArray good = Gzip(Utf16LeWithBom(QStringLiteral("SI_DIM=m\r\nIP_DIM=in\r\n")));
    QByteArray corrupt = good;
    // Bytes 12 and 13 lie behind the ten-byte gzip header. The signature stays intact, so the file
    // still goes to Gunzip and fails there.
    corrupt[12] = static_cast<char>(corrupt[12] ^ 0x5A);
    corrupt[13] = static_cast<char>(corrupt[13] ^ 0x3C);
    // The header alone and the bare signature give inflate no error at first; Gunzip refuses them
    // because the input ends inside a member.
    const struct {
        const char* what;
        QByteArray content;
    } cases[] = {
        { "truncated gzip", good.left(good.size() / 2) },
        { "gzip header only", good.left(10) },
        { "corrupt deflate data", corrupt },
        { "signature only", QByteArray("\x1F\x8B", 2) },
    };
    for (const auto& c : cases) {
        // A list filled before must not survive a failed load.
        SetUnitTextContent(QByteArray("X=1\n"));
        EXPECT_FALSE(LoadUnitTextsFrom(kNoResource, Write(c.content))) << c.what;
        EXPECT_EQ(UnitTextCount(), 0) << c.what;
    }
    // No file at all.
    SetUnitTextContent(QByteArray("X=1\n"));
    EXPECT_FALSE(LoadUnitTextsFrom(kNoResource, m_dir.filePath(QStringLiteral("missing.uni"))));
    EXPECT_EQ(UnitTextCount(), 0);
    // An empty file is read and holds nothing.
    EXPECT_TRUE(LoadUnitTextsFrom(kNoResource, Write(QByteArray())));
    EXPECT_EQ(UnitTextCount(), 0);
    // An odd byte count of UTF-16 text keeps the complete entries.
    QByteArray odd = Utf16LeWithBom(QStringLiteral("SI_DIM=m\r\nIP_DIM=in"));
    // Removes half of the last UTF-16 unit, so only the last line is damaged and the first one is
    // checked.
    odd.chop(1);
    EXPECT_TRUE(LoadUnitTextsFrom(kNoResource, Write(Gzip(odd))));
    EXPECT_EQ(UnitTextByKey(QStringLiteral("SI_DIM")), QStringLiteral("m"));
    // Bytes after the gzip member that start no new member are ignored; a second member is read.
    ASSERT_TRUE(LoadUnitTextsFrom(kNoResource, Write(good + QByteArray(8, '\0'))));
    EXPECT_EQ(UnitTextCount(), 2);
    // Gunzip joins the output of both members to "A=1\nB=2\n" before it is decoded, so the key of
    // the second member is found.
    ASSERT_TRUE(LoadUnitTextsFrom(kNoResource, Write(Gzip(QByteArray("A=1\n")) + Gzip(QByteArray("B=2\n")))));
    EXPECT_EQ(UnitTextByKey(QStringLiteral("B")), QStringLiteral("2"));
}

} // namespace
