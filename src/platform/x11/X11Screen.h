#pragma once

#include "platform/gtk/Screen.h"
#include "platform/x11/PixelChannels.h"
#include "platform/x11/ScreenChangeEvents.h"

#include <gdk/gdkx.h>

#include <X11/Xlib.h>

#include <memory>
#include <vector>

namespace zorbinka::x11 {

class SharedBlock;
class SharedPixel;

// The screen read through the X server: the pointer and the pixels of the root window of
// the screen the pointer is on (in device pixels), and, once asked to listen, the
// server's notices of pointer moves and screen changes.
class X11Screen final : public gtk::Screen {
public:
    // `display` stays GDK's; nothing is opened per read.
    explicit X11Screen(GdkDisplay* display);
    ~X11Screen() override;

    // Asks the server for its notices; false when it lacks the extensions for them, and
    // the screen is then read on a timer.
    bool
    listenForChanges(ScreenChangeEvents::Warps warps = ScreenChangeEvents::Warps::Recorded,
                     ScreenChangeEvents::DamageNotices damage = ScreenChangeEvents::DamageNotices::Heard);
    // Listening, and other programs' pointer warps are heard as they happen (RECORD);
    // without it the pointer is looked at every 100 ms while nothing else is heard.
    bool hearsWarps() const;

    // The point on the root window of whichever screen of the display the pointer is on.
    bool GetCursorPos(CursorPos& position) override;
    // "DISPLAY" gives a handle to the root window of the screen GetCursorPos last found
    // the pointer on (the default screen before that); any other driver gives 0.
    DeviceContext CreateDCA(const char* driver, const char* device, const char* output) override;
    // 0x00BBGGRR, or invalidColor off the screen or when the read fails.
    ColorValue GetPixel(DeviceContext dc, std::int32_t x, std::int32_t y) override;
    bool DeleteDC(DeviceContext dc) override;
    // The loupe's block, from the root window of the pointer's screen; pixels outside
    // every monitor are unreadable.
    void readBlock(const ScreenBlock& block, std::vector<ColorValue>& pixels) override;
    bool movePointer(std::int32_t x, std::int32_t y) override;
    void watchBlock(const ScreenBlock* block) override;

    bool tellsChanges() const override { return notices_ != nullptr; }
    void watchChanges(bool watched) override;
    void readStarting() override;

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
    bool shownOnMonitor(std::int32_t x, std::int32_t y) const;

    GdkDisplay* gdkDisplay_;
    Display* display_;
    std::vector<ScreenOfDisplay> screens_;
    Window pointerRoot_;
    std::unique_ptr<SharedPixel> shared_;
    std::unique_ptr<SharedBlock> sharedBlock_; // only beside shared_
    std::vector<GdkRectangle> monitors_;       // device pixels, gathered for each block read
    std::unique_ptr<ScreenChangeEvents> notices_;
};

} // namespace zorbinka::x11
