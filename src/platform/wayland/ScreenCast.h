#pragma once

#include "platform/wayland/PipeWireConnection.h"
#include "platform/wayland/ScreenCastPortal.h"

#include <glib.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorbinka::wayland {

// One screen cast, from the ask to its end: its portal session, the PipeWire connection
// with the shared monitors' streams, and the wait for their first picture. Everything it
// starts (the portal's answers, the streams' events, its timer) belongs to it and goes
// with it, so a cast that was replaced has nobody left to tell anything.
class ScreenCast {
public:
    struct Events {
        // The portal shared the monitors and their streams are connected.
        std::function<void(ScreenCast& cast)> granted;
        // The cast never began. `choiceRefused`: the portal itself turned down a start made
        // with the saved choice, which is then worth nothing.
        std::function<void(ScreenCast& cast, ScreenCastFailure failure, const std::string& detail,
                           bool choiceRefused)>
            failed;
        // The cast ended after it began: `why` when the streams say, nothing when the
        // portal closed the session. More than one sign of the same end may come.
        std::function<void(ScreenCast& cast, std::optional<StreamsEnd> why, const std::string& detail)> ended;
        // What is shown may have changed.
        std::function<void(ScreenCast& cast)> changed;
        // Granted, watched, and still no picture after the wait; told at most once.
        std::function<void(ScreenCast& cast)> noPicture;
    };

    // A granted cast that has delivered no picture by then is told of. Timed to the
    // millisecond: a timer of whole seconds may fire up to a quarter of a second early.
    static constexpr guint pictureWaitSeconds = 5;

    // Without `useToken` the user is asked even where the saved choice would spare it.
    ScreenCast(std::string tokenPath, bool useToken, int maxFramesPerSecond, Events events);
    ~ScreenCast();
    ScreenCast(const ScreenCast&) = delete;
    ScreenCast& operator=(const ScreenCast&) = delete;

    // Asks the portal; `parent` gets the desktop's dialog.
    void start(GtkWindow* parent);
    // Streams are paused while not watched, and the picture is waited for only while watched.
    void setWatched(bool watched);

    // The connection and its streams once granted, else nothing.
    const PipeWireConnection* connection() const { return connection_.get(); }
    // Where the shared monitors lie; empty before the grant.
    const std::vector<StreamPlace>& sharedPlaces() const { return places_; }
    bool askedWithoutChoice() const { return !useToken_; }

private:
    void granted(int remoteFd, std::vector<SharedMonitor> monitors);
    void portalFailed(ScreenCastFailure failure, const std::string& detail);
    void armPictureWait();
    static gboolean checkPicture(gpointer self);

    std::string tokenPath_;
    bool useToken_;
    int maxFramesPerSecond_;
    Events events_;
    std::unique_ptr<ScreenCastPortal> portal_;
    std::unique_ptr<PipeWireConnection> connection_;
    std::vector<StreamPlace> places_;
    bool watched_ = false;
    bool pictureWaited_ = false;
    guint pictureSource_ = 0;
};

} // namespace zorbinka::wayland
