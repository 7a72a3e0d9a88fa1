#include "platform/x11/X11Api.h"

#include "platform/gtk/GtkToolkit.h"
#include "platform/x11/SharedPixel.h"
#include "platform/x11/XErrorTrap.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

namespace zorbinka::gtk {

namespace {

// The X protocol carries a point as 16 bits: a larger one would wrap onto another.
constexpr std::int32_t largestCoordinate = 32767;

} // namespace

X11Api::X11Api(GdkDisplay* display, const GtkToolkit* toolkit)
    : gdkDisplay_(display), display_(GDK_DISPLAY_XDISPLAY(display)), toolkit_(toolkit),
      pointerRoot_(DefaultRootWindow(display_)) {
    for (int number = 0; number < ScreenCount(display_); ++number) {
        Visual* visual = DefaultVisual(display_, number);
        screens_.push_back({RootWindow(display_, number), visual, DefaultColormap(display_, number),
                            PixelLayout::ofMasks(visual->red_mask, visual->green_mask, visual->blue_mask)});
    }
    shared_ = SharedPixel::attach(display);
}

X11Api::~X11Api() = default;

bool X11Api::GetCursorPos(CursorPos& position) {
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

DeviceContext X11Api::CreateDCA(const char* driver, const char* /*device*/, const char* /*output*/) {
    if (!driver || g_ascii_strcasecmp(driver, "DISPLAY") != 0)
        return 0;
    return static_cast<DeviceContext>(pointerRoot_);
}

int X11Api::screenNumberOf(DeviceContext dc) const {
    for (std::size_t number = 0; number < screens_.size(); ++number)
        if (dc == static_cast<DeviceContext>(screens_[number].root))
            return static_cast<int>(number);
    return -1;
}

ColorValue X11Api::GetPixel(DeviceContext dc, std::int32_t x, std::int32_t y) {
    const int number = screenNumberOf(dc);
    // The screen's own edges are the server's to check: it knows the size the screen has
    // now, after monitors come and go.
    if (number < 0 || x < 0 || y < 0 || x > largestCoordinate || y > largestCoordinate)
        return invalidColor;
    const ScreenOfDisplay& screen = screens_[static_cast<std::size_t>(number)];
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

ColorValue X11Api::colorOf(const ScreenOfDisplay& screen, unsigned long pixel) const {
    if (screen.visual->c_class == TrueColor || screen.visual->c_class == DirectColor)
        return screen.layout.colorOf(pixel);
    // A palette visual: the colour map says what the pixel is.
    XColor color{};
    color.pixel = pixel;
    XQueryColor(display_, screen.colormap, &color);
    return makeColor(color.red >> 8, color.green >> 8, color.blue >> 8);
}

bool X11Api::DeleteDC(DeviceContext dc) {
    // The handle names a root window; there is nothing to free.
    return screenNumberOf(dc) >= 0;
}

bool X11Api::SetWindowPos(tk::NativeHandle window, std::intptr_t insertAfter, int, int, int, int, unsigned) {
    GtkWindow* gtkWindow = toolkit_ ? toolkit_->windowOf(window) : nullptr;
    if (!gtkWindow)
        return false;
    if (insertAfter == insertTopmost)
        gtk_window_set_keep_above(gtkWindow, TRUE);
    else if (insertAfter == insertNoTopmost)
        gtk_window_set_keep_above(gtkWindow, FALSE);
    return true;
}

void X11Api::ShellExecuteA(tk::NativeHandle window, const char* operation, const char* file) {
    if (!operation || !file || g_ascii_strcasecmp(operation, "open") != 0)
        return;
    // The handler starts on the asking window's screen with the time of the click that
    // asked, so a desktop that keeps new windows from stealing the focus still brings it
    // to the front. A desktop without a handler for the address leaves it unopened,
    // silently.
    GtkWidget* toplevel = window ? gtk_widget_get_toplevel(reinterpret_cast<GtkWidget*>(window)) : nullptr;
    GtkWindow* parent = toplevel && GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
    GError* error = nullptr;
    if (!gtk_show_uri_on_window(parent, file, gtk_get_current_event_time(), &error))
        g_clear_error(&error);
}

} // namespace zorbinka::gtk
