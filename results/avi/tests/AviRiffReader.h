// SPDX-License-Identifier: MIT
// A RIFF reader of the tests' own for AVI files: walks the chunks as a standard reader does (sizes,
// nesting, even positions) and takes out the main and stream headers, the frames and the index, checking
// each index entry against its chunk.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace avitest {

inline uint32_t U32(const QByteArray& b, qsizetype at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uint8_t(b[at + i]);
    return v;
}

inline uint16_t U16(const QByteArray& b, qsizetype at)
{
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}

// One chunk of a RIFF file: its identifier ("LIST" chunks carry their list type), where its data begins
// and how long it is, and for lists the chunks inside.
struct Chunk {
    std::string id;
    std::string listType;
    qsizetype at = 0; // position of the identifier
    qsizetype data = 0; // position of the data (after the list type for lists)
    uint32_t size = 0; // as the size field gives it
    std::vector<Chunk> children;

    const Chunk* Find(const std::string& name) const
    {
        for (const Chunk& c : children)
            if (c.id == name || (c.id == "LIST" && c.listType == name))
                return &c;
        return nullptr;
    }
};

// Reads the chunks between two positions. Every chunk must lie inside its parent and start on an even
// position; a standard reader refuses anything else.
inline std::vector<Chunk> Walk(const QByteArray& file, qsizetype begin, qsizetype end)
{
    std::vector<Chunk> chunks;
    qsizetype at = begin;
    while (at + 8 <= end) {
        Chunk c;
        c.at = at;
        c.id = file.mid(at, 4).toStdString();
        c.size = U32(file, at + 4);
        c.data = at + 8;
        EXPECT_EQ(at % 2, 0) << c.id << " at " << at;
        EXPECT_LE(c.data + qsizetype(c.size), end) << c.id << " at " << at << " passes its parent";
        if (c.data + qsizetype(c.size) > end)
            return chunks;
        if (c.id == "LIST") {
            c.listType = file.mid(c.data, 4).toStdString();
            c.children = Walk(file, c.data + 4, c.data + c.size);
            c.data += 4;
        }
        at = c.data + (c.id == "LIST" ? qsizetype(c.size) - 4 : qsizetype(c.size)) + (c.size % 2);
        chunks.push_back(std::move(c));
    }
    EXPECT_EQ(at, end) << "bytes left over";
    return chunks;
}

// What a standard reader takes from the file.
struct AviFile {
    QByteArray bytes;
    uint32_t microSecondsPerFrame = 0, totalFrames = 0, streams = 0, width = 0, height = 0, flags = 0;
    uint32_t suggestedBuffer = 0;
    std::string streamType, handler, streamName;
    uint32_t scale = 0, rate = 0, length = 0, quality = 0, streamBuffer = 0;
    uint16_t right = 0, bottom = 0;
    uint32_t headerWidth = 0, headerHeight = 0, compression = 0, imageSize = 0;
    uint16_t planes = 0, bitCount = 0;
    std::vector<QByteArray> frames; // in index order, each checked against its chunk
    std::string frameId;
};

inline AviFile Read(const QString& fileName)
{
    AviFile a;
    QFile f(fileName);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    a.bytes = f.readAll();
    const QByteArray& b = a.bytes;
    EXPECT_GE(b.size(), 12);
    if (b.size() < 12)
        return a;
    EXPECT_EQ(b.left(4), QByteArray("RIFF"));
    EXPECT_EQ(qsizetype(U32(b, 4)) + 8, b.size());
    EXPECT_EQ(b.mid(8, 4), QByteArray("AVI "));
    Chunk riff;
    riff.children = Walk(b, 12, b.size());

    // The order of a standard file: the header list, the frames, the index.
    EXPECT_GE(riff.children.size(), 3u);
    if (riff.children.size() < 3)
        return a;
    EXPECT_EQ(riff.children[0].listType, "hdrl");
    const Chunk* movi = riff.Find("movi");
    const Chunk* idx1 = riff.Find("idx1");
    const Chunk* avih = riff.children[0].Find("avih");
    const Chunk* strl = riff.children[0].Find("strl");
    EXPECT_TRUE(movi && idx1 && avih && strl);
    if (!movi || !idx1 || !avih || !strl)
        return a;
    EXPECT_EQ(avih->size, 56u);
    a.microSecondsPerFrame = U32(b, avih->data);
    a.flags = U32(b, avih->data + 12);
    a.totalFrames = U32(b, avih->data + 16);
    a.streams = U32(b, avih->data + 24);
    a.suggestedBuffer = U32(b, avih->data + 28);
    a.width = U32(b, avih->data + 32);
    a.height = U32(b, avih->data + 36);

    const Chunk* strh = strl->Find("strh");
    const Chunk* strf = strl->Find("strf");
    EXPECT_TRUE(strh && strf);
    if (!strh || !strf)
        return a;
    EXPECT_EQ(strh->size, 56u);
    a.streamType = b.mid(strh->data, 4).toStdString();
    a.handler = b.mid(strh->data + 4, 4).toStdString();
    a.scale = U32(b, strh->data + 20);
    a.rate = U32(b, strh->data + 24);
    a.length = U32(b, strh->data + 32);
    a.streamBuffer = U32(b, strh->data + 36);
    a.quality = U32(b, strh->data + 40);
    a.right = U16(b, strh->data + 52);
    a.bottom = U16(b, strh->data + 54);
    EXPECT_EQ(strf->size, 40u);
    EXPECT_EQ(U32(b, strf->data), 40u);
    a.headerWidth = U32(b, strf->data + 4);
    a.headerHeight = U32(b, strf->data + 8);
    a.planes = U16(b, strf->data + 12);
    a.bitCount = U16(b, strf->data + 14);
    a.compression = U32(b, strf->data + 16);
    a.imageSize = U32(b, strf->data + 20);
    if (const Chunk* strn = strl->Find("strn"))
        a.streamName = b.mid(strn->data, qsizetype(strn->size)).constData();

    // Every frame chunk of stream 0 has its index entry, in order: offsets count from the "movi"
    // identifier, lengths without the padding, each a key frame.
    EXPECT_EQ(idx1->size % 16, 0u);
    const size_t entries = idx1->size / 16;
    EXPECT_EQ(entries, movi->children.size());
    const qsizetype moviId = movi->data - 4;
    for (size_t i = 0; i < entries && i < movi->children.size(); ++i) {
        const qsizetype e = idx1->data + qsizetype(16 * i);
        const Chunk& frame = movi->children[i];
        const std::string id = b.mid(e, 4).toStdString();
        EXPECT_EQ(id, frame.id) << "entry " << i;
        EXPECT_TRUE(id == "00dc" || id == "00db") << id;
        if (i == 0)
            a.frameId = id;
        EXPECT_EQ(U32(b, e + 4) & 0x10u, 0x10u) << "entry " << i << " is no key frame";
        EXPECT_EQ(moviId + qsizetype(U32(b, e + 8)), frame.at) << "entry " << i;
        EXPECT_EQ(U32(b, e + 12), frame.size) << "entry " << i;
        EXPECT_LE(frame.size, a.suggestedBuffer);
        a.frames.push_back(b.mid(frame.data, qsizetype(frame.size)));
    }
    return a;
}

} // namespace avitest
