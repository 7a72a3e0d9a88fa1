/*
 * Turns X visual colour masks into a shift and a width for each channel, then splits a pixel by
 * them into three 8-bit channels for makeColor. Narrow channels widen by repeating their bits.
 */
#include "platform/x11/PixelChannels.h"

namespace zorbinka::x11 {

PixelChannel channelOfMask(unsigned long mask) {
    PixelChannel channel{mask, 0, 0};
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++channel.shift;
    }
    while (mask & 1) {
        mask >>= 1;
        ++channel.bits;
    }
    return channel;
}

unsigned widenTo8Bits(unsigned long value, int bits) {
    if (bits <= 0)
        return 0;
    if (bits >= 8)
        return static_cast<unsigned>((value >> (bits - 8)) & 0xFF);
    unsigned widened = static_cast<unsigned>(value) << (8 - bits) & 0xFF;
    // For 3 bits, 101 becomes 10100000, then 10110100, then 10110110 = 182, which is 5 / 7 of 255.
    for (int filled = bits; filled < 8; filled *= 2)
        widened |= widened >> filled;
    return widened;
}

PixelLayout PixelLayout::ofMasks(unsigned long redMask, unsigned long greenMask, unsigned long blueMask) {
    return {channelOfMask(redMask), channelOfMask(greenMask), channelOfMask(blueMask)};
}

ColorValue PixelLayout::colorOf(unsigned long pixel) const {
    auto eight = [pixel](const PixelChannel& channel) {
        return static_cast<int>(widenTo8Bits((pixel & channel.mask) >> channel.shift, channel.bits));
    };
    return makeColor(eight(red), eight(green), eight(blue));
}

} // namespace zorbinka::x11
