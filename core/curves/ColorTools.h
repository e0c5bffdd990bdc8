// SPDX-License-Identifier: MIT
// Colour conversions between Windows colour values, RGB values and hue/lightness/saturation on 0..240.
//
// Packing: a Windows colour value has red in bits 0-7, green 8-15, blue 16-23 (negative values are
// system colours, resolved by their low byte); an RGB value has red in bits 16-23 and blue in 0-7;
// an HLS value has hue in bits 0-7, saturation 8-15, lightness 16-23, each 0..240.
#pragma once

#include <QColor>
#include <QImage>
#include <cstdint>
#include <vector>

using TColors = std::vector<int32_t>;

struct BGRBytes {
    uint8_t Blue = 0;
    uint8_t Green = 0;
    uint8_t Red = 0;
};

// A system colour (negative value) resolved through the default system colour table; other values unchanged.
int32_t ResolveSystemColor(int32_t colour);

uint32_t RGBToHLS(uint32_t rgb);
uint32_t HLSToRGB(uint32_t hls);
int32_t ColorToHLS(int32_t colour);
int32_t HLSToColor(uint32_t hls);
double HueValue(double h, double m2, double m1);

// Exchanges the lowest and the third byte: RGB value <-> Windows colour value.
uint32_t SwapRedBlue(uint32_t value);
BGRBytes ColorToBGRBytes(int32_t colour);

// A Windows colour value as a QColor from its low three bytes; the high byte is ignored, so a system colour
// is not resolved here (ResolveSystemColor does that).
QColor ColorToQColor(int32_t colour);
// The red, green and blue of a QColor as a Windows colour value (high byte 0).
int32_t QColorToColor(const QColor& colour);

// Gives an indexed image the colours as its colour table, one entry per colour in array order.
void SetBitmapPalette(QImage& bitmap, const TColors& colours);
// Appends the colour, cut to 24 bits, unless the array holds it already.
void AddColor(TColors& colours, int32_t colour);
