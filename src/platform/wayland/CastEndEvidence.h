#pragma once

#include "platform/wayland/CastRecovery.h"
#include "platform/wayland/ScreenCastFrames.h"

#include <gdk/gdk.h>
#include <gio/gio.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace zorbinka::wayland {

// The evidence of who ended a screen cast: what the desktop did lately that ends a cast
// without the user. Monitors added, removed or changed (as GDK sees them through
// XWayland) count only when they touch a shared monitor, and portal backends leaving the
// session bus only when they served the cast. Each sign counts for a few seconds after
// it was seen. It also keeps the monitors the user declined to share, which are not
// offered again.
class CastEndEvidence {
public:
    // `monitorAdded` is called from the main loop for each monitor added that the user
    // has not declined.
    CastEndEvidence(GdkDisplay* display, std::function<void()> monitorAdded);
    ~CastEndEvidence();
    CastEndEvidence(const CastEndEvidence&) = delete;
    CastEndEvidence& operator=(const CastEndEvidence&) = delete;

    // What was seen lately; `remoteLost` is the caller's to fill.
    CastEndSigns recent() const;

    // The running cast shares these monitors: only changes that touch them end it. A
    // place without a size is the whole desktop.
    void sharing(const std::vector<StreamPlace>& places);
    // The user was asked about the monitors as they are now and shared these: a monitor
    // added before no longer explains a cast's end, and those left out are declined.
    void answered(const std::vector<StreamPlace>& shared);
    // The user declined every monitor not shared now.
    void declinedOthers();

private:
    struct MonitorRect {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const MonitorRect&) const = default;
    };
    struct SeenMonitor {
        std::string identity;
        MonitorRect area;
    };

    static void onMonitorAdded(GdkDisplay* display, GdkMonitor* monitor, gpointer self);
    static void onMonitorsChanged(GdkScreen* screen, gpointer self);
    static void onNameOwnerChanged(GDBusConnection* connection, const gchar* sender, const gchar* path,
                                   const gchar* interface, const gchar* signal, GVariant* parameters,
                                   gpointer self);
    static void onCastModes(GObject* source, GAsyncResult* result, gpointer data);

    std::vector<SeenMonitor> monitorsNow() const;
    // Compares the monitors with the last look, and notes what touches the shared ones.
    void lookAtMonitors();
    bool touchesShared(const MonitorRect& area) const;
    void declineOutside(const std::vector<StreamPlace>& shared);
    // Asks each portal backend now on the bus whether it serves screen casts.
    void findCastBackends();

    GdkDisplay* display_;
    GdkScreen* screen_;
    GDBusConnection* bus_ = nullptr;
    guint nameWatch_ = 0;
    GCancellable* cancellable_;
    std::function<void()> monitorAdded_;
    std::vector<SeenMonitor> seen_;
    std::vector<StreamPlace> shared_;
    std::set<std::string> declined_;
    std::set<std::string> castBackends_;
    // When each sign was last seen, on the monotonic clock; `never` is long before any.
    static constexpr gint64 never = G_MININT64 / 2;
    gint64 monitorsChangedUs_ = never;
    gint64 monitorAddedUs_ = never;
    gint64 backendGoneUs_ = never;
};

} // namespace zorbinka::wayland
