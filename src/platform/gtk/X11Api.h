#pragma once

#include "platform/WinApi.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <memory>

namespace zorbinka::gtk {

class GtkToolkit;

// The Windows API routines the views call, with their X11 meanings: the pointer and
// pixels of the display's root window (in device pixels), keep-above for topmost, and
// the desktop's default handler for addresses.
class X11Api final : public WinApi {
public:
    // `display` stays GDK's; nothing is opened per tick. Window handles are those of
    // the toolkit's forms; without a toolkit no handle names a window.
    explicit X11Api(Display* display, const GtkToolkit* toolkit = nullptr);
    ~X11Api() override;
    X11Api(const X11Api&) = delete;
    X11Api& operator=(const X11Api&) = delete;

    bool GetCursorPos(CursorPos& position) override;
    // "DISPLAY" gives a handle to the root window; any other driver gives 0.
    DeviceContext CreateDCA(const char* driver, const char* device, const char* output) override;
    // 0x00BBGGRR, or invalidColor outside the screen or when the read fails.
    ColorValue GetPixel(DeviceContext dc, std::int32_t x, std::int32_t y) override;
    bool DeleteDC(DeviceContext dc) override;
    // Keep-above for a live form of the toolkit; any other handle is refused untouched.
    bool SetWindowPos(tk::NativeHandle window, std::intptr_t insertAfter, int x, int y, int cx, int cy,
                      unsigned flags) override;
    void ShellExecuteA(tk::NativeHandle window, const char* operation, const char* file) override;

private:
    // One pixel in memory shared with the X server: read without copying the image
    // through the connection (measured about a tenth cheaper than XGetImage, in this
    // program and in the server). Absent where the server is not on this machine.
    class SharedPixel {
    public:
        static std::unique_ptr<SharedPixel> attach(Display* display);
        ~SharedPixel();
        SharedPixel(const SharedPixel&) = delete;
        SharedPixel& operator=(const SharedPixel&) = delete;
        bool read(Window root, int x, int y);
        unsigned long pixel() const { return XGetPixel(image_, 0, 0); }

    private:
        explicit SharedPixel(Display* display) : display_(display) {}
        Display* display_;
        XImage* image_ = nullptr;
        XShmSegmentInfo segment_{};
        bool attached_ = false;
    };

    ColorValue colorOf(unsigned long pixel) const;

    Display* display_;
    const GtkToolkit* toolkit_;
    Window root_;
    Visual* visual_;
    int width_ = 0, height_ = 0;
    std::unique_ptr<SharedPixel> shared_;
    struct Channel {
        unsigned long mask = 0;
        int shift = 0;
        int bits = 0;
    } red_, green_, blue_;
};

} // namespace zorbinka::gtk
