#include "platform/x11/SharedPixel.h"

#include "platform/x11/SegmentImage.h"
#include "platform/x11/XErrorTrap.h"

#include <glib.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>

namespace zorbinka::x11 {

std::unique_ptr<SharedPixel> SharedPixel::attach(GdkDisplay* gdkDisplay) {
    Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
    if (!XShmQueryExtension(display))
        return nullptr;
    std::unique_ptr<SharedPixel> shared(new SharedPixel(display));
    XShmSegmentInfo& segment = shared->segment_;
    // Two pixels of the default screen, for the proof that the server sees this memory.
    const int probeScreen = DefaultScreen(display);
    std::unique_ptr<XImage, void (*)(XImage*)> probe(
        XShmCreateImage(display, DefaultVisual(display, probeScreen), DefaultDepth(display, probeScreen),
                        ZPixmap, nullptr, &segment, 2, 1),
        destroyImageOverSegment);
    if (!probe)
        return nullptr;
    std::size_t size = static_cast<std::size_t>(probe->bytes_per_line) * probe->height;
    for (int screen = 0; screen < ScreenCount(display); ++screen) {
        XImage* image = XShmCreateImage(display, DefaultVisual(display, screen),
                                        DefaultDepth(display, screen), ZPixmap, nullptr, &segment, 1, 1);
        if (!image)
            return nullptr;
        shared->images_.push_back(image);
        size = std::max(size, static_cast<std::size_t>(image->bytes_per_line) * image->height);
    }

    segment.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (segment.shmid < 0)
        return nullptr;
    void* memory = shmat(segment.shmid, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(segment.shmid, IPC_RMID, nullptr);
        return nullptr;
    }
    segment.shmaddr = static_cast<char*>(memory);
    segment.readOnly = False;
    probe->data = segment.shmaddr;
    for (XImage* image : shared->images_)
        image->data = segment.shmaddr;

    // A server on another machine refuses the segment: found out once, here.
    XErrorTrap trap(gdkDisplay);
    const bool attachSent = XShmAttach(display, &segment);
    XSync(display, False);
    // Marked for removal now; it goes when both sides have let go of it.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    shared->attached_ = trap.liftWithoutErrors() && attachSent;
    if (!shared->attached_ || !shared->seesOurMemory(gdkDisplay, probe.get()))
        return nullptr;
    return shared;
}

// The server draws two pixels from the segment into a pixmap of ours, read back the
// plain way. Where its segment of that id is some other program's, the pixmap shows
// that memory's bytes instead: read, never written.
bool SharedPixel::seesOurMemory(GdkDisplay* gdkDisplay, XImage* probe) {
    const int screen = DefaultScreen(display_);
    const int depth = DefaultDepth(display_, screen);
    const unsigned long depthMask = depth >= 32 ? 0xFFFFFFFFUL : (1UL << depth) - 1;
    // Two markers that differ in every bit and change from run to run: no memory left
    // as it was can show both.
    const unsigned long first = g_random_int() & depthMask;
    const unsigned long second = ~first & depthMask;
    XPutPixel(probe, 0, 0, first);
    XPutPixel(probe, 1, 0, second);

    XErrorTrap trap(gdkDisplay);
    const Pixmap pixmap = XCreatePixmap(display_, RootWindow(display_, screen), 2, 1, depth);
    GC gc = XCreateGC(display_, pixmap, 0, nullptr);
    XShmPutImage(display_, pixmap, gc, probe, 0, 0, 0, 0, 2, 1, False);
    XImage* drawn = XGetImage(display_, pixmap, 0, 0, 2, 1, AllPlanes, ZPixmap);
    XFreeGC(display_, gc);
    XFreePixmap(display_, pixmap);
    const bool same = drawn && XGetPixel(drawn, 0, 0) == first && XGetPixel(drawn, 1, 0) == second;
    if (drawn)
        XDestroyImage(drawn);
    return trap.liftWithoutErrors() && same;
}

SharedPixel::~SharedPixel() {
    if (attached_) {
        XShmDetach(display_, &segment_);
        XSync(display_, False);
    }
    if (segment_.shmaddr)
        shmdt(segment_.shmaddr);
    for (XImage* image : images_)
        destroyImageOverSegment(image);
}

bool SharedPixel::read(int screen, int x, int y, unsigned long& pixel) {
    XImage* image = images_[static_cast<std::size_t>(screen)];
    if (!XShmGetImage(display_, RootWindow(display_, screen), image, x, y, AllPlanes))
        return false;
    pixel = XGetPixel(image, 0, 0);
    return true;
}

} // namespace zorbinka::x11
