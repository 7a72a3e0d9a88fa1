#pragma once

#include "color/ColorValue.h"

namespace zorbinka::x11 {

// Where one colour channel lies in the pixels of a TrueColor or DirectColor visual.
struct PixelChannel {
    unsigned long mask = 0;
    int shift = 0;
    int bits = 0;
};

PixelChannel channelOfMask(unsigned long mask);

// A channel's value brought to 8 bits as X servers and toolkits do: a narrower value
// repeats its bits below itself (5-bit 16, 10000, reads 10000100 = 132, as 16 / 31 of
// 255 rounds to), a wider one keeps its top 8 bits.
unsigned widenTo8Bits(unsigned long value, int bits);

// The three channels of a visual, turning its pixels into 0x00BBGGRR.
struct PixelLayout {
    PixelChannel red, green, blue;

    static PixelLayout ofMasks(unsigned long redMask, unsigned long greenMask, unsigned long blueMask);
    ColorValue colorOf(unsigned long pixel) const;
};

} // namespace zorbinka::x11
