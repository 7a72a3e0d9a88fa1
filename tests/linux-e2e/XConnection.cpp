#include "linux-e2e/XConnection.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zorbinka::linux_e2e {

namespace {

// The tests read windows that may go away between two requests; such an error is an
// answer ("not there"), never a reason to end the test program.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

void DisplayCloser::operator()(_XDisplay* display) const {
    if (display)
        XCloseDisplay(display);
}

XConnection openDisplay() {
    static const bool initialised = [] {
        XInitThreads();
        XSetErrorHandler(ignoreXError);
        return true;
    }();
    (void)initialised;
    return XConnection(XOpenDisplay(nullptr));
}

Display* testDisplay() {
    static XConnection connection = openDisplay();
    return connection.get();
}

long screenPixel(Display* display, int x, int y) {
    if (!display)
        return -1;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return -1;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return static_cast<long>(pixel & 0xFFFFFF);
}

} // namespace zorbinka::linux_e2e
