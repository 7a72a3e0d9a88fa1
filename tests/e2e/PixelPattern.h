#pragma once

// A window in which every pixel has a colour of its own, painted by the test process on
// a thread of its own: red counts the columns, green the rows, and blue says which of
// two variants is shown, so a repaint under the pointer changes every pixel.

#include <windows.h>

#include <thread>

namespace zorbinka::e2e {

class PixelPattern {
public:
    static constexpr int side = 256;

    // Shown topmost and without taking the focus, its top left corner at `origin`.
    explicit PixelPattern(POINT origin);
    ~PixelPattern();
    PixelPattern(const PixelPattern&) = delete;
    PixelPattern& operator=(const PixelPattern&) = delete;

    // The colour the pattern gives a screen point inside it.
    COLORREF colourAt(POINT screen) const;
    POINT origin() const { return origin_; }
    // Paints the other variant and waits until the screen shows it.
    void repaint();
    bool onScreen() const;

private:
    void run();

    POINT origin_;
    volatile LONG variant_ = 0;
    HWND window_ = nullptr;
    HANDLE ready_ = nullptr;
    std::thread thread_;
    DWORD threadId_ = 0;
};

} // namespace zorbinka::e2e
