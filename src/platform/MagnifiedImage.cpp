/*
 * Renders MagnifiedPixels into a buffer of 0x00RRGGBB words. The image is filled with the
 * background first, then the grid is centred, then each cell is painted solid or hatched. Last, a
 * frame is drawn around the centre cell on top of its neighbours. One clipping fill lambda does
 * all the drawing, so any part of the grid or frame outside the image is dropped.
 */
#include "platform/MagnifiedImage.h"

#include <algorithm>

namespace zorbinka::tk {

namespace {

// Swaps the red and blue bytes: 0x000000FF (red as ColorValue) becomes 0x00FF0000.
std::uint32_t rgbWord(ColorValue color) {
    // ColorValue holds red in its low byte; the image word holds blue there.
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

// Bands run from bottom left to top right, so neighbouring hatched cells join up.
std::uint32_t hatchAt(int x, int y) {
    // x + y is constant along each bottom-left to top-right diagonal. Sums 0 to 2 are dark, 3 to 5
    // light, and so on. Image coordinates are used, so the stripes run on across neighbouring
    // cells.
    constexpr int band = 3;
    return ((x + y) / band) % 2 == 0 ? hatchDark : hatchLight;
}

} // namespace

// One fifth of the cell, never under 1: a 12 px cell gets 2, a 3 px cell gets 1.
int centreFrameWidth(int cellPixels) {
    return std::max(1, cellPixels / 5);
}

void drawMagnified(const MagnifiedPixels& shown, int width, int height, MagnifiedImage& image) {
    // Negative sizes become an empty image. Every pixel is reset to the background, so nothing
    // from an earlier draw survives.
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, magnifierBackground);
    const int n = shown.cellsPerSide, cell = shown.cellPixels;
    // With non-positive sizes or too few cells, only the background is drawn.
    if (n <= 0 || cell <= 0 || shown.cells.size() < static_cast<std::size_t>(n) * n)
        return;
    // Centres the grid: 9 cells of 10 px in a 100 px image start at 5. The offset is negative when
    // the grid is wider than the image; fill clips it.
    const int left = (image.width - n * cell) / 2, top = (image.height - n * cell) / 2;

    // Clips the rectangle to the image on every side before writing.
    auto fill = [&](int x0, int y0, int w, int h, auto colorAt) {
        const int x1 = std::min(x0 + w, image.width), y1 = std::min(y0 + h, image.height);
        for (int y = std::max(y0, 0); y < y1; ++y)
            for (int x = std::max(x0, 0); x < x1; ++x)
                image.pixels[static_cast<std::size_t>(y) * image.width + x] = colorAt(x, y);
    };

    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column) {
            const ColorValue color = shown.cells[static_cast<std::size_t>(row) * n + column];
            const int x = left + column * cell, y = top + row * cell;
            if (color == unreadableCell)
                fill(x, y, cell, cell, hatchAt);
            else
                fill(x, y, cell, cell, [word = rgbWord(color)](int, int) { return word; });
        }

    // The frame lies on the neighbours' edges, so the centre cell keeps its colour whole.
    const int frame = centreFrameWidth(cell);
    // The centre is cell n / 2, which is cell 4 of 9; for even n it is the cell right of and below
    // the middle. The frame starts `frame` pixels outside that cell.
    const int cx = left + (n / 2) * cell - frame, cy = top + (n / 2) * cell - frame;
    const int outer = cell + 2 * frame;
    const auto frameWord = [word = rgbWord(shown.centreFrame)](int, int) { return word; };
    // Top and bottom strips span the full outer width. The left and right strips fill only the
    // cell's height between them.
    fill(cx, cy, outer, frame, frameWord);
    fill(cx, cy + outer - frame, outer, frame, frameWord);
    fill(cx, cy + frame, frame, cell, frameWord);
    fill(cx + outer - frame, cy + frame, frame, cell, frameWord);
}

} // namespace zorbinka::tk
