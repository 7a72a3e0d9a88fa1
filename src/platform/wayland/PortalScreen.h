#pragma once

#include "platform/gtk/Screen.h"
#include "platform/wayland/PipeWireScreens.h"
#include "platform/wayland/ScreenCastPortal.h"

#include <glib.h>

#include <memory>
#include <string>

namespace zorbinka::gtk {
class GtkToolkit;
}

namespace zorbinka::wayland {

// The screen read in a Wayland session, where no client may read other windows: the
// pointer and the pixels come from the desktop's screen cast portal, whose streams give
// every monitor's frames with the pointer's position. The portal is asked once the
// toolkit's first window is on the screen, so the desktop's dialog opens over it; a
// failure is told once, in a message box over that window.
class PortalScreen final : public gtk::Screen {
public:
    PortalScreen(gtk::GtkToolkit& toolkit, std::string tokenPath);
    ~PortalScreen() override;

    // False until the streams report where the pointer is, and while no shared monitor
    // sees it.
    bool GetCursorPos(CursorPos& position) override;
    // "DISPLAY" names the shared desktop; any other driver gives 0.
    DeviceContext CreateDCA(const char* driver, const char* device, const char* output) override;
    // invalidColor for a point on no shared monitor, or before its first frame.
    ColorValue GetPixel(DeviceContext dc, std::int32_t x, std::int32_t y) override;
    bool DeleteDC(DeviceContext dc) override;

    // Notices come from the streams: a new full frame, or the pointer moved. While not
    // watched the streams are paused.
    bool tellsChanges() const override { return true; }
    void watchChanges(bool watched) override;

    // The streams once the portal granted them: for tests and benchmarks.
    const PipeWireScreens* screens() const { return screens_.get(); }

private:
    static gboolean askWhenShown(gpointer data);
    static gboolean checkPicture(gpointer data);
    static gboolean tellFailure(gpointer data);

    void granted(int remoteFd, std::vector<SharedMonitor> monitors);
    void failed(ScreenCastFailure failure, const std::string& detail);

    gtk::GtkToolkit& toolkit_;
    ScreenCastPortal portal_;
    std::unique_ptr<PipeWireScreens> screens_;
    ScreenCastFailure failure_ = ScreenCastFailure::Failed;
    bool asked_ = false;
    bool failureReported_ = false;
    bool watched_ = false;
    bool pictureTold_ = false;
    guint askSource_ = 0;
    guint pictureSource_ = 0;
    guint failureSource_ = 0;
};

} // namespace zorbinka::wayland
