// Channels of X visuals brought to the 8 bits of a colour value.

#include "platform/x11/PixelChannels.h"

#include <gtest/gtest.h>

namespace zorbinka::x11 {
namespace {

struct WideningCase {
    unsigned long value;
    int bits;
    unsigned expected;
};

void PrintTo(const WideningCase& c, std::ostream* out) {
    *out << c.value << " of " << c.bits << " bits";
}

class Widening : public ::testing::TestWithParam<WideningCase> {};

TEST_P(Widening, RepeatsTheBitsOfNarrowChannelsAndKeepsTheTopOfWideOnes) {
    EXPECT_EQ(widenTo8Bits(GetParam().value, GetParam().bits), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Channels, Widening,
    ::testing::Values(
        // 5 bits: 10000 is 10000100; scaled and cut it would be 131.
        WideningCase{16, 5, 132}, WideningCase{0, 5, 0}, WideningCase{31, 5, 255}, WideningCase{25, 5, 206},
        // 6 bits: 100001 is 10000110.
        WideningCase{33, 6, 134}, WideningCase{63, 6, 255}, WideningCase{1, 6, 4},
        // Fewer bits than half a byte repeat more than once: 101 is 10110110, 1 is 11111111.
        WideningCase{5, 3, 182}, WideningCase{1, 1, 255}, WideningCase{0, 1, 0}, WideningCase{2, 2, 170},
        WideningCase{200, 8, 200},
        // 10 and 16 bits keep their top 8.
        WideningCase{0x201, 10, 0x80}, WideningCase{0x3FF, 10, 0xFF}, WideningCase{0xABCD, 16, 0xAB},
        WideningCase{7, 0, 0}));

TEST(PixelLayoutTest, FindsEachChannelInItsMaskAndGivesBgr) {
    const PixelLayout rgb565 = PixelLayout::ofMasks(0xF800, 0x07E0, 0x001F);
    EXPECT_EQ(rgb565.green.shift, 5);
    EXPECT_EQ(rgb565.green.bits, 6);
    EXPECT_EQ(rgb565.colorOf(16UL << 11 | 33UL << 5 | 17), makeColor(132, 134, 140));

    // Blue in the high bits, as some servers lay out 30-bit visuals.
    const PixelLayout bgr30 = PixelLayout::ofMasks(0x3FF, 0xFFC00, 0x3FF00000);
    EXPECT_EQ(bgr30.colorOf(0x3FFUL << 20 | 0x201UL << 10 | 0x004), makeColor(1, 128, 255));

    EXPECT_EQ(PixelLayout::ofMasks(0xFF0000, 0xFF00, 0xFF).colorOf(0xFF336699), makeColor(0x33, 0x66, 0x99))
        << "bits outside the masks are not the colour's";
}

} // namespace
} // namespace zorbinka::x11
