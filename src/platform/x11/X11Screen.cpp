#include "platform/x11/X11Screen.h"

#include "platform/x11/ScreenChangeEvents.h"
#include "platform/x11/SharedBlock.h"
#include "platform/x11/SharedPixel.h"
#include "platform/x11/XErrorTrap.h"

#include <glib.h>

#include <algorithm>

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
    if (shared_)
        sharedBlock_ = std::make_unique<SharedBlock>(display_);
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

bool X11Screen::shownOnMonitor(std::int32_t x, std::int32_t y) const {
    return std::any_of(monitors_.begin(), monitors_.end(), [&](const GdkRectangle& m) {
        return x >= m.x && y >= m.y && x < m.x + m.width && y < m.y + m.height;
    });
}

void X11Screen::readBlock(const ScreenBlock& block, std::vector<ColorValue>& pixels) {
    pixels.assign(static_cast<std::size_t>(block.width) * static_cast<std::size_t>(block.height),
                  tk::unreadableCell);
    const int number = screenNumberOf(static_cast<DeviceContext>(pointerRoot_));
    if (number < 0)
        return;
    const ScreenOfDisplay& screen = screens_[static_cast<std::size_t>(number)];
    // GDK keeps the monitors and the screen's size up to date from its own RandR
    // notices, in its logical pixels: no round trip here.
    monitors_.clear();
    GdkDisplay* display = gdkDisplay_;
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        GdkRectangle area{};
        gdk_monitor_get_geometry(monitor, &area);
        const int scale = gdk_monitor_get_scale_factor(monitor);
        monitors_.push_back({area.x * scale, area.y * scale, area.width * scale, area.height * scale});
    }
    // Only the part on the root window is asked for: the server refuses a read past it.
    const int left = std::max(block.left, 0), top = std::max(block.top, 0);
    const int right = std::min(block.left + block.width, WidthOfScreen(ScreenOfDisplay(display_, number)));
    const int bottom = std::min(block.top + block.height, HeightOfScreen(ScreenOfDisplay(display_, number)));
    if (right <= left || bottom <= top)
        return;
    const int width = right - left, height = bottom - top;
    XErrorTrap trap(gdkDisplay_);
    XImage* image = sharedBlock_ ? sharedBlock_->read(number, left, top, width, height) : nullptr;
    XImage* copied = nullptr;
    if (!image)
        image = copied = XGetImage(display_, screen.root, left, top, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image && trap.liftWithoutErrors())
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (shownOnMonitor(left + x, top + y))
                    pixels[static_cast<std::size_t>(top + y - block.top) * block.width +
                           (left + x - block.left)] = colorOf(screen, XGetPixel(image, x, y));
    if (copied)
        XDestroyImage(copied);
}

bool X11Screen::movePointer(std::int32_t x, std::int32_t y) {
    // On GDK's connection: the move then comes before anything GDK asks afterwards.
    XWarpPointer(display_, None, pointerRoot_, 0, 0, 0, 0, x, y);
    XFlush(display_);
    return true;
}

void X11Screen::watchBlock(const ScreenBlock* block) {
    if (notices_)
        notices_->lookedAtBlock(block ? pointerRoot_ : 0, block ? block->left : 0, block ? block->top : 0,
                                block ? block->width : 0, block ? block->height : 0);
    if (!block && sharedBlock_)
        sharedBlock_->release();
}

bool X11Screen::DeleteDC(DeviceContext dc) {
    // The handle names a root window; there is nothing to free.
    return screenNumberOf(dc) >= 0;
}

} // namespace zorbinka::x11
