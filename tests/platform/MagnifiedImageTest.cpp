#include "platform/MagnifiedImage.h"

#include <gtest/gtest.h>

#include <set>

namespace zorbinka::tk {
namespace {

// 3x3 cells of 10 pixels, each a colour of its own (&H00BBGGRR), centred in 40x34.
struct Fixture {
    std::vector<ColorValue> cells{0x000001, 0x000002, 0x000003,       0x010000, 0x0000FF,
                                  0x030000, 0x00FF00, unreadableCell, 0x112233};
    MagnifiedImage image;
    Fixture() {
        drawMagnified({.cellsPerSide = 3, .cellPixels = 10, .cells = cells, .centreFrame = 0xFFFFFF}, 40, 34,
                      image);
    }
};

constexpr int left = 5, top = 2; // (40 - 30) / 2, (34 - 30) / 2

TEST(MagnifiedImageTest, EveryCellInsideTheFrameIsItsExactColourAsRgbWords) {
    const Fixture f;
    ASSERT_EQ(f.image.width, 40);
    ASSERT_EQ(f.image.height, 34);
    const int frame = centreFrameWidth(10);
    // The pixels of each cell that the centre frame leaves alone.
    auto expectCell = [&](int column, int row, std::uint32_t word) {
        for (int y = frame; y < 10 - frame; ++y)
            for (int x = frame; x < 10 - frame; ++x)
                ASSERT_EQ(f.image.at(left + column * 10 + x, top + row * 10 + y), word)
                    << column << "," << row << " at " << x << "," << y;
    };
    expectCell(0, 0, 0x010000); // red 1
    expectCell(1, 0, 0x020000);
    expectCell(0, 1, 0x000001); // blue 1
    expectCell(0, 2, 0x00FF00); // green
    expectCell(2, 2, 0x332211);
    // The centre cell is whole, up to its own edges.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(f.image.at(left + 10 + x, top + 10 + y), 0xFF0000u) << x << "," << y;
    EXPECT_EQ(f.image.at(0, 0), magnifierBackground);
    EXPECT_EQ(f.image.at(39, 33), magnifierBackground);
}

TEST(MagnifiedImageTest, CentreFrameSurroundsTheCentreCell) {
    const Fixture f;
    const int frame = centreFrameWidth(10);
    ASSERT_GE(frame, 1);
    for (int i = -frame; i < 10 + frame; ++i) {
        EXPECT_EQ(f.image.at(left + 10 + i, top + 10 - 1), 0xFFFFFFu) << i; // above
        EXPECT_EQ(f.image.at(left + 10 + i, top + 20), 0xFFFFFFu) << i;     // below
        EXPECT_EQ(f.image.at(left + 10 - 1, top + 10 + i), 0xFFFFFFu) << i; // left
        EXPECT_EQ(f.image.at(left + 20, top + 10 + i), 0xFFFFFFu) << i;     // right
    }
}

TEST(MagnifiedImageTest, UnreadableCellIsAHatchOfTwoTones) {
    const Fixture f;
    std::set<std::uint32_t> seen;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            seen.insert(f.image.at(left + 10 + x, top + 20 + y));
    // The frame's row above is white; below it, only the hatch.
    seen.erase(0xFFFFFF);
    EXPECT_EQ(seen, (std::set<std::uint32_t>{hatchDark, hatchLight}));
}

TEST(MagnifiedImageTest, TooFewCellsDrawsOnlyTheBackground) {
    const std::vector<ColorValue> cells(8, 0x123456);
    MagnifiedImage image;
    drawMagnified({.cellsPerSide = 3, .cellPixels = 4, .cells = cells}, 12, 12, image);
    for (auto word : image.pixels)
        ASSERT_EQ(word, magnifierBackground);
}

} // namespace
} // namespace zorbinka::tk
