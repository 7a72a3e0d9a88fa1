#pragma once

#include <gdk/gdkx.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <memory>

namespace zorbinka::x11 {

// A block of the root window's pixels in memory shared with the X server, for the loupe.
// Made only beside a SharedPixel, which has shown that the server sees this process's
// segments; its segment is made on the first read and freed by release().
class SharedBlock {
public:
    explicit SharedBlock(Display* display) : display_(display) {}
    ~SharedBlock() { release(); }
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;

    // The largest side read through the segment; a larger block is the caller's to read.
    static constexpr int largestSide = 64;

    // The image of `width` x `height` pixels at (x, y) of the root of `screen`, valid until
    // the next read; null when the read failed. The caller traps the X errors.
    XImage* read(int screen, int x, int y, int width, int height);
    void release();

private:
    Display* display_;
    XShmSegmentInfo segment_{};
    bool attached_ = false;
    XImage* image_ = nullptr; // a view of the segment, for one screen and size
    int imageScreen_ = -1;
};

} // namespace zorbinka::x11
