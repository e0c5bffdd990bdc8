// SPDX-License-Identifier: MIT
// The AVI writer checked by a RIFF reader of the test's own: chunk sizes and nesting, the main and stream
// headers, the frame chunks and the index as a standard reader takes them, and the frames decoded back.
#include "AviWriter.h"

#include "AviRiffReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using avitest::AviFile;
using avitest::Read;
using avitest::U16;
using avitest::U32;

// A 24-bit image whose pixel (x, y) is (blue, green, red) = (x + 10 f, y + 20 f, 100 + f).
TLImage Frame24(int32_t width, int32_t height, int f)
{
    TLImage image;
    EXPECT_TRUE(image.SetSize(width, height, TLImage::Format24Bit));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Pixels are addressed from the top row down, RowBytes apart, with blue first. At 24
            // bits RowBytes is three times the width with no padding, so in a frame 3 pixels wide
            // pixel (1, 1) begins at byte 9 + 3 = 12.
            uint8_t* p = &image.Pixels[size_t(y * image.RowBytes + 3 * x)];
            p[0] = uint8_t(x + 10 * f);
            p[1] = uint8_t(y + 20 * f);
            p[2] = uint8_t(100 + f);
        }
    return image;
}

// Motion JPEG frames through Qt's JPEG writer, as the viewer encodes them.
std::vector<uint8_t> EncodeJpeg(const TLImage& image, int32_t quality)
{
    QImage q(image.Width, image.Height, QImage::Format_RGB888);
    for (int32_t y = 0; y < image.Height; ++y)
        for (int32_t x = 0; x < image.Width; ++x) {
            const uint8_t* p = &image.Pixels[size_t(y * image.RowBytes + 3 * x)];
            // TLImage stores blue, green, red while QColor takes red, green, blue, so the bytes
            // are handed over in reverse. Without the swap the decoded red and blue would change
            // places.
            q.setPixelColor(x, y, QColor(p[2], p[1], p[0]));
        }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality runs to 10000 in the options and to 100 in Qt, so 9000 becomes 90. If Qt cannot
    // encode the image, the empty result stands for the failure.
    if (!q.save(&buffer, "JPG", quality / 100))
        return {};
    return { bytes.begin(), bytes.end() };
}

// Each test gets a fixture of its own, and so a fresh temporary directory that is deleted with its
// files when the test ends. Tests can reuse file names without seeing each other's output.
class AviWriterTest : public ::testing::Test {
protected:
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
};

TEST_F(AviWriterTest, UncompressedFramesReadBackPixelForPixel)
{
    // 3 × 2 pixels: rows of 9 bytes padded to 12, bottom row first.
    TAVIFileOptions o;
    o.Width = 3;
    o.Height = 2;
    o.Compress = false;
    o.FrameRate = 25;
    o.Quality = 7500;
    o.Name = "Wall";
    TAVICompressor avi;
    ASSERT_EQ(avi.Open(Path("raw.avi").toStdString(), o), TAVICompressor::Ok);
    std::vector<TLImage> frames;
    for (int f = 0; f < 4; ++f) {
        // The source frames are kept so that the bytes read back can be compared with them after
        // the file is closed.
        frames.push_back(Frame24(3, 2, f));
        ASSERT_TRUE(avi.WriteFrame(frames.back()));
    }
    // An 8-bit frame goes into the 24-bit stream through its palette.
    TLImage grey;
    ASSERT_TRUE(grey.SetSize(3, 2, TLImage::Format8Bit));
    // The six pixels get the palette indexes 0, 40, 80, 120, 160 and 200, so index 40 occurs just
    // once, at pixel (1, 0).
    for (size_t i = 0; i < grey.Pixels.size(); ++i)
        grey.Pixels[i] = uint8_t(40 * i);
    // This one entry gets three different values, because a grey entry would look the same with
    // red and blue exchanged. The other entries keep the grey ramp that SetSize gave them.
    grey.Palette[40] = { 1, 2, 3 }; // red, green, blue
    ASSERT_TRUE(avi.WriteFrame(grey));
    EXPECT_EQ(avi.FrameCount(), 5);
    ASSERT_TRUE(avi.Close());

    const AviFile a = Read(Path("raw.avi"));
    // One second divided by the rate: 1000000 / 25 = 40000.
    EXPECT_EQ(a.microSecondsPerFrame, 40000u);
    EXPECT_EQ(a.totalFrames, 5u);
    EXPECT_EQ(a.streams, 1u);
    EXPECT_EQ(a.flags & 0x10u, 0x10u); // has an index
    EXPECT_EQ(a.width, 3u);
    EXPECT_EQ(a.height, 2u);
    EXPECT_EQ(a.streamType, "vids");
    EXPECT_EQ(a.handler, "DIB ");
    EXPECT_EQ(a.scale, 1u);
    EXPECT_EQ(a.rate, 25u);
    EXPECT_EQ(a.length, 5u);
    EXPECT_EQ(a.quality, 7500u);
    // The frame rectangle holds the last pixel's position, not the size: 3 - 1 = 2 across and 2 -
    // 1 = 1 down.
    EXPECT_EQ(a.right, 2u);
    EXPECT_EQ(a.bottom, 1u);
    EXPECT_EQ(a.streamName, "Wall");
    EXPECT_EQ(a.headerWidth, 3u);
    EXPECT_EQ(a.headerHeight, 2u);
    EXPECT_EQ(a.planes, 1u);
    EXPECT_EQ(a.bitCount, 24u);
    EXPECT_EQ(a.compression, 0u);
    // Two rows of 12 bytes, padding included.
    EXPECT_EQ(a.imageSize, 24u);
    EXPECT_EQ(a.frameId, "00db");
    ASSERT_EQ(a.frames.size(), 5u);
    for (size_t f = 0; f < 5; ++f) {
        SCOPED_TRACE(f);
        ASSERT_EQ(a.frames[f].size(), 24);
        for (int y = 0; y < 2; ++y) {
            // The file holds the bottom row first: image row 0 is at byte 12 and row 1 at byte 0.
            const QByteArray row = a.frames[f].mid((1 - y) * 12, 12);
            EXPECT_EQ(row.mid(9), QByteArray(3, '\0')); // padding
            for (int x = 0; x < 3; ++x) {
                const uint8_t* p = reinterpret_cast<const uint8_t*>(row.constData()) + 3 * x;
                if (f < 4) {
                    // Rows in memory are 9 bytes apart, without the padding of the file's 12.
                    const uint8_t* source = &frames[f].Pixels[size_t(y * 9 + 3 * x)];
                    EXPECT_EQ(std::memcmp(p, source, 3), 0) << x << "," << y;
                } else {
                    const int value = 40 * (3 * y + x);
                    // The changed entry is red 1, green 2, blue 3, so the file must hold 3, 2, 1.
                    // Every other index gives three equal bytes.
                    const int expected[3]
                        = { value == 40 ? 3 : value, value == 40 ? 2 : value, value == 40 ? 1 : value };
                    EXPECT_EQ((std::vector<int> { p[0], p[1], p[2] }),
                        (std::vector<int> { expected[0], expected[1], expected[2] }))
                        << x << "," << y;
                }
            }
        }
    }
}

TEST_F(AviWriterTest, MotionJpegFramesDecodeBack)
{
    TAVIFileOptions o = ExportAviOptions(16, 8, 18, false);
    // WriteFrame needs this callback for a compressed stream; without it the frame is refused, as
    // the size limit test checks.
    o.Encoder = EncodeJpeg;
    EXPECT_EQ(o.Codec, "MJPG");
    EXPECT_EQ(o.KeyFrameEvery, 18);
    TAVICompressor avi;
    ASSERT_EQ(avi.Open(Path("film.avi").toStdString(), o), TAVICompressor::Ok);
    for (int f = 0; f < 3; ++f)
        ASSERT_TRUE(avi.WriteFrame(Frame24(16, 8, f)));
    ASSERT_TRUE(avi.Close());

    const AviFile a = Read(Path("film.avi"));
    EXPECT_EQ(a.microSecondsPerFrame, 55556u); // 1e6 / 18, rounded
    EXPECT_EQ(a.rate, 18u);
    EXPECT_EQ(a.length, 3u);
    EXPECT_EQ(a.totalFrames, 3u);
    EXPECT_EQ(a.handler, "MJPG");
    EXPECT_EQ(a.quality, 9000u);
    // The four characters are read as a little-endian number, so M is the lowest byte.
    EXPECT_EQ(a.compression, uint32_t('M' | 'J' << 8 | 'P' << 16 | 'G' << 24));
    EXPECT_EQ(a.bitCount, 24u);
    EXPECT_EQ(a.frameId, "00dc");
    EXPECT_TRUE(a.streamName.empty());
    ASSERT_EQ(a.frames.size(), 3u);
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(a.frames[size_t(f)], "JPG"));
        EXPECT_EQ(decoded.size(), QSize(16, 8));
        // The middle pixel keeps its colour through the encoding (quality 90).
        const QColor c = decoded.pixelColor(8, 4);
        // The expected colours are Frame24's formula at x = 8, y = 4. For f = 2 that is red 102,
        // green 44 and blue 28; the margin of 6 allows for JPEG loss.
        EXPECT_NEAR(c.red(), 100 + f, 6);
        EXPECT_NEAR(c.green(), 4 + 20 * f, 6);
        EXPECT_NEAR(c.blue(), 8 + 10 * f, 6);
    }
}

TEST_F(AviWriterTest, OddFramesArePaddedAndTheSizeLimitKeepsAValidFile)
{
    TAVIFileOptions o;
    o.Width = 4;
    o.Height = 4;
    TAVICompressor avi;
    ASSERT_EQ(avi.Open(Path("odd.avi").toStdString(), o), TAVICompressor::Ok);
    const std::vector<uint8_t> five { 1, 2, 3, 4, 5 }, six { 6, 7, 8, 9, 10, 11 };
    // Encoded frames are stored as they come, so any bytes will do and no JPEG is needed. Five
    // bytes force a padding byte, six do not.
    ASSERT_TRUE(avi.WriteEncodedFrame(five));
    ASSERT_TRUE(avi.WriteEncodedFrame(six));
    ASSERT_TRUE(avi.WriteEncodedFrame(five));
    ASSERT_TRUE(avi.Close());
    AviFile a = Read(Path("odd.avi"));
    ASSERT_EQ(a.frames.size(), 3u);
    // The chunk's size field must say 5, not 6: the padding byte belongs to the file but not to
    // the frame.
    EXPECT_EQ(a.frames[0], QByteArray("\x01\x02\x03\x04\x05"));
    EXPECT_EQ(a.frames[1].size(), 6);
    EXPECT_EQ(a.suggestedBuffer, 6u);

    // A limit that takes two frames of six bytes with their index: the third is refused, the file closed
    // with two stays whole.
    const qsizetype headers = a.bytes.size() - 3 * 8 - 6 - 6 - 6 - 8 - 3 * 16;
    ASSERT_EQ(avi.Open(Path("full.avi").toStdString(), o), TAVICompressor::Ok);
    // The limit has to count the index that Close writes later. Two frames take headers + 28
    // bytes, and a third would bring that to headers + 42, below the limit of headers + 68; only
    // with its index of 8 + 48 bytes does the total of headers + 98 pass it.
    avi.SizeLimit = uint64_t(headers + 2 * (8 + 6) + 8 + 2 * 16);
    EXPECT_TRUE(avi.WriteEncodedFrame(six));
    EXPECT_TRUE(avi.WriteEncodedFrame(five));
    // Filling the limit exactly does not count as reaching it; the flag rises when a frame is
    // refused.
    EXPECT_FALSE(avi.SizeLimitReached());
    EXPECT_FALSE(avi.WriteEncodedFrame(five));
    EXPECT_TRUE(avi.SizeLimitReached());
    EXPECT_TRUE(avi.IsOpen()); // refused, not failed
    EXPECT_FALSE(avi.WriteFrame(Frame24(4, 4, 0))); // no encoder for compressed frames
    EXPECT_FALSE(avi.WriteFrame(Frame24(5, 4, 0))); // another size
    EXPECT_EQ(avi.FrameCount(), 2);
    ASSERT_TRUE(avi.Close());
    a = Read(Path("full.avi"));
    EXPECT_EQ(a.totalFrames, 2u);
    EXPECT_EQ(a.length, 2u);
    EXPECT_EQ(a.frames.size(), 2u);
    // The closed file fills the limit to the byte, which shows that the writer's forecast of
    // padding and index is exact.
    EXPECT_EQ(uint64_t(a.bytes.size()), avi.SizeLimit);
    EXPECT_FALSE(avi.WriteEncodedFrame(five)); // closed
}

TEST_F(AviWriterTest, UnusableOptionsAndPlacesCreateNothing)
{
    struct Case {
        const char* label;
        int32_t width, height, rate;
        const char* codec;
        int32_t quality;
    };
    // Each case spoils one option and leaves the others usable, so a refusal can be traced to that
    // option. The height of 40000 is above 32767, the largest signed 16-bit number.
    const Case cases[] = {
        { "no width", 0, 4, 18, "MJPG", 5000 },
        { "height past 16 bits", 4, 40000, 18, "MJPG", 5000 },
        { "no frame rate", 4, 4, 0, "MJPG", 5000 },
        { "codec of three characters", 4, 4, 18, "MJP", 5000 },
        { "quality past 10000", 4, 4, 18, "MJPG", 10001 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TAVIFileOptions o;
        o.Width = c.width;
        o.Height = c.height;
        o.FrameRate = c.rate;
        o.Codec = c.codec;
        o.Quality = c.quality;
        TAVICompressor avi;
        EXPECT_EQ(avi.Open(Path("bad.avi").toStdString(), o), TAVICompressor::BadOptions);
        EXPECT_FALSE(avi.IsOpen());
        EXPECT_FALSE(QFile::exists(Path("bad.avi")));
    }
    TAVIFileOptions o;
    o.Width = o.Height = 2;
    TAVICompressor avi;
    EXPECT_EQ(avi.Open(Path("missing/x.avi").toStdString(), o), TAVICompressor::CannotCreate);

    // An existing file is replaced, not appended to.
    QFile old(Path("old.avi"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'x'));
    old.close();
    // The same compressor opens again after the failed attempt above, so a failure must leave it
    // reusable.
    ASSERT_EQ(avi.Open(Path("old.avi").toStdString(), o), TAVICompressor::Ok);
    ASSERT_TRUE(avi.Close());
    const AviFile a = Read(Path("old.avi"));
    // Even without frames the file needs its frame list and index, since Read expects both.
    // Leftovers of the 5000 old bytes would break its check of the RIFF size against the file
    // size.
    EXPECT_EQ(a.totalFrames, 0u);
    EXPECT_LT(a.bytes.size(), 400);
}

TEST(LImage, PackedBitmapsRunBottomUpInPaddedRows)
{
    // 8 bits, 3 × 2: header, 256 grey entries (blue, green, red, 0), rows of 3 bytes padded to 4.
    TLImage image;
    ASSERT_TRUE(image.SetSize(3, 2, TLImage::Format8Bit));
    EXPECT_EQ(image.RowBytes, 3);
    image.Pixels = { 1, 2, 3, 4, 5, 6 };
    const std::vector<uint8_t> dib = image.MakeDib();
    ASSERT_EQ(dib.size(), 40u + 1024u + 8u);
    const QByteArray b(reinterpret_cast<const char*>(dib.data()), qsizetype(dib.size()));
    EXPECT_EQ(U32(b, 0), 40u);
    EXPECT_EQ(U32(b, 4), 3u);
    EXPECT_EQ(U32(b, 8), 2u);
    EXPECT_EQ(U16(b, 12), 1u);
    EXPECT_EQ(U16(b, 14), 8u);
    EXPECT_EQ(U32(b, 20), 8u);
    EXPECT_EQ(U32(b, 32), 256u);
    // Grey entry 200 is C8 in hexadecimal. The length is given because the literal contains a zero
    // byte, at which a plain string would end.
    EXPECT_EQ(b.mid(40 + 4 * 200, 4), QByteArray("\xC8\xC8\xC8\x00", 4));
    // The second row, 4 5 6, comes first, and each row ends with one zero byte to reach 4.
    EXPECT_EQ(b.mid(40 + 1024), QByteArray("\x04\x05\x06\x00\x01\x02\x03\x00", 8));

    // 24 bits, 3 × 1: 9 bytes padded to 12, no palette.
    ASSERT_TRUE(image.SetSize(3, 1, TLImage::Format24Bit));
    EXPECT_EQ(image.RowBytes, 9);
    EXPECT_TRUE(image.Palette.empty());
    EXPECT_EQ(image.MakeDib().size(), 40u + 12u);
    // A refused size does not keep the earlier 3 × 1 image: the format turns empty and MakeDib
    // returns nothing.
    EXPECT_FALSE(image.SetSize(0, 1, TLImage::Format24Bit));
    EXPECT_EQ(image.Format, TLImage::FormatEmpty);
    EXPECT_TRUE(image.MakeDib().empty());
}

} // namespace
