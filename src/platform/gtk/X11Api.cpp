#include "platform/gtk/X11Api.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace zorbinka::gtk {

namespace {

// Set by the error handler installed around a read; an X error never reaches the
// default handler, which would end the program.
bool readFailed = false;

int recordError(Display*, XErrorEvent*) {
    readFailed = true;
    return 0;
}

class ErrorTrap {
public:
    ErrorTrap() : previous_(XSetErrorHandler(recordError)) { readFailed = false; }
    ~ErrorTrap() { XSetErrorHandler(previous_); }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    bool failed() const { return readFailed; }

private:
    int (*previous_)(Display*, XErrorEvent*);
};

} // namespace

std::unique_ptr<X11Api::SharedPixel> X11Api::SharedPixel::attach(Display* display) {
    if (!XShmQueryExtension(display))
        return nullptr;
    const int screen = DefaultScreen(display);
    std::unique_ptr<SharedPixel> shared(new SharedPixel(display));
    XShmSegmentInfo& segment = shared->segment_;
    // The image keeps a pointer to its segment, which lives as long as it does.
    XImage* image = shared->image_ =
        XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                        nullptr, &segment, 1, 1);
    if (!image)
        return nullptr;
    segment.shmid =
        shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
    if (segment.shmid < 0)
        return nullptr;
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
        segment.shmaddr = image->data = nullptr;
        shmctl(segment.shmid, IPC_RMID, nullptr);
        return nullptr;
    }
    segment.readOnly = False;
    // A server on another machine refuses the segment: found out once, here.
    ErrorTrap trap;
    const bool attached = XShmAttach(display, &segment);
    XSync(display, False);
    // Marked for removal now; it goes when both sides have let go of it.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    shared->attached_ = attached && !trap.failed();
    return shared->attached_ ? std::move(shared) : nullptr;
}

X11Api::SharedPixel::~SharedPixel() {
    if (attached_) {
        XShmDetach(display_, &segment_);
        XSync(display_, False);
    }
    if (segment_.shmaddr)
        shmdt(segment_.shmaddr);
    if (image_) {
        image_->data = nullptr;
        XDestroyImage(image_);
    }
}

bool X11Api::SharedPixel::read(Window root, int x, int y) {
    return XShmGetImage(display_, root, image_, x, y, AllPlanes);
}

X11Api::X11Api(Display* display)
    : display_(display), root_(DefaultRootWindow(display)),
      visual_(DefaultVisual(display, DefaultScreen(display))) {
    width_ = DisplayWidth(display, DefaultScreen(display));
    height_ = DisplayHeight(display, DefaultScreen(display));
    auto channel = [](unsigned long mask) {
        Channel c{mask, 0, 0};
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++c.shift;
        }
        while (mask & 1) {
            mask >>= 1;
            ++c.bits;
        }
        return c;
    };
    shared_ = SharedPixel::attach(display);
    red_ = channel(visual_->red_mask);
    green_ = channel(visual_->green_mask);
    blue_ = channel(visual_->blue_mask);
}

X11Api::~X11Api() = default;

bool X11Api::GetCursorPos(CursorPos& position) {
    Window rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    // False when the pointer is on another screen of the display.
    if (!XQueryPointer(display_, root_, &rootReturn, &child, &rootX, &rootY, &windowX, &windowY, &mask))
        return false;
    position.x = rootX;
    position.y = rootY;
    return true;
}

DeviceContext X11Api::CreateDCA(const char* driver, const char* /*device*/, const char* /*output*/) {
    if (!driver || g_ascii_strcasecmp(driver, "DISPLAY") != 0)
        return 0;
    return static_cast<DeviceContext>(root_);
}

ColorValue X11Api::GetPixel(DeviceContext dc, std::int32_t x, std::int32_t y) {
    if (dc != static_cast<DeviceContext>(root_) || x < 0 || y < 0 || x >= width_ || y >= height_)
        return invalidColor;
    ErrorTrap trap;
    if (shared_) {
        if (!shared_->read(root_, x, y) || trap.failed())
            return invalidColor;
        return colorOf(shared_->pixel());
    }
    XImage* image = XGetImage(display_, root_, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return invalidColor;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return trap.failed() ? invalidColor : colorOf(pixel);
}

ColorValue X11Api::colorOf(unsigned long pixel) const {
    if (visual_->c_class == TrueColor || visual_->c_class == DirectColor) {
        auto eight = [pixel](const Channel& c) -> ColorValue {
            if (c.bits == 0)
                return 0;
            const unsigned long value = (pixel & c.mask) >> c.shift;
            return c.bits >= 8 ? static_cast<ColorValue>(value >> (c.bits - 8))
                               : static_cast<ColorValue>(value * 255 / ((1UL << c.bits) - 1));
        };
        return eight(red_) | (eight(green_) << 8) | (eight(blue_) << 16);
    }
    // A palette visual: the colour map says what the pixel is.
    XColor color{};
    color.pixel = pixel;
    XQueryColor(display_, DefaultColormap(display_, DefaultScreen(display_)), &color);
    return static_cast<ColorValue>(color.red >> 8) | (static_cast<ColorValue>(color.green >> 8) << 8) |
           (static_cast<ColorValue>(color.blue >> 8) << 16);
}

bool X11Api::DeleteDC(DeviceContext dc) {
    // The handle names the root window; there is nothing to free.
    return dc == static_cast<DeviceContext>(root_);
}

bool X11Api::SetWindowPos(tk::NativeHandle window, std::intptr_t insertAfter, int, int, int, int, unsigned) {
    auto* widget = reinterpret_cast<GtkWidget*>(window);
    if (!widget || !GTK_IS_WINDOW(widget))
        return false;
    if (insertAfter == insertTopmost)
        gtk_window_set_keep_above(GTK_WINDOW(widget), TRUE);
    else if (insertAfter == insertNoTopmost)
        gtk_window_set_keep_above(GTK_WINDOW(widget), FALSE);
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
