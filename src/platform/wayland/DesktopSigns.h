#pragma once

#include "platform/wayland/CastRecovery.h"

#include <gdk/gdk.h>
#include <gio/gio.h>

#include <functional>

namespace zorbinka::wayland {

// Watches what the desktop does that ends a screen cast without the user: monitors added,
// removed or changed (as GDK sees them through XWayland) and portal backends leaving the
// session bus. Each sign counts for a few seconds after it was seen.
class DesktopSigns {
public:
    // `monitorAdded` is called from the main loop for each monitor added.
    DesktopSigns(GdkDisplay* display, std::function<void()> monitorAdded);
    ~DesktopSigns();
    DesktopSigns(const DesktopSigns&) = delete;
    DesktopSigns& operator=(const DesktopSigns&) = delete;

    // What was seen lately; `remoteLost` is the caller's to fill.
    CastEndSigns recent() const;
    // The user was asked about the monitors as they are now: a monitor added before no
    // longer explains a cast's end.
    void askedAboutAddedMonitors() { monitorAddedUs_ = never; }

private:
    static void onMonitorAdded(GdkDisplay* display, GdkMonitor* monitor, gpointer self);
    static void onMonitorRemoved(GdkDisplay* display, GdkMonitor* monitor, gpointer self);
    static void onMonitorsChanged(GdkScreen* screen, gpointer self);
    static void onNameOwnerChanged(GDBusConnection* connection, const gchar* sender, const gchar* path,
                                   const gchar* interface, const gchar* signal, GVariant* parameters,
                                   gpointer self);

    GdkDisplay* display_;
    GdkScreen* screen_;
    GDBusConnection* bus_ = nullptr;
    guint nameWatch_ = 0;
    std::function<void()> monitorAdded_;
    // When each sign was last seen, on the monotonic clock; `never` is long before any.
    static constexpr gint64 never = G_MININT64 / 2;
    gint64 monitorsChangedUs_ = never;
    gint64 monitorAddedUs_ = never;
    gint64 backendGoneUs_ = never;
};

} // namespace zorbinka::wayland
