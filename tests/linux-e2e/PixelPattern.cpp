#include "linux-e2e/PixelPattern.h"

#include "linux-e2e/Poll.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>

namespace zorbinka::linux_e2e {

namespace {

unsigned long colourOf(int x, int y, int variant) {
    return (static_cast<unsigned long>(x & 0xFF) << 16) | (static_cast<unsigned long>(y & 0xFF) << 8) |
           (variant ? 0x40UL : 0xC0UL);
}

} // namespace

PixelPattern::PixelPattern(Point origin) : origin_(origin), display_(openDisplay()) {
    if (!display_)
        return;
    Display* display = display_.get();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = ExposureMask;
    window_ =
        XCreateWindow(display, DefaultRootWindow(display), origin.x, origin.y, side, side, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
    XMapRaised(display, window_);
    XFlush(display);
    thread_ = std::thread([this] { run(); });
}

PixelPattern::~PixelPattern() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (display_ && window_)
        XDestroyWindow(display_.get(), window_);
    if (display_)
        XFlush(display_.get());
}

void PixelPattern::run() {
    Display* display = display_.get();
    GC gc = XCreateGC(display, window_, 0, nullptr);
    const int screen = DefaultScreen(display);
    const auto paint = [&] {
        // The server's 24-bit visual: the colour word is the pixel.
        XImage* image = XCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                                     ZPixmap, 0, nullptr, side, side, 32, 0);
        image->data = static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * side));
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                XPutPixel(image, x, y, colourOf(x, y, variant_));
        XPutImage(display, window_, gc, image, 0, 0, 0, 0, side, side);
        XDestroyImage(image);
        XRaiseWindow(display, window_);
        XFlush(display);
    };
    paint();
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (!stop_) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == Expose && event.xexpose.count == 0)
                paint();
        }
        if (repaintWanted_.exchange(false))
            paint();
        ::poll(&connection, 1, 20);
    }
    XFreeGC(display, gc);
}

unsigned long PixelPattern::colourAt(Point screen) const {
    return colourOf(screen.x - origin_.x, screen.y - origin_.y, variant_);
}

bool PixelPattern::repaint() {
    variant_ = variant_ ? 0 : 1;
    repaintWanted_ = true;
    return onScreen();
}

bool PixelPattern::onScreen() const {
    return pollUntil([this] {
        for (Point p : {Point{3, 5}, Point{200, 100}, Point{side - 1, side - 1}}) {
            const Point at{origin_.x + p.x, origin_.y + p.y};
            if (static_cast<unsigned long>(screenPixel(testDisplay(), at.x, at.y)) != colourAt(at))
                return false;
        }
        return true;
    });
}

} // namespace zorbinka::linux_e2e
