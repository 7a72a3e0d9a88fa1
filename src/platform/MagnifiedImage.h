#pragma once

// A magnifier's picture, drawn once for every toolkit: each cell a square of its exact
// colour, the unreadable cells hatched, a frame around the centre cell.

#include "platform/Toolkit.h"

#include <cstdint>
#include <vector>

namespace zorbinka::tk {

// Device pixels as 0x00RRGGBB words, row by row: what a 32-bit Windows DIB and a
// cairo RGB24 surface both hold on a little-endian machine.
struct MagnifiedImage {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The background around the grid, and the two stripes of the hatch: black and a light
// grey in diagonal bands a few pixels wide, which no single cell colour looks like.
inline constexpr std::uint32_t magnifierBackground = 0x00808080;
inline constexpr std::uint32_t hatchDark = 0x00000000;
inline constexpr std::uint32_t hatchLight = 0x00D0D0D0;

// The width of the centre frame for a cell size, in device pixels.
int centreFrameWidth(int cellPixels);

// Draws `shown` into an image of `width` x `height` device pixels.
void drawMagnified(const MagnifiedPixels& shown, int width, int height, MagnifiedImage& image);

} // namespace zorbinka::tk
