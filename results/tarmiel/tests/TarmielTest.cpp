// SPDX-License-Identifier: MIT
// Tarmiel reads the parameter block the older film writer appends, and refuses a damaged one.
#include "Tarmiel.h"

#include "TOFBin1.h"
#include "WriterSyntheticRun.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// The parameter block of a synthetic run: from the position the header's offset 26 names to the end.
std::string ParameterBlock(writertest::SyntheticRun& run, std::vector<TOFBin1::Layer>& layers)
{
    std::ostringstream out(std::ios::binary);
    {
        TOFBin1 writer(run, &out);
        layers = writer.Layers();
        writertest::DriveRun(writer, run, { 3600.0, 1800.0 });
    }
    const std::string film = out.str();
    uint32_t position = 0;
    for (int b = 0; b < 4; ++b)
        position |= static_cast<uint32_t>(static_cast<uint8_t>(film[26 + b])) << (8 * b);
    return film.substr(position);
}

int32_t Load(const std::string& block)
{
    return TrmLoad(reinterpret_cast<const uint8_t*>(block.data()), static_cast<int64_t>(block.size()));
}

TEST(Tarmiel, ItemsLayersAndCentresOfTheWrittenBlock)
{
    writertest::SyntheticRun run({ 1, 1, 2, 2, 2 });
    std::vector<TOFBin1::Layer> layers;
    const std::string block = ParameterBlock(run, layers);
    ASSERT_EQ(Load(block), 1);

    char text[64] = {};
    EXPECT_EQ(TrmGetStr(1, text, sizeof text), 8);
    EXPECT_STREQ(text, "Wall \xD6st"); // Windows-1252 bytes as written
    EXPECT_EQ(TrmGetStr(10, text, sizeof text), 3);
    EXPECT_STREQ(text, "-20");
    char small[4] = {};
    EXPECT_EQ(TrmGetStr(1, small, sizeof small), 8); // the full length; the buffer holds what fits
    EXPECT_STREQ(small, "Wal");
    EXPECT_EQ(TrmGetStr(27, text, sizeof text), -1); // a word, no text

    int32_t value = -1;
    EXPECT_EQ(TrmGetInt(27, &value), 1);
    EXPECT_EQ(value, 5); // element count
    EXPECT_EQ(TrmGetInt(2, &value), 1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(TrmGetInt(48, &value), 1);
    EXPECT_EQ(value, 200);
    EXPECT_EQ(TrmGetInt(38, &value), 0); // a double
    double number = 0.0;
    EXPECT_EQ(TrmGetDouble(38, &number), 1);
    EXPECT_EQ(number, 738000.5); // start date
    EXPECT_EQ(TrmGetDouble(37, &number), 1);
    EXPECT_EQ(number, 1.0); // the start of the last step [h]
    EXPECT_EQ(TrmGetDouble(50, &number), 0);
    EXPECT_EQ(TrmGetDouble(-1, &number), 0);

    ASSERT_EQ(TrmGetLayerCount(), 2);
    for (int32_t j = 0; j < 2; ++j) {
        char name[64] = {};
        double thickness = 0.0, density = -1.0;
        int32_t elements = 0, colour = 0;
        ASSERT_EQ(TrmGetLayer(j, name, sizeof name, &thickness, &elements, &density, &colour), 1);
        EXPECT_EQ(thickness, layers[j].thickness);
        EXPECT_EQ(elements, layers[j].elementCount);
        EXPECT_EQ(colour, 0xC0C0C0);
    }
    EXPECT_EQ(TrmGetLayer(2, nullptr, 0, nullptr, nullptr, nullptr, nullptr), 0);

    double centres[8] = {};
    ASSERT_EQ(TrmSetXCenterVector(centres, 8), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(centres[i], (run.m_x[i + 1] + run.m_x[i + 2]) / 2.0 * 100.0);
    double two[2] = {};
    EXPECT_EQ(TrmSetXCenterVector(two, 2), 5); // writes only what fits
}

TEST(Tarmiel, DamagedBlocksAreRefused)
{
    writertest::SyntheticRun run({ 1, 1, 2, 2, 2 });
    std::vector<TOFBin1::Layer> layers;
    const std::string block = ParameterBlock(run, layers);
    // Layer names "Kalkmörtel €" and "Material2": 12 and 9 bytes.
    const std::size_t layerCountAt = block.size() - 5 * 8 - 2 * (4 + 2 + 8 + 2) - 21 - 4;
    auto withInt32 = [&](std::size_t at, uint32_t v) {
        std::string b = block;
        for (int k = 0; k < 4; ++k)
            b[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
        return b;
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        { "empty", std::string() },
        { "item count", withInt32(0, 49) },
        { "cut in the texts", block.substr(0, 12) },
        { "cut in the doubles", block.substr(0, 150) },
        { "cut in the centres", block.substr(0, block.size() - 3) },
        { "negative layer count", withInt32(layerCountAt, 0xFFFFFFFF) },
        { "huge layer count", withInt32(layerCountAt, 0x7FFFFFFF) },
    };
    ASSERT_EQ(block.substr(layerCountAt, 4), std::string("\x02\0\0\0", 4));
    for (const Case& c : cases) {
        ASSERT_EQ(Load(block), 1);
        EXPECT_EQ(Load(c.bytes), 0) << c.name;
        // A failed load leaves no block behind.
        EXPECT_EQ(TrmGetLayerCount(), 0) << c.name;
        int32_t value = 0;
        EXPECT_EQ(TrmGetInt(27, &value), 0) << c.name;
    }
    EXPECT_EQ(TrmLoad(nullptr, 10), 0);
}

} // namespace
