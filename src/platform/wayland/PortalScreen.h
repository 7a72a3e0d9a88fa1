#pragma once

#include "platform/gtk/Screen.h"
#include "platform/wayland/DesktopSigns.h"
#include "platform/wayland/PipeWireScreens.h"
#include "platform/wayland/ScreenCastPortal.h"

#include <glib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorbinka::gtk {
class GtkToolkit;
}

namespace zorbinka::wayland {

// The screen read in a Wayland session, where no client may read other windows: the
// pointer and the pixels come from the desktop's screen cast portal, whose streams give
// every monitor's frames with the pointer's position. The portal is asked once the
// toolkit's first window is on the screen, so the desktop's dialog opens over it. A cast
// the desktop ends by itself (PipeWire or the portal's backend restarting, the monitors
// changing) is opened again with the stored choice; a monitor added is offered to the
// user once. What cannot be mended is told once, in a message box over that window.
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
    // The loupe's block from the frames already received, in the frames' own pixels.
    void readBlock(const ScreenBlock& block, std::vector<ColorValue>& pixels) override;
    bool DeleteDC(DeviceContext dc) override;

    // Notices come from the streams: a new full frame, or the pointer moved. While not
    // watched the streams are paused.
    bool tellsChanges() const override { return true; }
    void watchChanges(bool watched) override;

    // The streams once the portal granted them: for tests and benchmarks.
    const PipeWireScreens* screens() const { return screens_.get(); }

private:
    static gboolean askWhenShown(gpointer data);
    // The wait for a first picture belongs to one cast: a cast that takes another's place
    // waits anew, and one that ended waits no more.
    void dropPictureWait();
    static gboolean checkPicture(gpointer data);
    static gboolean tellFailure(gpointer data);
    static gboolean settleEnd(gpointer data);
    static gboolean reopen(gpointer data);
    static gboolean askForAddedMonitor(gpointer data);
    static gboolean dropOffer(gpointer data);

    std::unique_ptr<ScreenCastPortal> makePortal(bool useToken);
    std::unique_ptr<PipeWireScreens> receive(int remoteFd, const std::vector<SharedMonitor>& monitors);
    void granted(int remoteFd, std::vector<SharedMonitor> monitors);
    void portalFailed(ScreenCastFailure failure, const std::string& detail);
    // The cast ended: `why` when the streams say, nothing when the portal's session closed.
    void castEnded(std::optional<StreamsEnd> why, const std::string& detail);
    void monitorAdded();
    void offerGranted(int remoteFd, std::vector<SharedMonitor> monitors);
    void offerFailed(const std::string& detail);
    void failed(ScreenCastFailure failure, const std::string& detail);

    gtk::GtkToolkit& toolkit_;
    std::string tokenPath_;
    std::unique_ptr<ScreenCastPortal> portal_;
    // A second cast offered to the user while the first goes on: a monitor was added.
    std::unique_ptr<ScreenCastPortal> offer_;
    std::unique_ptr<PipeWireScreens> screens_;
    std::unique_ptr<DesktopSigns> signs_;
    ScreenCastFailure failure_ = ScreenCastFailure::Failed;
    std::string endDetail_;
    bool remoteLost_ = false;
    bool reopenAsking_ = false;
    int reopenAttempts_ = 0;
    bool reopening_ = false;
    bool asked_ = false;
    bool failureReported_ = false;
    bool watched_ = false;
    bool pictureTold_ = false;
    guint askSource_ = 0;
    guint pictureSource_ = 0;
    guint failureSource_ = 0;
    guint settleSource_ = 0;
    guint reopenSource_ = 0;
    guint offerSource_ = 0;
};

} // namespace zorbinka::wayland
