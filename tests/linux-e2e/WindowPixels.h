#pragma once

// A window's pixels as the X server holds them (XGetImage of the window itself), and the
// pointer's place, without Xlib's macros in the tests that use them.

#include "linux-e2e/ColorBoard.h"
#include "linux-e2e/XConnection.h"

#include <vector>

namespace zorbinka::linux_e2e {

struct WindowPixels {
    int width = 0, height = 0;
    std::vector<unsigned long> pixels; // 0xRRGGBB, row by row
    unsigned long at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// False when the window cannot be read.
bool readWindow(XWindow window, WindowPixels& out);

// Where the server has the pointer now.
Point pointerPosition();

int screenWidth();

} // namespace zorbinka::linux_e2e
