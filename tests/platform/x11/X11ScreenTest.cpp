// The screen read through the X server, as the sampling tick reads it: the pointer on whichever
// screen it is, and the pixel beneath it in that screen's own format, read after the
// screen grows, through memory proven shared or the plain way, and never from a point
// off the screen.

// GoogleTest comes before Xlib, whose macros (None, Bool) it would trip over.
#include <gtest/gtest.h>

#include "platform/gtk/GtkTestSupport.h"
#include "platform/x11/X11Screen.h"

#include <gdk/gdkx.h>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xrandr.h>

#include <string>
#include <utility>
#include <vector>

namespace zorbinka::x11 {
namespace {

using gtk::testing::pumpUntil;

Display* xDisplay() {
    return gdk_x11_get_default_xdisplay();
}

// A plain X window of a known pixel value (no GTK), placed by the test itself.
class PaintedPatch {
public:
    PaintedPatch(int x, int y, unsigned long pixel, int screen = 0) : display_(xDisplay()) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = pixel;
        window_ = XCreateWindow(display_, RootWindow(display_, screen), x, y, 40, 40, 0, CopyFromParent,
                                InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(display_, window_);
        XSync(display_, False);
    }
    ~PaintedPatch() {
        XDestroyWindow(display_, window_);
        XSync(display_, False);
    }
    PaintedPatch(const PaintedPatch&) = delete;
    PaintedPatch& operator=(const PaintedPatch&) = delete;

private:
    Display* display_;
    Window window_;
};

void movePointer(int screen, int x, int y) {
    XWarpPointer(xDisplay(), None, RootWindow(xDisplay(), screen), 0, 0, 0, 0, x, y);
    XSync(xDisplay(), False);
}

// What the sampling tick does, again until the reading is `expected` or a deadline passes:
// the pointer, a context, the pixel beneath the pointer. Returns the last reading.
ColorValue readUnderPointer(X11Screen& api, ColorValue expected) {
    ColorValue color = invalidColor;
    pumpUntil([&] {
        CursorPos position;
        if (!api.GetCursorPos(position))
            return false;
        const DeviceContext dc = api.CreateDCA("DISPLAY", "", "");
        color = api.GetPixel(dc, position.x, position.y);
        api.DeleteDC(dc);
        return color == expected;
    });
    return color;
}

TEST(X11ScreenTest, ReadsThePointerAndThePixelBeneathItAsBgr) {
    X11Screen api(gdk_display_get_default());
    movePointer(0, 215, 165);
    CursorPos position;
    ASSERT_TRUE(api.GetCursorPos(position));
    EXPECT_EQ(position.x, 215);
    EXPECT_EQ(position.y, 165);
    const DeviceContext dc = api.CreateDCA("DISPLAY", "", "");
    ASSERT_NE(dc, 0u);
    EXPECT_TRUE(api.DeleteDC(dc));

    // Each colour is read afresh; black last, as memory the server never writes reads.
    for (const auto& [pixel, expected] : {std::pair{0x336699UL, makeColor(0x33, 0x66, 0x99)},
                                          {0xFF0000UL, makeColor(255, 0, 0)},
                                          {0x00FF80UL, makeColor(0, 255, 128)},
                                          {0x000000UL, makeColor(0, 0, 0)}}) {
        PaintedPatch patch(200, 150, pixel);
        EXPECT_EQ(readUnderPointer(api, expected), expected) << std::hex << "painted " << pixel;
    }
}

// An X error of another request that arrives during a read is not the read's: it
// reaches the error trap set for it, and the read stands.
TEST(X11ScreenTest, AnotherRequestsErrorArrivingDuringAReadStaysItsOwn) {
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    Display* display = xDisplay();
    X11Screen api(gdkDisplay);
    PaintedPatch patch(200, 150, 0x336699);
    movePointer(0, 215, 165);
    ASSERT_EQ(readUnderPointer(api, makeColor(0x33, 0x66, 0x99)), makeColor(0x33, 0x66, 0x99));
    const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, gone);

    gdk_x11_display_error_trap_push(gdkDisplay);
    // Still in Xlib's buffer: it goes out with the read, and its error comes back first.
    XMapWindow(display, gone);
    const DeviceContext dc = api.CreateDCA("DISPLAY", "", "");
    const ColorValue color = api.GetPixel(dc, 215, 165);
    const int error = gdk_x11_display_error_trap_pop(gdkDisplay);
    EXPECT_EQ(color, makeColor(0x33, 0x66, 0x99));
    EXPECT_EQ(error, BadWindow);
}

TEST(X11ScreenTest, PointsOffTheScreenAndOtherDriversGiveNothing) {
    Display* display = xDisplay();
    X11Screen api(gdk_display_get_default());
    EXPECT_EQ(api.CreateDCA("PRINTER", "", ""), 0u);
    const DeviceContext dc = api.CreateDCA("DISPLAY", "", "");
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    // 65546 is 10 once cut to the protocol's 16 bits.
    for (auto [x, y] :
         {std::pair{-1, 0}, {0, -1}, {width, 0}, {0, height}, {-100000, 100000}, {65546, 10}, {10, 65546}})
        EXPECT_EQ(api.GetPixel(dc, x, y), invalidColor) << x << "," << y;
    EXPECT_EQ(api.GetPixel(dc + 1, 0, 0), invalidColor) << "not a context of ours";
    EXPECT_FALSE(api.DeleteDC(dc + 1));
    EXPECT_NE(api.GetPixel(dc, width - 1, height - 1), invalidColor);
}

// The server's size now, asked of it rather than of Xlib's copy.
std::pair<int, int> rootSize(Display* display) {
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border, &depth);
    return {static_cast<int>(width), static_cast<int>(height)};
}

// Sets the size of the default screen through RandR, as a display settings tool does:
// its output shows a mode of that size (made when missing) and the screen fits it.
void resizeScreen(Display* display, int width, int height) {
    const Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResources(display, root);
    auto modeOfSize = [&] {
        for (int i = 0; i < resources->nmode; ++i)
            if (static_cast<int>(resources->modes[i].width) == width &&
                static_cast<int>(resources->modes[i].height) == height)
                return resources->modes[i].id;
        return RRMode{0};
    };
    RRMode mode = modeOfSize();
    if (!mode) {
        std::string name = std::to_string(width) + "x" + std::to_string(height);
        XRRModeInfo info{};
        info.width = static_cast<unsigned>(width);
        info.height = static_cast<unsigned>(height);
        info.hTotal = info.width;
        info.vTotal = info.height;
        info.dotClock = 60UL * info.hTotal * info.vTotal;
        info.name = name.data();
        info.nameLength = static_cast<unsigned>(name.size());
        XRRAddOutputMode(display, resources->outputs[0], XRRCreateMode(display, root, &info));
        XRRFreeScreenResources(resources);
        resources = XRRGetScreenResources(display, root);
        mode = modeOfSize();
    }
    // The screen is never smaller than what its output shows: it grows before the output
    // and shrinks after it.
    const bool grows = width > rootSize(display).first;
    auto fitScreen = [&] {
        XRRSetScreenSize(display, root, width, height, width * 254 / 960, height * 254 / 960);
    };
    if (grows)
        fitScreen();
    XRRSetCrtcConfig(display, resources, resources->crtcs[0], CurrentTime, 0, 0, mode, RR_Rotate_0,
                     resources->outputs, 1);
    if (!grows)
        fitScreen();
    XRRFreeScreenResources(resources);
    XSync(display, False);
}

// What GDK's connection has selected of XInput on the default root (device hierarchy and
// property changes, by which GDK learns of devices plugged in later), device by device.
std::vector<std::vector<unsigned char>> gdkRootSelection() {
    int count = 0;
    XIEventMask* masks = XIGetSelectedEvents(xDisplay(), DefaultRootWindow(xDisplay()), &count);
    std::vector<std::vector<unsigned char>> selection;
    for (int i = 0; i < count; ++i) {
        selection.emplace_back(masks[i].mask, masks[i].mask + masks[i].mask_len);
        selection.back().push_back(static_cast<unsigned char>(masks[i].deviceid));
    }
    XFree(masks);
    return selection;
}

// The notices are the program's own affair: listening and watching leave GDK's selections
// as they were, or GDK would meet a device added later unprepared.
TEST(X11ScreenTest, ListeningLeavesGdksOwnSelectionsOnTheRootAlone) {
    const auto before = gdkRootSelection();
    ASSERT_FALSE(before.empty()) << "GDK selects device changes on the root";
    {
        X11Screen api(gdk_display_get_default());
        ASSERT_TRUE(api.listenForChanges());
        for (const bool watched : {true, false, true}) {
            api.watchChanges(watched);
            EXPECT_EQ(gdkRootSelection(), before) << (watched ? "while watched" : "after the watch ended");
        }
    }
    EXPECT_EQ(gdkRootSelection(), before) << "after the screen went";
}

// A monitor added or a resolution raised after start-up: the part beyond the old edge
// reads like the rest.
TEST(X11ScreenTest, AScreenGrownSinceStartUpReadsBeyondItsOldEdge) {
    Display* display = xDisplay();
    const auto [width, height] = rootSize(display);
    ASSERT_GT(width, 800);
    ASSERT_GT(height, 600);
    struct SizeRestorer {
        Display* display;
        int width, height;
        ~SizeRestorer() { resizeScreen(display, width, height); }
    } restorer{display, width, height};
    resizeScreen(display, 800, 600);
    ASSERT_EQ(rootSize(display), std::pair(800, 600)) << "the screen could not be made smaller";
    {
        X11Screen api(gdk_display_get_default());
        resizeScreen(display, width, height);
        ASSERT_EQ(rootSize(display), std::pair(width, height));
        PaintedPatch patch(width - 100, height - 100, 0x336699);
        movePointer(0, width - 80, height - 80);
        EXPECT_EQ(readUnderPointer(api, makeColor(0x33, 0x66, 0x99)), makeColor(0x33, 0x66, 0x99));
    }
}

// Colours of known channel values on the screen this runs on, with their readings.
struct DepthCase {
    int depth;
    unsigned long redMask, greenMask, blueMask;
    unsigned long pixel;
    ColorValue expected;
};

constexpr unsigned long pixel565(unsigned long red, unsigned long green, unsigned long blue) {
    return red << 11 | green << 5 | blue;
}

const DepthCase depthCases[] = {
    // 5, 6 and 5 bits: each value repeats its top bits below itself (16 is 132, not 131).
    {16, 0xF800, 0x07E0, 0x001F, pixel565(16, 33, 17), makeColor(132, 134, 140)},
    {16, 0xF800, 0x07E0, 0x001F, pixel565(31, 63, 31), makeColor(255, 255, 255)},
    {16, 0xF800, 0x07E0, 0x001F, pixel565(1, 1, 0), makeColor(8, 4, 0)},
    // 10 bits each: the top 8 are kept.
    {30, 0x3FF00000, 0x000FFC00, 0x000003FF, 0x201UL << 20 | 0x3FFUL << 10 | 0x0FFUL,
     makeColor(128, 255, 63)},
};

TEST(X11ScreenDepthTest, ChannelsOfOtherWidthsReadAsEightBits) {
    Display* display = xDisplay();
    const int depth = DefaultDepth(display, DefaultScreen(display));
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    X11Screen api(gdk_display_get_default());
    movePointer(0, 215, 165);
    int cases = 0;
    for (const DepthCase& c : depthCases) {
        if (c.depth != depth)
            continue;
        ++cases;
        ASSERT_EQ(visual->red_mask, c.redMask);
        ASSERT_EQ(visual->green_mask, c.greenMask);
        ASSERT_EQ(visual->blue_mask, c.blueMask);
        PaintedPatch patch(200, 150, c.pixel);
        EXPECT_EQ(readUnderPointer(api, c.expected), c.expected) << std::hex << "painted " << c.pixel;
    }
    EXPECT_GT(cases, 0) << "nothing to read at depth " << depth << ": run this on a screen of depth 16 or 30";
}

// The pointer on the second screen of a display reads that screen, in its own format
// (depth 16 beside the first screen's 24), where the first shows another colour.
TEST(X11TwoScreensTest, ReadsThePixelOnTheScreenThePointerIsOn) {
    Display* display = xDisplay();
    ASSERT_GE(ScreenCount(display), 2) << "run this on a display of two screens";
    ASSERT_EQ(DefaultDepth(display, 1), 16);
    X11Screen api(gdk_display_get_default());
    PaintedPatch onFirst(100, 100, 0x336699, 0);
    PaintedPatch onSecond(100, 100, pixel565(16, 33, 17), 1);

    movePointer(1, 120, 120);
    EXPECT_EQ(readUnderPointer(api, makeColor(132, 134, 140)), makeColor(132, 134, 140));
    movePointer(0, 120, 120);
    EXPECT_EQ(readUnderPointer(api, makeColor(0x33, 0x66, 0x99)), makeColor(0x33, 0x66, 0x99));
}

} // namespace
} // namespace zorbinka::x11
