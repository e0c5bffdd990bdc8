// SPDX-License-Identifier: MIT
// A small writer of RIFF AVI 1.0 files with one video stream: the frame buffer, the file options and the
// compressor that lays out the headers, the frame chunks and the index. Standard library only; frames are
// encoded by the caller (Motion JPEG) or written as uncompressed device-independent bitmaps.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

// One frame as the canvas hands it over: 8 bits per pixel with a palette, or 24 bits in blue, green, red
// order (as a Windows bitmap holds them), rows top first without padding.
class TLImage {
public:
    static constexpr int Format8Bit = 3;
    static constexpr int Format24Bit = 6;
    static constexpr int FormatEmpty = 8;

    struct Rgb {
        uint8_t r = 0, g = 0, b = 0;
    };

    int32_t Width = -1; // [px], -1 while empty
    int32_t Height = -1; // [px], -1 while empty
    int Format = FormatEmpty;
    int32_t RowBytes = 0; // the width for 8 bits, 3 × width for 24 bits
    std::vector<uint8_t> Pixels; // RowBytes × Height bytes, top row first
    std::vector<Rgb> Palette; // 256 entries for 8 bits

    // Sizes the buffer for width × height pixels of the format (zero-filled); 8 bits take the grey palette.
    // False (and the image empty) for a size below 1 or another format.
    bool SetSize(int32_t width, int32_t height, int format);
    // Entry i = (i, i, i): the palette of 8-bit bitmaps that have none.
    static const std::vector<Rgb>& GreyPalette();

    // The 40-byte bitmap header of the image (1 plane, its bit count, the given compression code, image size
    // = height × rows padded to 4 bytes).
    std::vector<uint8_t> BitmapHeader(uint32_t compression = 0) const;
    // The rows bottom-up, each padded with zeros to a multiple of 4 bytes: the pixel data of a bitmap.
    std::vector<uint8_t> DibBits() const;
    // A packed device-independent bitmap: the header, for 8 bits the 256 palette entries (blue, green,
    // red, 0), then DibBits.
    std::vector<uint8_t> MakeDib() const;
};

// The options of an AVI file. The defaults: Motion JPEG ("MJPG") at quality 5000 of 10000, 18 frames per
// second, a key frame every 18 frames, 153600 bytes per second, flags 6, compressed, options asked.
struct TAVIFileOptions {
    int32_t Width = 0; // [px]
    int32_t Height = 0; // [px]
    std::string Codec = "MJPG"; // four characters; "DIB " for uncompressed frames
    int32_t Quality = 5000; // 0..10000
    int32_t FrameRate = 18; // [1/s]
    std::string Name; // the stream name; none when empty
    int32_t KeyFrameEvery = 18;
    int32_t BytesPerSecond = 153600;
    int32_t CompressFlags = 6;
    bool Compress = true;
    bool AskOptions = true;
    // Encodes one frame for a compressed file (the quality passed on, 0..10000); an empty result is a
    // failed frame. The writer itself holds no codec.
    std::function<std::vector<uint8_t>(const TLImage& image, int32_t quality)> Encoder;
};

// Writes one AVI file: Open lays out the headers, each frame appends a chunk to the "movi" list, Close
// appends the index and fills in the sizes and the frame count. A file that is closed after a refused
// or failed frame holds the frames written before it and stays readable.
class TAVICompressor {
public:
    // AVI 1.0 readers take a RIFF chunk of at most 1 GiB.
    static constexpr uint64_t DefaultSizeLimit = uint64_t(1) << 30; // [bytes]

    enum Error : int {
        Ok = 0,
        BadOptions = -2, // size, frame rate or codec unusable
        CannotCreate = -3, // the file could not be created or its headers not written
    };

    TAVICompressor() = default;
    ~TAVICompressor(); // closes an open file
    TAVICompressor(const TAVICompressor&) = delete;
    TAVICompressor& operator=(const TAVICompressor&) = delete;

    // Deletes an existing file of the name and writes the headers of a new one. Ok or an Error.
    int Open(const std::string& fileName, const TAVIFileOptions& options);
    // Appends the image as the next frame: encoded by the options' encoder when compressed ("00dc"), else
    // its bitmap rows ("00db"). False for an image of another size or format than the file's, a frame the
    // encoder refuses, one that would take the file past the size limit, or a write error; a write error
    // closes the file.
    bool WriteFrame(const TLImage& image);
    // Appends already encoded bytes as the next frame ("00dc" when compressed, else "00db").
    bool WriteEncodedFrame(std::span<const uint8_t> bytes);
    // Writes the index, fills in the sizes and counts and closes the file; nothing when none is open.
    // False when the file could not be completed.
    bool Close();

    bool IsOpen() const { return m_file.is_open(); }
    int32_t FrameCount() const { return int32_t(m_index.size()); }
    // A frame was refused since it would have taken the file past SizeLimit (cleared by Open).
    bool SizeLimitReached() const { return m_sizeLimitReached; }
    uint64_t SizeLimit = DefaultSizeLimit; // [bytes] of the whole file

private:
    struct IndexEntry {
        uint32_t offset; // [bytes] from the "movi" identifier to the chunk
        uint32_t length; // [bytes] of the data, without padding
    };
    void Abandon();

    std::fstream m_file;
    std::string m_fileName;
    TAVIFileOptions m_options;
    std::vector<IndexEntry> m_index;
    uint64_t m_moviStart = 0; // position of the "movi" identifier
    uint64_t m_end = 0; // position after the last chunk
    uint32_t m_largestFrame = 0; // [bytes]
    uint64_t m_totalFrameBytes = 0; // [bytes]
    bool m_sizeLimitReached = false;
    // Positions of the fields filled in at the end.
    uint64_t m_riffSizeAt = 0, m_moviSizeAt = 0;
    uint64_t m_avihAt = 0, m_strhAt = 0;
};

// The options of the viewer's AVI export: Motion JPEG at quality 9000 (JPEG quality 90), the frame rate, a
// key frame every `framesPerSecond` frames, 0 bytes per second, flags 6, the size of the canvas bitmap.
TAVIFileOptions ExportAviOptions(int32_t width, int32_t height, int32_t framesPerSecond, bool askOptions);
