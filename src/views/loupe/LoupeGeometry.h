#pragma once

// How many screen pixels the loupe shows and how large: cell sizes in device-independent
// pixels, scaled to the monitor, and an odd number of cells per side so one cell is the
// centre.

#include "platform/Toolkit.h"
#include "platform/WinApi.h"

namespace zorbinka::loupe {

// Cell sizes in device-independent pixels, in steps of `zoomStep`.
inline constexpr int minZoom = 4;
inline constexpr int maxZoom = 24;
inline constexpr int defaultZoom = 10;
inline constexpr int zoomStep = 2;

// The zoom after `steps` steps in (positive) or out, kept within the limits.
int zoomAfter(int zoom, int steps);

// A cell's side in device pixels: the zoom at the scale, rounded, at least one.
int cellPixels(int zoom, double scale);

// The largest odd number of cells that fits `areaPixels`, at least one.
int cellsPerSide(int areaPixels, int cellPixels);

struct CellGrid {
    int cellPixels = 0;
    int cellsPerSide = 0;
    friend bool operator==(const CellGrid&, const CellGrid&) = default;
};

// The grid for a square-ish area: the count fits the shorter side.
CellGrid cellGrid(const tk::DeviceArea& area, int zoom);

// The screen pixels of `cells` x `cells` cells centred on `centre`.
ScreenBlock blockAround(const CursorPos& centre, int cells);

// The cells of `grid` cut from the middle of a larger block of `blockSide` pixels per
// side (both odd), row by row.
void centreCells(const std::vector<ColorValue>& block, int blockSide, int cells,
                 std::vector<ColorValue>& out);

// Black on light colours, white on dark ones: the frame that shows around `color`.
ColorValue contrastingFrame(ColorValue color);

} // namespace zorbinka::loupe
