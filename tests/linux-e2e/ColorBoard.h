#pragma once

// A plain X window of known colours painted by the tests themselves (Xlib, no toolkit):
// large solid patches at the right edge of the screen, where the program's windows do
// not open. It is override-redirect, so the window manager neither moves nor focuses
// it, and its own thread answers its exposures whatever the test thread is waiting for.

#include "linux-e2e/XConnection.h"
#include "support/BoardPatches.h"

#include <atomic>
#include <mutex>
#include <cstdint>
#include <thread>

namespace zorbinka::linux_e2e {

using namespace board;

struct Point {
    int x, y;
};

class ColorBoard {
public:
    ColorBoard();
    ~ColorBoard();
    ColorBoard(const ColorBoard&) = delete;
    ColorBoard& operator=(const ColorBoard&) = delete;

    Point centreOf(Patch patch) const;
    // True once every patch shows its colour on the screen.
    bool onScreen() const;
    // Paints a patch in another colour (or its own again), as a program repaints under a
    // still pointer; true once the screen shows it.
    bool repaint(Patch patch, Rgb colour);

private:
    void run();

    XConnection display_;
    XWindow window_ = 0;
    std::atomic<bool> stop_{false};
    // The colour each patch is painted in; the board's thread paints when told.
    std::mutex coloursMutex_;
    Rgb colours_[patchCount];
    std::atomic<bool> repaintWanted_{false};
    std::thread thread_;
};

} // namespace zorbinka::linux_e2e
