#pragma once

// A window of known colours painted by the test process: large solid patches, topmost,
// at the right edge of the screen where the program's windows never open. Its own
// thread paints it, so it stays on screen whatever the test thread is waiting for.

#include "support/BoardPatches.h"

#include <windows.h>

#include <thread>
#include <vector>

namespace zorbinka::e2e {

using namespace board;

// The colour of each patch, as COLORREF (blue in the high byte).
COLORREF patchColour(Patch patch);

class ColorBoard {
public:
    ColorBoard();
    ~ColorBoard();
    ColorBoard(const ColorBoard&) = delete;
    ColorBoard& operator=(const ColorBoard&) = delete;

    POINT centreOf(Patch patch) const;
    // The screen area the board covers: the program's windows must stay out of it.
    RECT area() const { return area_; }
    // True once every patch shows its colour on the screen.
    bool onScreen() const;

private:
    void run();

    RECT area_{};
    int patchSize_ = 0;
    HANDLE ready_ = nullptr;
    DWORD threadId_ = 0;
    std::thread thread_;
};

} // namespace zorbinka::e2e
