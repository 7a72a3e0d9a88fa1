#include "platform/wayland/DesktopSigns.h"

namespace zorbinka::wayland {

namespace {

// A sign this recent still explains a cast's end: the compositor ends the streams soon
// after a monitor changes, and the portal closes its sessions soon after a backend goes.
constexpr gint64 recentUs = 5 * G_USEC_PER_SEC;

// The names portal backends take on the session bus.
constexpr const char* backendNames = "org.freedesktop.impl.portal.desktop";

} // namespace

DesktopSigns::DesktopSigns(GdkDisplay* display, std::function<void()> monitorAdded)
    : display_(display), screen_(gdk_display_get_default_screen(display)),
      monitorAdded_(std::move(monitorAdded)) {
    g_signal_connect(display_, "monitor-added", G_CALLBACK(onMonitorAdded), this);
    g_signal_connect(display_, "monitor-removed", G_CALLBACK(onMonitorRemoved), this);
    g_signal_connect(screen_, "monitors-changed", G_CALLBACK(onMonitorsChanged), this);
    // The bus is the one the portal speaks on; without it there is no portal either.
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus_)
        nameWatch_ = g_dbus_connection_signal_subscribe(
            bus_, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
            backendNames, G_DBUS_SIGNAL_FLAGS_MATCH_ARG0_NAMESPACE, onNameOwnerChanged, this, nullptr);
}

DesktopSigns::~DesktopSigns() {
    g_signal_handlers_disconnect_by_data(display_, this);
    g_signal_handlers_disconnect_by_data(screen_, this);
    if (bus_) {
        g_dbus_connection_signal_unsubscribe(bus_, nameWatch_);
        g_object_unref(bus_);
    }
}

CastEndSigns DesktopSigns::recent() const {
    const gint64 now = g_get_monotonic_time();
    CastEndSigns signs;
    signs.monitorsChanged = now - monitorsChangedUs_ < recentUs;
    signs.monitorAdded = now - monitorAddedUs_ < recentUs;
    signs.backendGone = now - backendGoneUs_ < recentUs;
    return signs;
}

void DesktopSigns::onMonitorAdded(GdkDisplay*, GdkMonitor*, gpointer data) {
    auto* self = static_cast<DesktopSigns*>(data);
    self->monitorsChangedUs_ = self->monitorAddedUs_ = g_get_monotonic_time();
    if (self->monitorAdded_)
        self->monitorAdded_();
}

void DesktopSigns::onMonitorRemoved(GdkDisplay*, GdkMonitor*, gpointer data) {
    static_cast<DesktopSigns*>(data)->monitorsChangedUs_ = g_get_monotonic_time();
}

void DesktopSigns::onMonitorsChanged(GdkScreen*, gpointer data) {
    static_cast<DesktopSigns*>(data)->monitorsChangedUs_ = g_get_monotonic_time();
}

void DesktopSigns::onNameOwnerChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                      const gchar*, GVariant* parameters, gpointer data) {
    const gchar* name = nullptr;
    const gchar* oldOwner = nullptr;
    const gchar* newOwner = nullptr;
    g_variant_get(parameters, "(&s&s&s)", &name, &oldOwner, &newOwner);
    // A backend leaving: the name lost its owner.
    if (oldOwner && *oldOwner && (!newOwner || !*newOwner))
        static_cast<DesktopSigns*>(data)->backendGoneUs_ = g_get_monotonic_time();
}

} // namespace zorbinka::wayland
