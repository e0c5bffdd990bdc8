// SPDX-License-Identifier: MIT
// Colour conversions and palette helpers.
#include "ColorTools.h"

#include <algorithm>
#include <cmath>

namespace {

// Default Windows system colours (COLOR_SCROLLBAR = 0 .. COLOR_MENUBAR = 30) as Windows colour values.
constexpr uint32_t kSystemColors[] = {
    0xC8C8C8,
    0x000000,
    0xD1B499,
    0xDBCDBF,
    0xF0F0F0,
    0xFFFFFF,
    0x646464,
    0x000000,
    0x000000,
    0x000000,
    0xB4B4B4,
    0xFCF7F4,
    0xABABAB,
    0xD77800,
    0xFFFFFF,
    0xF0F0F0,
    0xA0A0A0,
    0x6D6D6D,
    0x000000,
    0x000000,
    0xFFFFFF,
    0x696969,
    0xE3E3E3,
    0x000000,
    0xE1FFFF,
    0x000000,
    0xCC6600,
    0xEAD1B9,
    0xF2E4D7,
    0xFF9933,
    0xF0F0F0,
};

// Rounds before clamping, with ties going to the even number under the default rounding mode:
// 127.5 gives 128 and 0.5 gives 0.
uint8_t ToByte(double v)
{
    return uint8_t(std::clamp(std::nearbyint(v), 0.0, 255.0));
}

} // namespace

// For a negative value the low byte is the table index: 0x80000005 gives entry 5. An index past
// the end of the table gives black.
int32_t ResolveSystemColor(int32_t colour)
{
    if (colour >= 0)
        return colour;
    const uint32_t index = uint32_t(colour) & 0xFF;
    return index < std::size(kSystemColors) ? int32_t(kSystemColors[index]) : 0;
}

// Pure red 0xFF0000 has largest part 1 and smallest 0, so lightness is 0.5, saturation 1 and hue
// 0, packed as 0x78F000.
uint32_t RGBToHLS(uint32_t rgb)
{
    const double r = ((rgb >> 16) & 0xFF) / 255.0;
    const double g = ((rgb >> 8) & 0xFF) / 255.0;
    const double b = (rgb & 0xFF) / 255.0;
    const double mx = std::max({ r, g, b });
    const double mn = std::min({ r, g, b });
    const double l = (mx + mn) / 2;
    // std::nearbyint rounds ties to even under the default rounding mode.
    auto pack = [](double h, double s, double lum) {
        return uint32_t(std::nearbyint(h)) | uint32_t(std::nearbyint(s)) << 8
            | uint32_t(std::nearbyint(lum)) << 16;
    };
    // Greys have no hue, and leaving here keeps the divisions by d below from dividing by zero.
    // White gives 0xF00000.
    if (mx == mn)
        return pack(0, 0, l * 240);
    const double d = mx - mn;
    const double s = l <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    double h;
    // h counts sixths of the colour circle from red. When two parts tie for largest, both branches
    // give the same hue, so the order of the tests does not matter.
    if (b == mx)
        h = (r - g) / d + 4;
    else if (g == mx)
        h = (b - r) / d + 2;
    else
        h = (g - b) / d;
    h *= 40;
    // Red with more blue than green gives a negative hue. A value just below zero can round to 240
    // after the shift, which HLSToRGB treats like 0.
    if (h < 0)
        h += 240;
    return pack(h, s * 240, l * 240);
}

// Gives one colour part for an angle in degrees: rising from m1 to m2 up to 60, level to 180,
// falling back by 240, then m1. A single turn is added or removed, so h must lie within -360..720.
double HueValue(double h, double m2, double m1)
{
    if (h > 360)
        h -= 360;
    else if (h < 0)
        h += 360;
    if (h < 60)
        return m1 + (m2 - m1) * h / 60;
    if (h < 180)
        return m2;
    if (h < 240)
        return m1 + (m2 - m1) * (240 - h) / 60;
    return m1;
}

uint32_t HLSToRGB(uint32_t hls)
{
    const double l = std::min(((hls >> 16) & 0xFF) / 240.0, 1.0);
    const double s = ((hls >> 8) & 0xFF) / 240.0;
    const double hue = (hls & 0xFF) * 360.0 / 240.0;
    uint8_t r, g, b;
    if (s == 0) {
        r = g = b = ToByte(l * 255);
    } else {
        // m1 and m2 are the smallest and largest part and average to l. For 0x78F000 they are 0
        // and 1; the angles 120, 0 and -120 then give 0xFF0000.
        const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
        const double m1 = 2 * l - m2;
        r = ToByte(HueValue(hue + 120, m2, m1) * 255);
        g = ToByte(HueValue(hue, m2, m1) * 255);
        b = ToByte(HueValue(hue - 120, m2, m1) * 255);
    }
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

uint32_t SwapRedBlue(uint32_t value)
{
    return (value & 0xFF00FF00u) | (value & 0xFF) << 16 | (value >> 16 & 0xFF);
}

QColor ColorToQColor(int32_t colour)
{
    const uint32_t c = uint32_t(colour);
    return QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF));
}

int32_t QColorToColor(const QColor& colour)
{
    return int32_t(uint32_t(colour.red()) | uint32_t(colour.green()) << 8 | uint32_t(colour.blue()) << 16);
}

int32_t ColorToHLS(int32_t colour)
{
    // Resolving comes first because the mask removes the sign that marks a system colour.
    return int32_t(RGBToHLS(SwapRedBlue(uint32_t(ResolveSystemColor(colour)) & 0xFFFFFF)));
}

int32_t HLSToColor(uint32_t hls)
{
    return int32_t(SwapRedBlue(HLSToRGB(hls)));
}

BGRBytes ColorToBGRBytes(int32_t colour)
{
    const uint32_t c = uint32_t(ResolveSystemColor(colour));
    return BGRBytes { uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c) };
}

void SetBitmapPalette(QImage& bitmap, const TColors& colours)
{
    QList<QRgb> table;
    table.reserve(qsizetype(colours.size()));
    for (int32_t colour : colours) {
        // System colours are resolved here, unlike in ColorToQColor.
        const BGRBytes c = ColorToBGRBytes(colour);
        table.append(qRgb(c.Red, c.Green, c.Blue));
    }
    bitmap.setColorTable(table);
}

void AddColor(TColors& colours, int32_t colour)
{
    // Cutting before the search makes values that differ only in the high byte count as one
    // colour.
    colour &= 0xFFFFFF;
    if (std::find(colours.begin(), colours.end(), colour) == colours.end())
        colours.push_back(colour);
}
