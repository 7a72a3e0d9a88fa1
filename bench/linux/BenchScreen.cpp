/*
 * Shows a board of six coloured patches on an X display and reads the screen back to check what
 * programs show. The constructor opens the display, watches the root window for newly mapped
 * windows and maps an override-redirect board 800 px from the left edge. The pointing and painting
 * methods move the pointer to a patch's centre or repaint a patch. pump drains events, repainting
 * the board after an Expose and recording other windows as they map, which mappedWindowOf then
 * searches by process id and swatchShows samples.
 */
#include "BenchScreen.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace zorbinka::bench {

namespace {

constexpr int boardLeft = 800, boardWidth = 800, boardHeight = 1000;
constexpr int patchColumns = 2, patchRows = 3;
// 800 by 1000 px in 2 columns and 3 rows gives patches 400 by 333 px (1000 / 3 truncates).
constexpr int patchWidth = boardWidth / patchColumns, patchHeight = boardHeight / patchRows;

constexpr Colour patchColours[BenchScreen::patchCount] = {{0x3C, 0x9A, 0x5C}, {0xD0, 0x30, 0x30},
                                                          {0x20, 0x50, 0xC0}, {0xF0, 0xD0, 0x40},
                                                          {0x80, 0x20, 0x90}, {0x10, 0x10, 0x10}};

// The column read back lies inside the swatch (65 px wide at 96 dpi); a swatch 57 px
// tall shows at least this many pixels of its colour inside its border.
constexpr int swatchColumn = 32;
constexpr int swatchTopmost = 240;
constexpr int swatchPixelsAtLeast = 40;

// Windows vanish and unmapped ones cannot be read while programs start and end; such a
// request fails quietly instead of ending the runner.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

BenchScreen::BenchScreen(const std::string& display) {
    display_ = XOpenDisplay(display.c_str());
    if (!display_)
        return;
    XSetErrorHandler(ignoreXError);
    const Window root = DefaultRootWindow(display_);
    pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
    XSelectInput(display_, root, SubstructureNotifyMask);

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = ExposureMask;
    // Override-redirect keeps the window manager from placing or decorating the board, so the
    // patch coordinates stay exact.
    board_ = XCreateWindow(display_, root, boardLeft, 0, boardWidth, boardHeight, 0, CopyFromParent,
                           InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
    gc_ = XCreateGC(display_, board_, 0, nullptr);
    XMapWindow(display_, board_);
    paintBoard();
    // XSync returns only after the server has created, mapped and painted the board.
    XSync(display_, False);
}

BenchScreen::~BenchScreen() {
    // If the display did not open, nothing was created, so nothing is freed.
    if (!display_)
        return;
    XFreeGC(display_, gc_);
    XDestroyWindow(display_, board_);
    XCloseDisplay(display_);
}

Colour BenchScreen::colourOf(int patch) {
    return patchColours[patch % patchCount];
}

void BenchScreen::paintBoard() {
    for (int patch = 0; patch < patchCount; ++patch) {
        XSetForeground(display_, gc_, patchColours[patch].pixel());
        XFillRectangle(display_, board_, gc_, (patch % patchColumns) * patchWidth,
                       (patch / patchColumns) * patchHeight, patchWidth, patchHeight);
    }
    XFlush(display_);
}

bool BenchScreen::boardReadsBack() {
    const Window root = DefaultRootWindow(display_);
    const auto readsBack = [&] {
        pump();
        for (int patch = 0; patch < patchCount; ++patch) {
            const int x = boardLeft + (patch % patchColumns) * patchWidth + patchWidth / 2;
            const int y = (patch / patchColumns) * patchHeight + patchHeight / 2;
            XImage* image = XGetImage(display_, root, x, y, 1, 1, AllPlanes, ZPixmap);
            // A failed read becomes ~0UL, which differs from every 24-bit colour, so the check
            // fails.
            const unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : ~0UL;
            if (image)
                XDestroyImage(image);
            if (pixel != patchColours[patch].pixel())
                return false;
        }
        return true;
    };
    // Up to 100 attempts 20 ms apart, about two seconds, and each one pumps first so a pending
    // Expose repaints the board.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (readsBack())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void BenchScreen::centreOf(int patch, int& x, int& y) {
    x = boardLeft + (patch % patchColumns) * patchWidth + patchWidth / 2;
    // Patch 3 is column 1, row 1: x = 800 + 400 + 200 = 1400, y = 333 + 166 = 499; patch 9 wraps
    // to the same centre.
    y = (patch % patchCount / patchColumns) * patchHeight + patchHeight / 2;
}

void BenchScreen::pointAt(int patch) {
    int x = 0, y = 0;
    centreOf(patch, x, y);
    // Screen -1 moves the pointer on the current screen as device motion would, whereas warpTo
    // sets its position directly.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
}

void BenchScreen::warpTo(int patch) {
    int x = 0, y = 0;
    centreOf(patch, x, y);
    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
    XSync(display_, False);
}

void BenchScreen::paint(int patch, Colour colour) {
    // Only the board is repainted here; patchColours is unchanged, so the next Expose restores the
    // original colour.
    patch %= patchCount;
    XSetForeground(display_, gc_, colour.pixel());
    XFillRectangle(display_, board_, gc_, (patch % patchColumns) * patchWidth,
                   (patch / patchColumns) * patchHeight, patchWidth, patchHeight);
    XSync(display_, False);
}

void BenchScreen::pump() {
    bool exposed = false;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        // Expose only sets a flag so the board is painted once after the queue is drained, however
        // many Expose events arrived.
        if (event.type == Expose && event.xexpose.window == board_)
            exposed = true;
        else if (event.type == MapNotify && event.xmap.window != board_)
            mapped_.push_back(event.xmap.window);
    }
    if (exposed)
        paintBoard();
}

Window BenchScreen::mappedWindowOf(pid_t process) {
    pump();
    for (Window window : mapped_) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        // Reads one 32-bit CARDINAL; Xlib returns 32-bit data in longs, hence the unsigned long
        // read.
        const bool read = XGetWindowProperty(display_, window, pidAtom_, 0, 1, False, XA_CARDINAL, &type,
                                             &format, &count, &left, &data) == Success;
        const bool ours = read && data && format == 32 && count == 1 &&
                          static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == process;
        if (data)
            XFree(data);
        if (ours)
            return window;
    }
    // 0 means no mapped window carries that process id yet.
    return 0;
}

bool BenchScreen::swatchShows(Window window, Colour colour) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable ||
        attributes.width <= swatchColumn)
        return false;
    // A window 200 px tall reads 200 pixels of column 32; a taller one reads only its top 240.
    const int height = std::min(attributes.height, swatchTopmost);
    XImage* image =
        XGetImage(display_, window, swatchColumn, 0, 1, static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    int matching = 0;
    for (int y = 0; y < height; ++y)
        if ((XGetPixel(image, 0, y) & 0xFFFFFF) == colour.pixel())
            ++matching;
    XDestroyImage(image);
    // At least 40 matching pixels, so a few stray ones elsewhere in the column cannot pass.
    return matching >= swatchPixelsAtLeast;
}

} // namespace zorbinka::bench
