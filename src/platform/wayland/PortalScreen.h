#pragma once

#include "platform/gtk/Screen.h"
#include "platform/wayland/CastEndEvidence.h"
#include "platform/wayland/ScreenCast.h"

#include <glib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorbinka::gtk {
class GtkToolkit;
}

namespace zorbinka::wayland {

// Where the reading stands with the desktop's screen cast.
enum class CastState {
    // Nothing asked yet: nobody read the screen.
    NotAsked,
    // The portal is asked once the toolkit's first window is on the screen, so the
    // desktop's dialog opens over it.
    AwaitingWindow,
    // A cast was asked for and not yet granted.
    Asking,
    // The current cast's streams are read.
    Reading,
    // The current cast is read while a second one is asked for, to share a monitor added.
    Offering,
    // The current cast ended; its cause is judged once the other signs of the same event
    // are in.
    Settling,
    // The desktop ended the cast by itself: a new one is asked for after a pause.
    Reopening,
    // Nothing more is read; the user was told why.
    Failed,
};

// The screen read in a Wayland session, where no client may read other windows: the
// pointer and the pixels come from the desktop's screen cast portal, whose streams give
// every monitor's frames with the pointer's position. A cast the desktop ends by itself
// (PipeWire or the portal's backend restarting, the shared monitors changing) is opened
// again with the saved choice; a monitor added is offered to the user once. What cannot
// be mended is told once, in a message box over the first window.
//
// The casts come and go; this object holds the current one in one state. Every move
// between states goes through enter(), which ends the timer of the state left; a cast
// that is replaced goes at once with everything it started, so its late signals reach
// nobody.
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

    // The connection whose streams are read, for tests and benchmarks; nothing while none are.
    const PipeWireConnection* connection() const;
    CastState state() const { return state_; }

private:
    // The one place the state changes: the timer of the state left goes, the new state's
    // starts.
    void enter(CastState next);
    static gboolean onStateTimer(gpointer self);
    void stateTimerFired();

    std::unique_ptr<ScreenCast> makeCast(bool useToken);
    // A cast out of use goes from the main loop: it may be the one whose callback runs now.
    void retire(std::unique_ptr<ScreenCast> cast);
    static gboolean dropRetired(gpointer self);

    void askWhenShown();
    void castGranted(ScreenCast& cast);
    void castFailed(ScreenCast& cast, ScreenCastFailure failure, const std::string& detail,
                    bool choiceRefused);
    void castEnded(ScreenCast& cast, std::optional<StreamsEnd> why, const std::string& detail);
    void castChanged(ScreenCast& cast);
    void judgeEnd();
    void reopen();
    void monitorAdded();
    void offer();
    void offerGranted();
    void offerFailed(const std::string& detail);
    void noPicture(ScreenCast& cast);
    void fail(ScreenCastFailure failure, const std::string& detail);
    static gboolean tellFailure(gpointer self);

    gtk::GtkToolkit& toolkit_;
    std::string tokenPath_;
    CastState state_ = CastState::NotAsked;
    guint stateTimer_ = 0;
    // The cast read, or asked for, now.
    std::unique_ptr<ScreenCast> current_;
    // In Offering: the cast that would share the monitor added as well.
    std::unique_ptr<ScreenCast> offer_;
    std::vector<std::unique_ptr<ScreenCast>> retired_;
    guint retiredSource_ = 0;
    std::unique_ptr<CastEndEvidence> evidence_;
    // A monitor was added while reading: it is offered once the state's timer fires.
    bool offerDue_ = false;
    // What the streams said of the end being judged.
    bool remoteLost_ = false;
    std::string endDetail_;
    // The next cast asks the user, so a monitor added can be shared too.
    bool reopenAsking_ = false;
    int reopenAttempts_ = 0;
    bool watched_ = false;
    bool pictureTold_ = false;
    ScreenCastFailure failure_ = ScreenCastFailure::Failed;
    guint failureSource_ = 0;
};

} // namespace zorbinka::wayland
