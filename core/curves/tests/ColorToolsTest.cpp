// SPDX-License-Identifier: MIT
// Colour conversions: known HLS values, round trips, byte swaps and palettes.
#include "ColorTools.h"

#include <gtest/gtest.h>

namespace {
uint32_t Hls(int h, int s, int l)
{
    return uint32_t(h) | uint32_t(s) << 8 | uint32_t(l) << 16;
}
} // namespace

TEST(ColorTools, KnownHlsValues)
{
    struct Case {
        uint32_t rgb;
        uint32_t hls;
    } cases[] = {
        { 0xFF0000, Hls(0, 240, 120) }, // red
        { 0x00FF00, Hls(80, 240, 120) }, // green
        { 0x0000FF, Hls(160, 240, 120) }, // blue
        { 0xFFFFFF, Hls(0, 0, 240) }, // white
        { 0x000000, Hls(0, 0, 0) }, { 0x808080, Hls(0, 0, 120) }, // grey 128
        { 0xFFFF00, Hls(40, 240, 120) }, // yellow
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RGBToHLS(c.rgb), c.hls) << std::hex << c.rgb;
        EXPECT_EQ(HLSToRGB(c.hls), c.rgb) << std::hex << c.rgb;
    }
}

TEST(ColorTools, WindowsColourRoundTripsThroughHls)
{
    // HLS on 0..240 is coarser than 8-bit RGB: a round trip stays within a few steps per channel.
    for (uint32_t c : { 0x123456u, 0x00FF80u, 0xC0C0C0u, 0x0A141Eu, 0xFFEEDDu }) {
        const uint32_t back = uint32_t(HLSToColor(uint32_t(ColorToHLS(int32_t(c)))));
        for (int shift : { 0, 8, 16 })
            EXPECT_NEAR(int(back >> shift & 0xFF), int(c >> shift & 0xFF), 3) << std::hex << c;
    }
    EXPECT_EQ(HLSToColor(Hls(0, 240, 120)), 0x0000FF); // red has its byte lowest in a Windows value
}

TEST(ColorTools, WindowsColourToQColorAndBack)
{
    const struct {
        int32_t colour;
        QColor expected;
        int32_t back; // the high byte does not survive
    } rows[] = {
        { 0x0000FF, QColor(255, 0, 0), 0x0000FF }, // red in the low byte
        { 0x00FF00, QColor(0, 255, 0), 0x00FF00 },
        { 0xFF0000, QColor(0, 0, 255), 0xFF0000 },
        { 0x123456, QColor(0x56, 0x34, 0x12), 0x123456 },
        { int32_t(0x80000005u), QColor(5, 0, 0), 0x000005 }, // a system colour is not resolved
        { -1, QColor(255, 255, 255), 0xFFFFFF },
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ColorToQColor(row.colour), row.expected) << std::hex << row.colour;
        EXPECT_EQ(QColorToColor(ColorToQColor(row.colour)), row.back) << std::hex << row.colour;
    }
}

TEST(ColorTools, LightnessAbove240IsTreatedAs240)
{
    EXPECT_EQ(HLSToRGB(Hls(0, 0, 255)), 0xFFFFFFu);
    EXPECT_EQ(HLSToRGB(Hls(0, 0, 240)), 0xFFFFFFu);
}

TEST(ColorTools, SwapAndSystemColours)
{
    EXPECT_EQ(SwapRedBlue(0x112233u), 0x332211u);
    EXPECT_EQ(SwapRedBlue(SwapRedBlue(0xABCDEFu)), 0xABCDEFu);
    const int32_t windowColour = int32_t(0xFF000005u); // the system's window background
    EXPECT_EQ(ResolveSystemColor(windowColour), 0xFFFFFF);
    const BGRBytes b = ColorToBGRBytes(0x0000FF);
    EXPECT_EQ(b.Red, 0xFF);
    EXPECT_EQ(b.Blue, 0);
}

TEST(ColorTools, AddColorAndPalette)
{
    TColors colours;
    AddColor(colours, 0x7F0000FF);
    AddColor(colours, 0x0000FF);
    AddColor(colours, 0x00FF00);
    ASSERT_EQ(colours, (TColors { 0x0000FF, 0x00FF00 }));

    QImage image(2, 2, QImage::Format_Indexed8);
    SetBitmapPalette(image, colours);
    ASSERT_EQ(image.colorCount(), 2);
    EXPECT_EQ(image.color(0), qRgb(255, 0, 0));
    EXPECT_EQ(image.color(1), qRgb(0, 255, 0));
}
