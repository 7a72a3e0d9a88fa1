#pragma once

// A plain X window in which every pixel has a colour of its own, painted by the tests on a
// thread of its own: red counts the columns, green the rows, and blue says which of two
// variants is shown, so a repaint under the pointer changes every pixel. Override-redirect,
// so the window manager leaves it where it is.

#include "linux-e2e/ColorBoard.h"
#include "linux-e2e/XConnection.h"

#include <atomic>
#include <thread>

namespace zorbinka::linux_e2e {

class PixelPattern {
public:
    static constexpr int side = 256;

    explicit PixelPattern(Point origin);
    ~PixelPattern();
    PixelPattern(const PixelPattern&) = delete;
    PixelPattern& operator=(const PixelPattern&) = delete;

    // The colour the pattern gives a screen point inside it, as 0xRRGGBB.
    unsigned long colourAt(Point screen) const;
    Point origin() const { return origin_; }
    // Paints the other variant; true once the screen shows it.
    bool repaint();
    bool onScreen() const;

private:
    void run();

    Point origin_;
    XConnection display_;
    XWindow window_ = 0;
    std::atomic<int> variant_{0};
    std::atomic<bool> repaintWanted_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace zorbinka::linux_e2e
