#pragma once

#include "platform/WinApi.h"
#include "platform/x11/PixelChannels.h"

#include <gdk/gdkx.h>

#include <X11/Xlib.h>

#include <memory>
#include <vector>

namespace zorbinka::gtk {

class GtkToolkit;
class SharedPixel;

// The Windows API routines the views call, with their X11 meanings: the pointer and
// pixels of the root window of the screen the pointer is on (in device pixels),
// keep-above for topmost, and the desktop's default handler for addresses.
class X11Api final : public WinApi {
public:
    // `display` stays GDK's; nothing is opened per tick. Window handles are those of
    // the toolkit's forms; without a toolkit no handle names a window.
    explicit X11Api(GdkDisplay* display, const GtkToolkit* toolkit = nullptr);
    ~X11Api() override;
    X11Api(const X11Api&) = delete;
    X11Api& operator=(const X11Api&) = delete;

    // The point on the root window of whichever screen of the display the pointer is on.
    bool GetCursorPos(CursorPos& position) override;
    // "DISPLAY" gives a handle to the root window of the screen GetCursorPos last found
    // the pointer on (the default screen before that); any other driver gives 0.
    DeviceContext CreateDCA(const char* driver, const char* device, const char* output) override;
    // 0x00BBGGRR, or invalidColor off the screen or when the read fails.
    ColorValue GetPixel(DeviceContext dc, std::int32_t x, std::int32_t y) override;
    bool DeleteDC(DeviceContext dc) override;
    // Keep-above for a live form of the toolkit; any other handle is refused untouched.
    bool SetWindowPos(tk::NativeHandle window, std::intptr_t insertAfter, int x, int y, int cx, int cy,
                      unsigned flags) override;
    void ShellExecuteA(tk::NativeHandle window, const char* operation, const char* file) override;

private:
    // What a read needs of each screen; each may have a visual and depth of its own.
    struct ScreenOfDisplay {
        Window root;
        Visual* visual;
        Colormap colormap;
        PixelLayout layout;
    };

    int screenNumberOf(DeviceContext dc) const;
    ColorValue colorOf(const ScreenOfDisplay& screen, unsigned long pixel) const;

    GdkDisplay* gdkDisplay_;
    Display* display_;
    const GtkToolkit* toolkit_;
    std::vector<ScreenOfDisplay> screens_;
    Window pointerRoot_;
    std::unique_ptr<SharedPixel> shared_;
};

} // namespace zorbinka::gtk
