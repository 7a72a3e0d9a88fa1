#pragma once

// The loupe's window as the X server holds it (XGetImage of the window itself), cut into
// the cells its layout gives: the magnifier 1650 twips square at 375,120 of a client area
// 2400 twips wide, 10 logical pixels a cell at the window's scale, an odd count.

#include "linux-e2e/WindowPixels.h"
#include "linux-e2e/XConnection.h"

#include <string>

namespace zorbinka::linux_e2e {

inline constexpr const char* loupeTitle = "Lupa";

// "RRGGBB" of a 0xRRGGBB colour, as the HEX field shows it.
std::string hexOf(unsigned long colour);

class LoupePicture {
public:
    // `zoom`: the cell's side in logical pixels.
    LoupePicture(XWindow window, int scale, int zoom = 10);

    bool read() const { return read_; }
    int count() const { return count_; }
    // A cell by its offset from the centre, read at its middle (clear of the centre frame).
    unsigned long cell(int dx, int dy) const { return at(dx, dy, cell_ / 2, cell_ / 2); }
    unsigned long at(int dx, int dy, int x, int y) const;
    // Every pixel of the cell that the centre frame leaves alone is the cell's colour.
    bool cellIsWhole(int dx, int dy) const;
    // A hatch: only the two tones of its stripes, both of them.
    bool cellIsHatch(int dx, int dy) const;

private:
    WindowPixels image_;
    bool read_ = false;
    int cell_ = 1, count_ = 1, left_ = 0, top_ = 0;
};

} // namespace zorbinka::linux_e2e
