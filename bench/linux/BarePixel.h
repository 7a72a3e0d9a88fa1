#pragma once

// The two X calls of one bare sampling tick, shared by the Linux baselines: where the
// pointer is (XQueryPointer on the root window) and the one pixel under it (XGetImage
// 1 x 1 of the root). Nothing is kept from one tick to the next.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zorbinka::bench::bare {

// The same interval as the program's sampling.
inline constexpr unsigned tickMilliseconds = 10;

struct Rgb {
    unsigned red = 0, green = 0, blue = 0;
};

// The pixel under the pointer on a 24-bit TrueColor screen (red in the high byte).
inline Rgb pixelUnderPointer(Display* display) {
    const Window root = DefaultRootWindow(display);
    Window rootReturn = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    XQueryPointer(display, root, &rootReturn, &child, &x, &y, &windowX, &windowY, &buttons);
    XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return {};
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return {static_cast<unsigned>((pixel >> 16) & 0xFF), static_cast<unsigned>((pixel >> 8) & 0xFF),
            static_cast<unsigned>(pixel & 0xFF)};
}

} // namespace zorbinka::bench::bare
