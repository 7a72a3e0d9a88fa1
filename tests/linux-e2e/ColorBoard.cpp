/*
 * Shows a board of coloured patches in an override-redirect window that the tests can change and
 * read back from the screen. The constructor fills colours_ from patchRgb and starts run() on a
 * thread with its own connection. repaint() changes one entry under coloursMutex_ and sets
 * repaintWanted_, and run() paints a copy of every entry when that flag is set or on an Expose.
 * repaint() and onScreen() then poll the screen pixel at patch centres through the shared test
 * display until it matches.
 */
#include "linux-e2e/ColorBoard.h"

#include "linux-e2e/Poll.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <algorithm>
#include <iterator>

namespace zorbinka::linux_e2e {

namespace {

// Two columns of three patches, 120 pixels square, at the screen's right edge.
constexpr int patchSize = 120;
constexpr int columns = 2;
// 1600 - 2 * 120 - 20 = 1340, so the board spans x from 1340 to 1580.
constexpr int boardLeft = 1600 - columns * patchSize - 20;
constexpr int boardTop = 300;

Point topLeftOf(Patch patch) {
    // Patches fill rows left to right: patch 3 is column 1, row 1, with its corner at (1460, 420).
    return {boardLeft + (patch % columns) * patchSize, boardTop + (patch / columns) * patchSize};
}

// The pixel of a colour on the session's screen: each channel's top bits where the
// screen's visual keeps them (8 bits each unless the session's depth is another).
unsigned long pixelOf(Display* display, Rgb colour) {
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    // shift counts the zero bits below the mask's run of ones and bits counts the run's width; the
    // 8-bit value is widened or cut to that width, then moved up by shift. For mask 0xF800 (shift
    // 11, bits 5), 200 becomes 200 >> 3 = 25, then 25 << 11.
    const auto place = [](int value, unsigned long mask) {
        int shift = 0, bits = 0;
        while (mask && !((mask >> shift) & 1))
            ++shift;
        while ((mask >> (shift + bits)) & 1)
            ++bits;
        const auto wide = static_cast<unsigned long>(value);
        return (bits >= 8 ? wide << (bits - 8) : wide >> (8 - bits)) << shift;
    };
    return place(colour.red, visual->red_mask) | place(colour.green, visual->green_mask) |
           place(colour.blue, visual->blue_mask);
}

} // namespace

ColorBoard::ColorBoard() : display_(openDisplay()) {
    // The colours are set before the display check, so they hold the starting patches even when no
    // window is made.
    for (int i = 0; i < patchCount; ++i)
        colours_[i] = patchRgb(static_cast<Patch>(i));
    if (!display_)
        return;
    Display* display = display_.get();
    XSetWindowAttributes attributes{};
    // Override-redirect keeps the window manager from placing or framing the window, so it sits at
    // the fixed coordinates.
    attributes.override_redirect = True;
    attributes.background_pixel = pixelOf(display, {128, 128, 128});
    attributes.event_mask = ExposureMask;
    // Rounds up, so an odd patch count still gets a partly filled last row.
    const int rows = (patchCount + columns - 1) / columns;
    window_ = XCreateWindow(display, DefaultRootWindow(display), boardLeft, boardTop, columns * patchSize,
                            rows * patchSize, 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XMapRaised(display, window_);
    XFlush(display);
    thread_ = std::thread([this] { run(); });
}

ColorBoard::~ColorBoard() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (display_ && window_)
        XDestroyWindow(display_.get(), window_);
}

void ColorBoard::run() {
    Display* display = display_.get();
    GC gc = XCreateGC(display, window_, 0, nullptr);
    const auto paint = [&] {
        // Copying under the lock keeps the X calls outside it, so repaint() waits only for the
        // copy.
        Rgb colours[patchCount];
        {
            std::lock_guard lock(coloursMutex_);
            std::copy(std::begin(colours_), std::end(colours_), colours);
        }
        for (int i = 0; i < patchCount; ++i) {
            const Point corner = topLeftOf(static_cast<Patch>(i));
            XSetForeground(display, gc, pixelOf(display, colours[i]));
            XFillRectangle(display, window_, gc, corner.x - boardLeft, corner.y - boardTop, patchSize,
                           patchSize);
        }
        // Above whatever the window manager stacked meanwhile.
        XRaiseWindow(display, window_);
        XFlush(display);
    };
    paint();
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (!stop_) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            // Count 0 marks the last Expose of a series, so one paint covers the whole series.
            if (event.type == Expose && event.xexpose.count == 0)
                paint();
        }
        // exchange consumes the flag, so a request that arrives during this paint sets it again
        // and gets one more paint.
        if (repaintWanted_.exchange(false))
            paint();
        ::poll(&connection, 1, 20);
    }
    XFreeGC(display, gc);
}

Point ColorBoard::centreOf(Patch patch) const {
    const Point corner = topLeftOf(patch);
    return {corner.x + patchSize / 2, corner.y + patchSize / 2};
}

bool ColorBoard::repaint(Patch patch, Rgb colour) {
    {
        std::lock_guard lock(coloursMutex_);
        colours_[patch] = colour;
    }
    repaintWanted_ = true;
    const Point centre = centreOf(patch);
    return pollUntil([&] {
        // The pixel is read through the shared test connection, not the board's own.
        return screenPixel(testDisplay(), centre.x, centre.y) == static_cast<long>(pixelOf(testDisplay(), colour));
    });
}

bool ColorBoard::onScreen() const {
    // Compares against the starting colours from patchRgb, not colours_, so a patch repainted to
    // another colour keeps this false until it is set back.
    return pollUntil([this] {
        for (int i = 0; i < patchCount; ++i) {
            const Point centre = centreOf(static_cast<Patch>(i));
            if (screenPixel(testDisplay(), centre.x, centre.y) !=
                static_cast<long>(pixelOf(testDisplay(), patchRgb(static_cast<Patch>(i)))))
                return false;
        }
        return true;
    });
}

} // namespace zorbinka::linux_e2e
