// SPDX-License-Identifier: MIT
// RIFF AVI 1.0 writer with one video stream.
#include "AviWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

// Flags of the main header and the index.
constexpr uint32_t AvifHasIndex = 0x10;
constexpr uint32_t AviifKeyFrame = 0x10;
constexpr uint32_t MainHeaderBytes = 56; // "avih"
constexpr uint32_t StreamHeaderBytes = 56; // "strh"
constexpr uint32_t BitmapHeaderBytes = 40; // "strf" of a video stream
constexpr uint32_t IndexEntryBytes = 16;
// The frame rectangle of the stream header holds 16-bit coordinates.
constexpr int32_t LargestSide = 32767; // [px]

class Bytes {
public:
    void Id(const char* fourCc) { m_b.insert(m_b.end(), fourCc, fourCc + 4); }
    void U16(uint16_t v)
    {
        m_b.push_back(uint8_t(v));
        m_b.push_back(uint8_t(v >> 8));
    }
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_b.push_back(uint8_t(v >> (8 * i)));
    }
    void Append(std::span<const uint8_t> bytes) { m_b.insert(m_b.end(), bytes.begin(), bytes.end()); }
    size_t Size() const { return m_b.size(); }
    std::vector<uint8_t>& Data() { return m_b; }

private:
    std::vector<uint8_t> m_b;
};

uint32_t FourCc(const std::string& code)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uint8_t(code[size_t(i)]);
    return v;
}

uint32_t PaddedRow(uint32_t rowBytes)
{
    return (rowBytes + 3u) & ~3u;
}

std::vector<uint8_t> BitmapInfoHeader(
    int32_t width, int32_t height, uint16_t bitCount, uint32_t compression, uint32_t coloursUsed)
{
    const uint32_t rowBytes = uint32_t(width) * (bitCount / 8u);
    Bytes b;
    b.U32(BitmapHeaderBytes);
    b.U32(uint32_t(width));
    b.U32(uint32_t(height)); // positive: rows bottom-up
    b.U16(1); // planes
    b.U16(bitCount);
    b.U32(compression);
    b.U32(PaddedRow(rowBytes) * uint32_t(height));
    b.U32(0); // pixels per metre, x and y
    b.U32(0);
    b.U32(coloursUsed);
    b.U32(0); // important colours: all
    return std::move(b.Data());
}

} // namespace

// ---- frame buffer ----

bool TLImage::SetSize(int32_t width, int32_t height, int format)
{
    *this = TLImage();
    if (width < 1 || height < 1 || width > LargestSide || height > LargestSide
        || (format != Format8Bit && format != Format24Bit))
        return false;
    Width = width;
    Height = height;
    Format = format;
    RowBytes = format == Format8Bit ? width : 3 * width;
    Pixels.assign(size_t(RowBytes) * size_t(height), 0);
    if (format == Format8Bit)
        Palette = GreyPalette();
    return true;
}

const std::vector<TLImage::Rgb>& TLImage::GreyPalette()
{
    static const std::vector<Rgb> grey = [] {
        std::vector<Rgb> p(256);
        for (int i = 0; i < 256; ++i)
            p[size_t(i)] = { uint8_t(i), uint8_t(i), uint8_t(i) };
        return p;
    }();
    return grey;
}

std::vector<uint8_t> TLImage::BitmapHeader(uint32_t compression) const
{
    if (Format != Format8Bit && Format != Format24Bit)
        return {};
    const bool palette = Format == Format8Bit;
    return BitmapInfoHeader(Width, Height, palette ? 8 : 24, compression, palette ? 256 : 0);
}

std::vector<uint8_t> TLImage::DibBits() const
{
    if ((Format != Format8Bit && Format != Format24Bit)
        || Pixels.size() != size_t(RowBytes) * size_t(std::max(Height, 0)))
        return {};
    const size_t stride = PaddedRow(uint32_t(RowBytes));
    std::vector<uint8_t> bits(stride * size_t(Height), 0);
    for (int32_t y = 0; y < Height; ++y) {
        const auto row = Pixels.begin() + std::ptrdiff_t(size_t(y) * size_t(RowBytes));
        std::copy(row, row + RowBytes, bits.begin() + std::ptrdiff_t(size_t(Height - 1 - y) * stride));
    }
    return bits;
}

std::vector<uint8_t> TLImage::MakeDib() const
{
    const std::vector<uint8_t> bits = DibBits();
    if (bits.empty())
        return {};
    Bytes b;
    b.Append(BitmapHeader());
    if (Format == Format8Bit)
        for (size_t i = 0; i < 256; ++i) {
            const Rgb c = i < Palette.size() ? Palette[i] : GreyPalette()[i];
            b.Append(std::vector<uint8_t> { c.b, c.g, c.r, 0 });
        }
    b.Append(bits);
    return std::move(b.Data());
}

namespace {

// The 24-bit form of an image: 8-bit pixels through their palette (the grey one where it is short).
TLImage To24Bit(const TLImage& image)
{
    if (image.Format != TLImage::Format8Bit)
        return image;
    TLImage out;
    out.SetSize(image.Width, image.Height, TLImage::Format24Bit);
    for (size_t i = 0; i < image.Pixels.size() && 3 * i + 2 < out.Pixels.size(); ++i) {
        const uint8_t p = image.Pixels[i];
        const TLImage::Rgb c = p < image.Palette.size() ? image.Palette[p] : TLImage::GreyPalette()[p];
        out.Pixels[3 * i] = c.b;
        out.Pixels[3 * i + 1] = c.g;
        out.Pixels[3 * i + 2] = c.r;
    }
    return out;
}

bool WriteAt(std::fstream& file, uint64_t position, uint32_t value)
{
    Bytes b;
    b.U32(value);
    file.seekp(std::streamoff(position));
    file.write(reinterpret_cast<const char*>(b.Data().data()), std::streamsize(b.Size()));
    return bool(file);
}

} // namespace

// ---- file ----

TAVICompressor::~TAVICompressor()
{
    Close();
}

int TAVICompressor::Open(const std::string& fileName, const TAVIFileOptions& options)
{
    Close();
    if (options.Width < 1 || options.Height < 1 || options.Width > LargestSide || options.Height > LargestSide
        || options.FrameRate < 1 || options.Codec.size() != 4 || options.Quality < 0
        || options.Quality > 10000)
        return BadOptions;
    std::error_code ec;
    std::filesystem::remove(fileName, ec);
    m_file.open(fileName, std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
    if (!m_file.is_open())
        return CannotCreate;
    m_fileName = fileName;
    m_options = options;
    m_index.clear();
    m_largestFrame = 0;
    m_totalFrameBytes = 0;
    m_sizeLimitReached = false;

    const std::string handler = options.Compress ? options.Codec : std::string("DIB ");
    const std::vector<uint8_t> format = BitmapInfoHeader(
        options.Width, options.Height, 24, options.Compress ? FourCc(options.Codec) : 0, 0);
    // The stream name, zero-terminated and padded to an even size.
    std::vector<uint8_t> name(options.Name.begin(), options.Name.end());
    if (!name.empty()) {
        name.push_back(0);
        if (name.size() % 2)
            name.push_back(0);
    }
    const uint32_t strlBytes = 4 + (8 + StreamHeaderBytes) + (8 + BitmapHeaderBytes)
        + (name.empty() ? 0 : 8 + uint32_t(name.size()));
    const uint32_t hdrlBytes = 4 + (8 + MainHeaderBytes) + (8 + strlBytes);

    Bytes b;
    b.Id("RIFF");
    m_riffSizeAt = b.Size();
    b.U32(0);
    b.Id("AVI ");
    b.Id("LIST");
    b.U32(hdrlBytes);
    b.Id("hdrl");
    b.Id("avih");
    b.U32(MainHeaderBytes);
    m_avihAt = b.Size();
    b.U32(uint32_t(std::lround(1e6 / options.FrameRate))); // [µs] per frame
    b.U32(0); // largest data rate, filled in at the end
    b.U32(0); // padding granularity
    b.U32(AvifHasIndex);
    b.U32(0); // frames, filled in at the end
    b.U32(0); // initial frames
    b.U32(1); // streams
    b.U32(0); // suggested buffer size, filled in at the end
    b.U32(uint32_t(options.Width));
    b.U32(uint32_t(options.Height));
    for (int i = 0; i < 4; ++i)
        b.U32(0);
    b.Id("LIST");
    b.U32(strlBytes);
    b.Id("strl");
    b.Id("strh");
    b.U32(StreamHeaderBytes);
    m_strhAt = b.Size();
    b.Id("vids");
    b.Id(handler.c_str());
    b.U32(0); // flags
    b.U16(0); // priority
    b.U16(0); // language
    b.U32(0); // initial frames
    b.U32(1); // scale: rate / scale = frames per second
    b.U32(uint32_t(options.FrameRate));
    b.U32(0); // start
    b.U32(0); // length in frames, filled in at the end
    b.U32(0); // suggested buffer size, filled in at the end
    b.U32(uint32_t(options.Quality));
    b.U32(0); // sample size: frames vary in size
    b.U16(0); // frame rectangle: left, top, right, bottom
    b.U16(0);
    b.U16(uint16_t(options.Width - 1));
    b.U16(uint16_t(options.Height - 1));
    b.Id("strf");
    b.U32(BitmapHeaderBytes);
    b.Append(format);
    if (!name.empty()) {
        b.Id("strn");
        b.U32(uint32_t(name.size()));
        b.Append(name);
    }
    b.Id("LIST");
    m_moviSizeAt = b.Size();
    b.U32(0);
    m_moviStart = b.Size();
    b.Id("movi");
    m_end = b.Size();

    m_file.write(reinterpret_cast<const char*>(b.Data().data()), std::streamsize(b.Size()));
    if (!m_file) {
        Abandon();
        return CannotCreate;
    }
    return Ok;
}

bool TAVICompressor::WriteFrame(const TLImage& image)
{
    if (!IsOpen() || image.Width != m_options.Width || image.Height != m_options.Height
        || (image.Format != TLImage::Format8Bit && image.Format != TLImage::Format24Bit))
        return false;
    if (m_options.Compress) {
        if (!m_options.Encoder)
            return false;
        const std::vector<uint8_t> encoded = m_options.Encoder(image, m_options.Quality);
        return !encoded.empty() && WriteEncodedFrame(encoded);
    }
    // The stream holds 24-bit frames: an 8-bit image goes through its palette.
    return WriteEncodedFrame(To24Bit(image).DibBits());
}

bool TAVICompressor::WriteEncodedFrame(std::span<const uint8_t> bytes)
{
    if (!IsOpen() || bytes.empty() || bytes.size() > 0xFFFFFFF0u)
        return false;
    const uint64_t chunk = 8 + uint64_t(bytes.size()) + (bytes.size() % 2);
    // The file after this frame and its index: chunk, "idx1" header and one entry per frame.
    const uint64_t closedSize = m_end + chunk + 8 + IndexEntryBytes * (uint64_t(m_index.size()) + 1);
    if (closedSize > SizeLimit) {
        m_sizeLimitReached = true;
        return false;
    }
    Bytes b;
    b.Id(m_options.Compress ? "00dc" : "00db");
    b.U32(uint32_t(bytes.size()));
    b.Append(bytes);
    if (bytes.size() % 2)
        b.Data().push_back(0); // chunks start on even positions
    m_file.seekp(std::streamoff(m_end));
    m_file.write(reinterpret_cast<const char*>(b.Data().data()), std::streamsize(b.Size()));
    if (!m_file) {
        // Closed with the frames before this one; Close cuts off what this one left behind.
        m_file.clear();
        Close();
        return false;
    }
    m_index.push_back({ uint32_t(m_end - m_moviStart), uint32_t(bytes.size()) });
    m_end += chunk;
    m_largestFrame = std::max(m_largestFrame, uint32_t(bytes.size()));
    m_totalFrameBytes += bytes.size();
    return true;
}

bool TAVICompressor::Close()
{
    if (!IsOpen())
        return true;
    Bytes b;
    b.Id("idx1");
    b.U32(uint32_t(IndexEntryBytes * m_index.size()));
    for (const IndexEntry& e : m_index) {
        b.Id(m_options.Compress ? "00dc" : "00db");
        b.U32(AviifKeyFrame); // every frame stands alone (Motion JPEG or bitmap)
        b.U32(e.offset);
        b.U32(e.length);
    }
    const uint64_t fileEnd = m_end + b.Size();
    m_file.seekp(std::streamoff(m_end));
    m_file.write(reinterpret_cast<const char*>(b.Data().data()), std::streamsize(b.Size()));
    const uint32_t frames = uint32_t(m_index.size());
    // The largest data rate: the largest frame at the frame rate.
    const uint64_t rate = uint64_t(m_largestFrame) * uint64_t(m_options.FrameRate);
    bool ok = bool(m_file) && WriteAt(m_file, m_riffSizeAt, uint32_t(fileEnd - 8))
        && WriteAt(m_file, m_moviSizeAt, uint32_t(m_end - m_moviStart))
        && WriteAt(m_file, m_avihAt + 4, uint32_t(std::min<uint64_t>(rate, 0xFFFFFFFFu)))
        && WriteAt(m_file, m_avihAt + 16, frames) && WriteAt(m_file, m_avihAt + 28, m_largestFrame)
        && WriteAt(m_file, m_strhAt + 32, frames) && WriteAt(m_file, m_strhAt + 36, m_largestFrame);
    m_file.close();
    ok = ok && !m_file.fail();
    // A frame that failed half-way may have left bytes beyond the index.
    std::error_code ec;
    if (ok && std::filesystem::file_size(m_fileName, ec) > fileEnd)
        std::filesystem::resize_file(m_fileName, fileEnd, ec);
    m_index.clear();
    return ok && !ec;
}

void TAVICompressor::Abandon()
{
    m_file.close();
    std::error_code ec;
    std::filesystem::remove(m_fileName, ec);
    m_index.clear();
}

TAVIFileOptions ExportAviOptions(int32_t width, int32_t height, int32_t framesPerSecond, bool askOptions)
{
    TAVIFileOptions o;
    o.Codec = "MJPG";
    // JPEG quality 90: a film frame of 857 x 600 pixels takes 80 to 115 kB, so an hourly year (8761 frames)
    // stays inside the 1 GiB of an AVI 1.0 file; at quality 100 the same frames take 140 to 240 kB.
    o.Quality = 9000;
    o.FrameRate = framesPerSecond;
    o.KeyFrameEvery = framesPerSecond;
    o.BytesPerSecond = 0;
    o.CompressFlags = 6;
    o.Compress = true;
    o.AskOptions = askOptions;
    o.Width = width;
    o.Height = height;
    return o;
}
