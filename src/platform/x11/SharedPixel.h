#pragma once

#include <gdk/gdkx.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <memory>
#include <vector>

namespace zorbinka::x11 {

// One pixel in memory shared with the X server, for each screen of the display: read
// without copying the image through the connection (measured about a tenth cheaper than
// XGetImage, in this program and in the server). Used only once the server is shown to
// see this very memory: a server on another machine refuses the segment, and one in
// another IPC namespace (a container, a sandbox, a forwarded connection) may find some
// other program's segment under the same id.
class SharedPixel {
public:
    // Null when the server has no MIT-SHM or its segment proves not to be ours.
    static std::unique_ptr<SharedPixel> attach(GdkDisplay* display);
    ~SharedPixel();
    SharedPixel(const SharedPixel&) = delete;
    SharedPixel& operator=(const SharedPixel&) = delete;

    // The pixel at (x, y) of the root window of `screen`, in that screen's visual; the
    // caller traps the X error of a point off the screen.
    bool read(int screen, int x, int y, unsigned long& pixel);

private:
    explicit SharedPixel(Display* display) : display_(display) {}
    bool seesOurMemory(GdkDisplay* gdkDisplay, XImage* probe);

    Display* display_;
    XShmSegmentInfo segment_{};
    bool attached_ = false;
    // One image of one pixel per screen, each in its screen's format, all over the segment.
    std::vector<XImage*> images_;
};

} // namespace zorbinka::x11
