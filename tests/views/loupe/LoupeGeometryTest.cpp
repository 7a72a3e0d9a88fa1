/*
 * Tests the loupe's pure geometry. It covers zoom steps and limits, and how many cells of what
 * size fit the magnifier. It also covers the screen block centred on the pointer, cutting the
 * middle cells out of a larger block, and the frame colour drawn round the centre cell.
 */
#include "views/loupe/LoupeGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace zorbinka::loupe {
namespace {

TEST(LoupeGeometryTest, ZoomStepsStayWithinFourToTwentyFour) {
    // Zoom moves in steps of two, from 10 to 12 or 8, and a large step count is clamped to minZoom
    // or maxZoom.
    EXPECT_EQ(zoomAfter(defaultZoom, 1), 12);
    EXPECT_EQ(zoomAfter(defaultZoom, -1), 8);
    EXPECT_EQ(zoomAfter(minZoom, -1), minZoom);
    EXPECT_EQ(zoomAfter(maxZoom, 1), maxZoom);
    EXPECT_EQ(zoomAfter(defaultZoom, 100), maxZoom);
    EXPECT_EQ(zoomAfter(defaultZoom, -100), minZoom);
    // Every step from the smallest reaches the largest exactly.
    int zoom = minZoom;
    // From 4, ten steps of two reach 24.
    for (int i = 0; i < 10; ++i)
        zoom = zoomAfter(zoom, 1);
    EXPECT_EQ(zoom, maxZoom);
}

struct GridCase {
    const char* name;
    tk::DeviceArea area;
    int zoom;
    CellGrid grid;
    friend void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }
};

class CellGridTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(CellGridTest, FitsAnOddNumberOfCellsOfTheScaledSize) {
    const auto& c = GetParam();
    // cellPixels is the zoom times the area's scale. cellsPerSide is the shorter side divided by
    // cellPixels, rounded down, reduced by one if even, and at least 1. For example, at scale 1.5,
    // zoom 4 gives 6-pixel cells, and 165 / 6 = 27.5 gives 27.
    EXPECT_EQ(cellGrid(c.area, c.zoom), c.grid);
    EXPECT_EQ(c.grid.cellsPerSide % 2, 1);
    // The one cell of an area too small for it is the one exception to fitting.
    if (c.grid.cellsPerSide > 1) {
        EXPECT_LE(c.grid.cellsPerSide * c.grid.cellPixels, std::min(c.area.width, c.area.height));
    }
}

// The magnifier is 110 device-independent pixels square.
INSTANTIATE_TEST_SUITE_P(Zooms, CellGridTest,
                         ::testing::Values(GridCase{"default_at_96dpi", {110, 110, 1.0}, 10, {10, 11}},
                                           GridCase{"smallest_at_96dpi", {110, 110, 1.0}, 4, {4, 27}},
                                           GridCase{"largest_at_96dpi", {110, 110, 1.0}, 24, {24, 3}},
                                           // 110 / 12 = 9 cells: already odd.
                                           GridCase{"even_fit_dropped", {110, 110, 1.0}, 12, {12, 9}},
                                           // 110 / 8 = 13.75: 13.
                                           GridCase{"eight", {110, 110, 1.0}, 8, {8, 13}},
                                           // 110 / 6 = 18: one fewer, 17.
                                           GridCase{"six", {110, 110, 1.0}, 6, {6, 17}},
                                           GridCase{"default_at_144dpi", {165, 165, 1.5}, 10, {15, 11}},
                                           GridCase{"smallest_at_144dpi", {165, 165, 1.5}, 4, {6, 27}},
                                           GridCase{"default_at_scale_2", {220, 220, 2.0}, 10, {20, 11}},
                                           GridCase{"shorter_side_counts", {220, 110, 1.0}, 10, {10, 11}},
                                           GridCase{"too_small_still_one", {3, 3, 1.0}, 10, {10, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoupeGeometryTest, BlockIsCentredOnThePointerAndMayReachPastTheEdges) {
    // Left and top are the pointer minus half the size, rounded down: 100 − 11 / 2 = 95. Near the
    // origin the block goes negative rather than being clamped.
    EXPECT_EQ(blockAround({100, 200}, 11), (ScreenBlock{95, 195, 11, 11}));
    EXPECT_EQ(blockAround({0, 0}, 11), (ScreenBlock{-5, -5, 11, 11}));
    EXPECT_EQ(blockAround({7, 9}, 1), (ScreenBlock{7, 9, 1, 1}));
}

TEST(LoupeGeometryTest, CentreCellsAreCutFromTheMiddleOfTheBlock) {
    // A 5x5 block numbered row by row: the 3x3 middle keeps the same centre.
    std::vector<ColorValue> block(25);
    for (ColorValue i = 0; i < 25; ++i)
        block[i] = i;
    std::vector<ColorValue> cells;
    // The middle square is offset by (5 − 3) / 2 = 1 in each direction, so it starts at index 6.
    // Each call's result fully replaces what cells held before.
    centreCells(block, 5, 3, cells);
    EXPECT_EQ(cells, (std::vector<ColorValue>{6, 7, 8, 11, 12, 13, 16, 17, 18}));
    centreCells(block, 5, 5, cells);
    EXPECT_EQ(cells, block);
    centreCells(block, 5, 1, cells);
    EXPECT_EQ(cells, std::vector<ColorValue>{12});
}

TEST(LoupeGeometryTest, FrameContrastsWithTheCentre) {
    // Light centres such as white and yellow get a black frame; dark ones such as black, blue and
    // red get a white frame.
    EXPECT_EQ(contrastingFrame(0xFFFFFF), 0x000000u);
    EXPECT_EQ(contrastingFrame(0x00FFFF), 0x000000u); // yellow
    EXPECT_EQ(contrastingFrame(0x000000), 0xFFFFFFu);
    EXPECT_EQ(contrastingFrame(0xFF0000), 0xFFFFFFu); // blue
    EXPECT_EQ(contrastingFrame(0x0000FF), 0xFFFFFFu); // red
}

} // namespace
} // namespace zorbinka::loupe
