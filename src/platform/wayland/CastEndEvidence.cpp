/*
 * Records on the monotonic clock when the desktop last did something that can end a screen cast,
 * and recent() reports which of those stamps fall within the last five seconds. GDK's monitor
 * signals run lookAtMonitors. It compares the monitor rectangles with seen_ and stamps a change
 * only when a rectangle that appeared or vanished overlaps a shared place. A monitor added also
 * stamps monitorAddedUs_ unless its identity is in declined_. A session-bus watch stamps
 * backendGoneUs_ when a backend name loses its owner, filtered by castBackends_, which an
 * asynchronous ListNames followed by per-backend property queries fills. Monitor changes count
 * only after sharing() has stored the cast's places.
 */
#include "platform/wayland/CastEndEvidence.h"

#include <algorithm>
#include <memory>

namespace zorbinka::wayland {

namespace {

// A sign this recent still explains a cast's end: the compositor ends the streams soon
// after a monitor changes, and the portal closes its sessions soon after a backend goes.
constexpr gint64 recentUs = 5 * G_USEC_PER_SEC;

// The names portal backends take on the session bus.
constexpr const char* backendNamespace = "org.freedesktop.impl.portal.desktop";

// What tells a monitor that comes back from another: its maker and size. Not its model,
// which XWayland gives as an output name it numbers anew for each monitor that comes.
std::string identityOf(GdkMonitor* monitor) {
    // A null manufacturer becomes empty, so such a monitor of 1920 by 1080 gives "/1920x1080"; two
    // monitors of one maker and size share an identity.
    const char* manufacturer = gdk_monitor_get_manufacturer(monitor);
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    return std::string(manufacturer ? manufacturer : "") + "/" + std::to_string(area.width) + "x" +
           std::to_string(area.height);
}

// A null error is never cancelled.
bool isCancelled(GError* error) {
    return error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

// The answer to one backend's question, with the backend's name.
struct CastModesQuestion {
    // Heap-allocated for each Get call and freed by onCastModes whatever the reply.
    CastEndEvidence* evidence;
    std::string name;
};

} // namespace

CastEndEvidence::CastEndEvidence(GdkDisplay* display, std::function<void()> monitorAdded)
    : display_(display), screen_(gdk_display_get_default_screen(display)), cancellable_(g_cancellable_new()),
      monitorAdded_(std::move(monitorAdded)) {
    // Taken before the signals are connected, so the first look compares against the monitors as
    // they were at construction.
    seen_ = monitorsNow();
    g_signal_connect(display_, "monitor-added", G_CALLBACK(onMonitorAdded), this);
    // Swapped, so the instance arrives as the only argument; the unary plus turns the captureless
    // lambda into a plain function pointer.
    g_signal_connect_swapped(
        display_, "monitor-removed",
        G_CALLBACK(+[](gpointer self) { static_cast<CastEndEvidence*>(self)->lookAtMonitors(); }), this);
    g_signal_connect(screen_, "monitors-changed", G_CALLBACK(onMonitorsChanged), this);
    // The bus is the one the portal speaks on; without it there is no portal either.
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus_) {
        // With arg0 namespace matching, only owner changes of names under backendNamespace reach
        // onNameOwnerChanged.
        nameWatch_ = g_dbus_connection_signal_subscribe(
            bus_, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
            backendNamespace, G_DBUS_SIGNAL_FLAGS_MATCH_ARG0_NAMESPACE, onNameOwnerChanged, this, nullptr);
        // Until replies arrive castBackends_ is empty, and any backend leaving counts.
        findCastBackends();
    }
}

CastEndEvidence::~CastEndEvidence() {
    // Cancelled before the unref, so pending calls finish with an error and their callbacks return
    // without touching this object.
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
    // Removes every handler connected with this as data, the swapped lambda included.
    g_signal_handlers_disconnect_by_data(display_, this);
    g_signal_handlers_disconnect_by_data(screen_, this);
    if (bus_) {
        g_dbus_connection_signal_unsubscribe(bus_, nameWatch_);
        g_object_unref(bus_);
    }
}

CastEndSigns CastEndEvidence::recent() const {
    const gint64 now = g_get_monotonic_time();
    CastEndSigns signs;
    // Since never is half of G_MININT64, now minus never cannot overflow and stays far above
    // recentUs; a stamp 3 seconds old gives 3000000 < 5000000, so true.
    signs.monitorsChanged = now - monitorsChangedUs_ < recentUs;
    signs.monitorAdded = now - monitorAddedUs_ < recentUs;
    signs.backendGone = now - backendGoneUs_ < recentUs;
    return signs;
}

void CastEndEvidence::sharing(const std::vector<StreamPlace>& places) {
    // Monitors are looked at afresh, so changes before this cast began are taken in without a
    // stamp.
    shared_ = places;
    seen_ = monitorsNow();
}

void CastEndEvidence::answered(const std::vector<StreamPlace>& shared) {
    // After this, recent().monitorAdded stays false until another monitor is added.
    monitorAddedUs_ = never;
    declineOutside(shared);
}

void CastEndEvidence::declinedOthers() {
    monitorAddedUs_ = never;
    declineOutside(shared_);
}

void CastEndEvidence::declineOutside(const std::vector<StreamPlace>& shared) {
    for (const SeenMonitor& monitor : monitorsNow()) {
        // A place without a size matches every monitor, so nothing is declined; otherwise the
        // monitor's rectangle must equal the place exactly.
        const bool isShared = std::any_of(shared.begin(), shared.end(), [&](const StreamPlace& place) {
            return place.width <= 0 || place.height <= 0 ||
                   (place.x == monitor.area.x && place.y == monitor.area.y &&
                    place.width == monitor.area.width && place.height == monitor.area.height);
        });
        // Nothing here removes an identity from declined_.
        if (!isShared)
            declined_.insert(monitor.identity);
    }
}

std::vector<CastEndEvidence::SeenMonitor> CastEndEvidence::monitorsNow() const {
    std::vector<SeenMonitor> monitors;
    const int count = gdk_display_get_n_monitors(display_);
    for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display_, i);
        GdkRectangle area{};
        gdk_monitor_get_geometry(monitor, &area);
        monitors.push_back({identityOf(monitor), {area.x, area.y, area.width, area.height}});
    }
    return monitors;
}

bool CastEndEvidence::touchesShared(const MonitorRect& area) const {
    // Overlap rather than equality; the strict comparisons mean monitors that only share an edge
    // do not touch, e.g. x 0 to 1920 and a place starting at 1920 gives 1920 < 1920, false.
    return std::any_of(shared_.begin(), shared_.end(), [&](const StreamPlace& place) {
        if (place.width <= 0 || place.height <= 0)
            return true;
        return area.x < place.x + place.width && place.x < area.x + area.width &&
               area.y < place.y + place.height && place.y < area.y + area.height;
    });
}

void CastEndEvidence::lookAtMonitors() {
    const std::vector<SeenMonitor> now = monitorsNow();
    // Only the rectangle is compared, so a monitor replaced by another of the same place and size
    // is no change.
    const auto listed = [](const std::vector<SeenMonitor>& in, const MonitorRect& area) {
        return std::any_of(in.begin(), in.end(), [&](const SeenMonitor& m) { return m.area == area; });
    };
    // A monitor's place that came or went: a monitor added, removed, moved or resized.
    bool touched = false;
    // Both directions: a move yields a vanished and an appeared rectangle, and either touching a
    // shared place is enough.
    for (const SeenMonitor& before : seen_)
        touched = touched || (!listed(now, before.area) && touchesShared(before.area));
    for (const SeenMonitor& after : now)
        touched = touched || (!listed(seen_, after.area) && touchesShared(after.area));
    // Updated even when nothing touched, so the next look compares with this one.
    seen_ = now;
    if (touched)
        monitorsChangedUs_ = g_get_monotonic_time();
}

void CastEndEvidence::onMonitorAdded(GdkDisplay*, GdkMonitor* monitor, gpointer data) {
    auto* self = static_cast<CastEndEvidence*>(data);
    // Looked at first, so an added monitor overlapping a shared place stamps monitorsChangedUs_
    // even when it was declined.
    self->lookAtMonitors();
    // One the user declined is left out of any cast, as it was before.
    if (self->declined_.count(identityOf(monitor)))
        return;
    self->monitorAddedUs_ = g_get_monotonic_time();
    if (self->monitorAdded_)
        self->monitorAdded_();
}

void CastEndEvidence::onMonitorsChanged(GdkScreen*, gpointer data) {
    static_cast<CastEndEvidence*>(data)->lookAtMonitors();
}

void CastEndEvidence::findCastBackends() {
    g_dbus_connection_call(
        bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames", nullptr,
        G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable_,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            GError* error = nullptr;
            // Any failure, the destructor's cancellation included, returns before self is touched,
            // since it may be gone.
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            if (!reply) {
                g_clear_error(&error);
                return;
            }
            auto* self = static_cast<CastEndEvidence*>(data);
            GVariantIter* names = nullptr;
            const gchar* name = nullptr;
            g_variant_get(reply, "(as)", &names);
            while (g_variant_iter_next(names, "&s", &name)) {
                // A plain prefix test, so it also passes a name that merely begins with the
                // namespace string.
                if (!g_str_has_prefix(name, backendNamespace))
                    continue;
                // NO_AUTO_START keeps absent backends from being launched; a backend whose Get
                // fails is never recorded.
                g_dbus_connection_call(
                    self->bus_, name, "/org/freedesktop/portal/desktop", "org.freedesktop.DBus.Properties",
                    "Get",
                    g_variant_new("(ss)", "org.freedesktop.impl.portal.ScreenCast", "AvailableCursorModes"),
                    G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, self->cancellable_,
                    onCastModes, new CastModesQuestion{self, name});
            }
            // The borrowed "&s" names die here; each question already holds its own copy.
            g_variant_iter_free(names);
            g_variant_unref(reply);
        },
        this);
}

void CastEndEvidence::onCastModes(GObject* source, GAsyncResult* result, gpointer data) {
    // Owning the question frees it on every return below.
    std::unique_ptr<CastModesQuestion> question(static_cast<CastModesQuestion*>(data));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (isCancelled(error) || !reply) {
        g_clear_error(&error);
        return;
    }
    // The reply's value is not read: any successful Get marks the backend as serving casts.
    question->evidence->castBackends_.insert(question->name);
    g_variant_unref(reply);
}

void CastEndEvidence::onNameOwnerChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                         const gchar*, GVariant* parameters, gpointer data) {
    auto* self = static_cast<CastEndEvidence*>(data);
    const gchar* name = nullptr;
    const gchar* oldOwner = nullptr;
    const gchar* newOwner = nullptr;
    g_variant_get(parameters, "(&s&s&s)", &name, &oldOwner, &newOwner);
    // A backend leaving: the name lost its owner. It counts when it served screen casts,
    // or when which ones do is not known.
    const bool served = self->castBackends_.empty() || self->castBackends_.count(name) > 0;
    // Only a lost owner counts: a name gaining its first owner has an empty old owner.
    if (oldOwner && *oldOwner && (!newOwner || !*newOwner) && served)
        self->backendGoneUs_ = g_get_monotonic_time();
}

} // namespace zorbinka::wayland
