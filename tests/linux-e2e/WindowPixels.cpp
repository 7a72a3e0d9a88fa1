/*
 * Reads pixels and the pointer through the calling thread's test connection. readWindow copies a
 * whole window into WindowPixels as one 0xRRGGBB value per pixel, row by row. It returns false
 * when there is no display, or when the window's attributes or image cannot be read.
 */
#include "linux-e2e/WindowPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zorbinka::linux_e2e {

bool readWindow(XWindow window, WindowPixels& out) {
    Display* display = testDisplay();
    XWindowAttributes attributes{};
    if (!display || !XGetWindowAttributes(display, window, &attributes))
        return false;
    // Takes the whole window from its own origin, at the size it has now.
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    out.width = attributes.width;
    out.height = attributes.height;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixels[static_cast<size_t>(y) * out.width + x] = XGetPixel(image, x, y) & 0xFFFFFF;
    XDestroyImage(image);
    return true;
}

Point pointerPosition() {
    Display* display = testDisplay();
    Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    // The query's result is not checked, so a failed query returns (0, 0).
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &mask);
    return {x, y};
}

int screenWidth() {
    Display* display = testDisplay();
    return DisplayWidth(display, DefaultScreen(display));
}

} // namespace zorbinka::linux_e2e
