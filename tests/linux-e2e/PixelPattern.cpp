/*
 * Draws a test pattern on the real X screen from a painter thread, so tests can check what the
 * screen shows. The constructor opens a connection of its own, maps an override-redirect window
 * `side` pixels square at `origin` and starts `run()`. From then on the painter thread alone
 * draws. The test thread only flips `variant_`, sets the spot fields under `spotMutex_` and raises
 * the atomic request flags. It then polls the screen through `screenPixel` until the screen
 * matches `colourAt`. The destructor stops and joins the thread before it destroys the window.
 */
#include "linux-e2e/PixelPattern.h"

#include "linux-e2e/Poll.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>

namespace zorbinka::linux_e2e {

namespace {

// Red is the column and green the row, each taken modulo 256. Blue marks the variant. For example,
// x=3, y=5 gives 0x0305C0 in variant 0 and 0x030540 in variant 1. With `side` at 256, every pixel
// in the window gets its own colour.
unsigned long colourOf(int x, int y, int variant) {
    return (static_cast<unsigned long>(x & 0xFF) << 16) | (static_cast<unsigned long>(y & 0xFF) << 8) |
           (variant ? 0x40UL : 0xC0UL);
}

} // namespace

PixelPattern::PixelPattern(Point origin) : origin_(origin), display_(openDisplay()) {
    // Without a display, no window is made and no thread is started, so every later `onScreen` or
    // `paintSpot` waits until its timeout.
    if (!display_)
        return;
    Display* display = display_.get();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    // Expose events let `run()` repaint whatever another window uncovers.
    attributes.event_mask = ExposureMask;
    window_ =
        XCreateWindow(display, DefaultRootWindow(display), origin.x, origin.y, side, side, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
    XMapRaised(display, window_);
    XFlush(display);
    // The thread starts only once the window exists, because `run()` draws into `window_` at once.
    thread_ = std::thread([this] { run(); });
}

PixelPattern::~PixelPattern() {
    // The loop in `run()` checks `stop_` at least every 20 ms, so the join waits for at most one
    // pass of the loop.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    // The window is destroyed only after the join, so the painter thread never draws into a window
    // that is gone.
    if (display_ && window_)
        XDestroyWindow(display_.get(), window_);
    if (display_)
        XFlush(display_.get());
}

void PixelPattern::run() {
    Display* display = display_.get();
    GC gc = XCreateGC(display, window_, 0, nullptr);
    const int screen = DefaultScreen(display);
    const auto paintSpot = [&] {
        std::lock_guard lock(spotMutex_);
        // A side of 0, which is the initial value, means no spot has been asked for.
        if (spotSide_ <= 0)
            return;
        XSetForeground(display, gc, spotColour_);
        XFillRectangle(display, window_, gc, spot_.x, spot_.y, static_cast<unsigned>(spotSide_),
                       static_cast<unsigned>(spotSide_));
        XFlush(display);
    };
    const auto paint = [&] {
        // The server's 24-bit visual: the colour word is the pixel.
        XImage* image = XCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                                     ZPixmap, 0, nullptr, side, side, 32, 0);
        // `XDestroyImage` frees `data` with `free`, so the buffer must come from `malloc`.
        image->data = static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * side));
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                XPutPixel(image, x, y, colourOf(x, y, variant_));
        XPutImage(display, window_, gc, image, 0, 0, 0, 0, side, side);
        XDestroyImage(image);
        // The spot is drawn after the full pattern, so a repaint does not wipe it out.
        paintSpot();
        // Raising the window on each paint keeps it above other windows, so the screen reads show
        // the pattern.
        XRaiseWindow(display, window_);
        XFlush(display);
    };
    paint();
    // Waiting on the connection's descriptor wakes the loop for X events, or after 20 ms to check
    // the request flags.
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (!stop_) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            // A count of 0 marks the last Expose event of a series, so one series gives one
            // repaint.
            if (event.type == Expose && event.xexpose.count == 0)
                paint();
        }
        // `exchange` clears the flag as it reads it. A request made while painting sets the flag
        // again and is handled on the next pass.
        if (repaintWanted_.exchange(false))
            paint();
        if (spotWanted_.exchange(false))
            paintSpot();
        ::poll(&connection, 1, 20);
    }
    XFreeGC(display, gc);
}

unsigned long PixelPattern::colourAt(Point screen) const {
    // Converts the screen point to window coordinates. Inside the spot's square, the spot colour
    // wins.
    const int x = screen.x - origin_.x, y = screen.y - origin_.y;
    {
        std::lock_guard lock(spotMutex_);
        if (spotSide_ > 0 && x >= spot_.x && y >= spot_.y && x < spot_.x + spotSide_ &&
            y < spot_.y + spotSide_)
            return spotColour_;
    }
    return colourOf(x, y, variant_);
}

bool PixelPattern::paintSpot(Point screen, int side, unsigned long colour) {
    {
        std::lock_guard lock(spotMutex_);
        // The spot is stored relative to the window, like `colourAt`'s coordinates. The wait below
        // reads only the spot's top-left screen pixel.
        spot_ = {screen.x - origin_.x, screen.y - origin_.y};
        spotSide_ = side;
        spotColour_ = colour;
    }
    spotWanted_ = true;
    return pollUntil(
        [&] { return static_cast<unsigned long>(screenPixel(testDisplay(), screen.x, screen.y)) == colour; });
}

bool PixelPattern::repaint() {
    // The variant is flipped before the request is raised, so `paint` and `colourAt` both read the
    // new variant.
    variant_ = variant_ ? 0 : 1;
    repaintWanted_ = true;
    return onScreen();
}

bool PixelPattern::onScreen() const {
    return pollUntil([this] {
        // Three sample points are used: near the top-left, in the middle, and the far corner
        // (255,255). All three must match `colourAt`, including any spot that covers them.
        for (Point p : {Point{3, 5}, Point{200, 100}, Point{side - 1, side - 1}}) {
            const Point at{origin_.x + p.x, origin_.y + p.y};
            if (static_cast<unsigned long>(screenPixel(testDisplay(), at.x, at.y)) != colourAt(at))
                return false;
        }
        return true;
    });
}

} // namespace zorbinka::linux_e2e
