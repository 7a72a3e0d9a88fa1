#include "platform/x11/X11Screen.h"

#include "platform/x11/ScreenChangeEvents.h"
#include "platform/x11/SharedPixel.h"
#include "platform/x11/XErrorTrap.h"

#include <glib.h>

namespace zorbinka::x11 {

namespace {

// The X protocol carries a point as 16 bits: a larger one would wrap onto another.
constexpr std::int32_t largestCoordinate = 32767;

} // namespace

X11Screen::X11Screen(GdkDisplay* display)
    : gdkDisplay_(display), display_(GDK_DISPLAY_XDISPLAY(display)),
      pointerRoot_(DefaultRootWindow(display_)) {
    for (int number = 0; number < ScreenCount(display_); ++number) {
        Visual* visual = DefaultVisual(display_, number);
        screens_.push_back({RootWindow(display_, number), visual, DefaultColormap(display_, number),
                            PixelLayout::ofMasks(visual->red_mask, visual->green_mask, visual->blue_mask)});
    }
    shared_ = SharedPixel::attach(display);
}

X11Screen::~X11Screen() = default;

bool X11Screen::listenForChanges(ScreenChangeEvents::Warps warps, ScreenChangeEvents::DamageNotices damage) {
    if (!notices_)
        notices_ = ScreenChangeEvents::attach(gdkDisplay_, warps, damage);
    if (!notices_)
        return false;
    notices_->setListener([this] { tellChanged(); });
    return true;
}

void X11Screen::watchChanges(bool watched) {
    if (notices_)
        notices_->watch(watched);
}

void X11Screen::readStarting() {
    if (!notices_)
        return;
    // The damage objects are the notices' connection's; should it have gone, the error
    // comes on GDK's and is dropped here, without a round trip.
    XErrorTrap trap(gdkDisplay_);
    notices_->readStarting(display_);
}

bool X11Screen::hearsWarps() const {
    return notices_ && notices_->hearsWarps();
}

bool X11Screen::GetCursorPos(CursorPos& position) {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    // False only says the pointer is on another screen than the one asked about; the
    // root and the point on it are the pointer's wherever it is.
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &windowX, &windowY,
                  &mask);
    if (!root)
        return false;
    pointerRoot_ = root;
    position.x = rootX;
    position.y = rootY;
    return true;
}

DeviceContext X11Screen::CreateDCA(const char* driver, const char* /*device*/, const char* /*output*/) {
    if (!driver || g_ascii_strcasecmp(driver, "DISPLAY") != 0)
        return 0;
    return static_cast<DeviceContext>(pointerRoot_);
}

int X11Screen::screenNumberOf(DeviceContext dc) const {
    for (std::size_t number = 0; number < screens_.size(); ++number)
        if (dc == static_cast<DeviceContext>(screens_[number].root))
            return static_cast<int>(number);
    return -1;
}

ColorValue X11Screen::GetPixel(DeviceContext dc, std::int32_t x, std::int32_t y) {
    const int number = screenNumberOf(dc);
    // The screen's own edges are the server's to check: it knows the size the screen has
    // now, after monitors come and go.
    if (number < 0 || x < 0 || y < 0 || x > largestCoordinate || y > largestCoordinate)
        return invalidColor;
    const ScreenOfDisplay& screen = screens_[static_cast<std::size_t>(number)];
    if (notices_)
        notices_->lookedAt(screen.root, x, y);
    XErrorTrap trap(gdkDisplay_);
    unsigned long pixel = 0;
    bool read = false;
    if (shared_) {
        read = shared_->read(number, x, y, pixel);
    } else if (XImage* image = XGetImage(display_, screen.root, x, y, 1, 1, AllPlanes, ZPixmap)) {
        pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        read = true;
    }
    const ColorValue color = read ? colorOf(screen, pixel) : invalidColor;
    return trap.liftWithoutErrors() ? color : invalidColor;
}

ColorValue X11Screen::colorOf(const ScreenOfDisplay& screen, unsigned long pixel) const {
    if (screen.visual->c_class == TrueColor || screen.visual->c_class == DirectColor)
        return screen.layout.colorOf(pixel);
    // A palette visual: the colour map says what the pixel is.
    XColor color{};
    color.pixel = pixel;
    XQueryColor(display_, screen.colormap, &color);
    return makeColor(color.red >> 8, color.green >> 8, color.blue >> 8);
}

bool X11Screen::DeleteDC(DeviceContext dc) {
    // The handle names a root window; there is nothing to free.
    return screenNumberOf(dc) >= 0;
}

} // namespace zorbinka::x11
