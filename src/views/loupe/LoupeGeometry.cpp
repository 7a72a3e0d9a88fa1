/*
 * Pure geometry for the loupe: it keeps the zoom within its limits, turns it into a cell size in
 * device pixels and fits an odd number of cells per side. It also cuts the centre of a wider pixel
 * block, so one screen read can serve every zoom, and picks the outline colour for the centre
 * cell.
 */
#include "views/loupe/LoupeGeometry.h"

#include <algorithm>
#include <cmath>

namespace zorbinka::loupe {

// Example: zoom 10 with 3 steps gives 16, and with 10 steps gives 30, which is clamped to 24.
int zoomAfter(int zoom, int steps) {
    return std::clamp(zoom + steps * zoomStep, minZoom, maxZoom);
}

int cellPixels(int zoom, double scale) {
    // Zoom 4 at a tiny scale can round to 0, which is raised to 1 so cellsPerSide never divides by
    // zero.
    return std::max(1, static_cast<int>(std::lround(zoom * scale)));
}

int cellsPerSide(int areaPixels, int cellPixels) {
    // Example: 165 pixels in cells of 15 gives 11, already odd; 160 in cells of 16 gives 10, which
    // is trimmed to 9 so one cell is the middle.
    const int fit = cellPixels > 0 ? areaPixels / cellPixels : 0;
    if (fit < 1)
        return 1;
    return fit % 2 == 1 ? fit : fit - 1;
}

CellGrid cellGrid(const tk::DeviceArea& area, int zoom) {
    const int cell = cellPixels(zoom, area.scale);
    return {cell, cellsPerSide(std::min(area.width, area.height), cell)};
}

ScreenBlock blockAround(const CursorPos& centre, int cells) {
    return blockCentredOn(centre.x, centre.y, cells, cells);
}

void centreCells(const std::vector<ColorValue>& block, int blockSide, int cells,
                 std::vector<ColorValue>& out) {
    out.assign(static_cast<std::size_t>(cells) * cells, tk::unreadableCell);
    // Cutting 11 from 41 skips (41 - 11) / 2 = 15 pixels on every side. A block narrower than the
    // grid, or with too few pixels, leaves every cell unreadable.
    const int margin = (blockSide - cells) / 2;
    if (margin < 0 || block.size() < static_cast<std::size_t>(blockSide) * blockSide)
        return;
    for (int row = 0; row < cells; ++row)
        std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(row + margin) * blockSide + margin, cells,
                    out.begin() + static_cast<std::ptrdiff_t>(row) * cells);
}

ColorValue contrastingFrame(ColorValue color) {
    // Pure green: 587 * 255 = 149685, which is at least 128000, so the frame is black.
    const int red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    // Rec. 601 weights, in thousandths.
    const int luma = 299 * red + 587 * green + 114 * blue;
    return luma >= 128 * 1000 ? 0x000000 : 0xFFFFFF;
}

} // namespace zorbinka::loupe
