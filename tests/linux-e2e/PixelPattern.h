#pragma once

// A plain X window in which every pixel has a colour of its own, painted by the tests on a
// thread of its own: red counts the columns, green the rows, and blue says which of two
// variants is shown, so a repaint under the pointer changes every pixel. Override-redirect,
// so the window manager leaves it where it is.

#include "linux-e2e/ColorBoard.h"
#include "linux-e2e/XConnection.h"

#include <atomic>
#include <mutex>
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
    // Paints a small square of one colour at a screen point (nothing but it changes);
    // true once the screen shows it.
    bool paintSpot(Point screen, int side, unsigned long colour);
    bool onScreen() const;

private:
    void run();

    Point origin_;
    XConnection display_;
    XWindow window_ = 0;
    std::atomic<int> variant_{0};
    std::atomic<bool> repaintWanted_{false};
    std::atomic<bool> stop_{false};
    mutable std::mutex spotMutex_;
    Point spot_{-1, -1}; // relative to the window
    int spotSide_ = 0;
    unsigned long spotColour_ = 0;
    std::atomic<bool> spotWanted_{false};
    std::thread thread_;
};

} // namespace zorbinka::linux_e2e
