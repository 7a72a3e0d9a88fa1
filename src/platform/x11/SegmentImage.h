#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zorbinka::x11 {

// An image made over a shared-memory segment is a view of it: its data is never its own
// to free.
inline void destroyImageOverSegment(XImage* image) {
    if (!image)
        return;
    image->data = nullptr;
    XDestroyImage(image);
}

} // namespace zorbinka::x11
