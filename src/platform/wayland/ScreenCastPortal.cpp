#include "platform/wayland/ScreenCastPortal.h"

#include "platform/wayland/RestoreToken.h"

#include <libportal-gtk3/portal-gtk3.h>
#include <libportal/portal.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace zorbinka::wayland {

namespace {

// The cursor mode that sends the pointer's position with the frames.
constexpr guint32 cursorModeMetadata = XDP_CURSOR_MODE_METADATA;

// An answer that arrives once the session object is gone goes nowhere: each call carries
// the object only as long as the object says it is alive.
struct Pending {
    std::weak_ptr<ScreenCastPortal*> alive;
    ScreenCastPortal* target() const {
        auto self = alive.lock();
        return self ? *self : nullptr;
    }
};

std::string messageOf(GError* error) {
    return error && error->message ? error->message : "unknown error";
}

} // namespace

ScreenCastPortal::ScreenCastPortal(std::string tokenPath, Events events, bool useToken)
    : tokenPath_(std::move(tokenPath)), events_(std::move(events)), useToken_(useToken),
      cancellable_(g_cancellable_new()), alive_(std::make_shared<ScreenCastPortal*>(this)) {}

ScreenCastPortal::~ScreenCastPortal() {
    alive_.reset();
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
    if (closedSubscription_)
        g_dbus_connection_signal_unsubscribe(bus_, closedSubscription_);
    if (bus_)
        g_object_unref(bus_);
    if (session_) {
        g_signal_handlers_disconnect_by_data(session_, this);
        xdp_session_close(session_);
        g_object_unref(session_);
    }
    if (portal_)
        g_object_unref(portal_);
    if (parent_)
        g_object_unref(parent_);
}

void ScreenCastPortal::start(GtkWindow* parent) {
    if (started_)
        return;
    started_ = true;
    parent_ = parent ? GTK_WINDOW(g_object_ref(parent)) : nullptr;
    // The portal's own property says whether it can tell the pointer's position at all;
    // asking the portal for a session it cannot serve would fail only after the dialog.
    g_dbus_proxy_new_for_bus(G_BUS_TYPE_SESSION, G_DBUS_PROXY_FLAGS_DO_NOT_CONNECT_SIGNALS, nullptr,
                             "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                             "org.freedesktop.portal.ScreenCast", cancellable_, onProxyReady,
                             new Pending{alive_});
}

void ScreenCastPortal::onProxyReady(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    GError* error = nullptr;
    GDBusProxy* proxy = g_dbus_proxy_new_for_bus_finish(result, &error);
    ScreenCastPortal* self = pending->target();
    if (!self) {
        g_clear_error(&error);
        if (proxy)
            g_object_unref(proxy);
        return;
    }
    if (!proxy) {
        self->fail(ScreenCastFailure::NoPointerPosition, "no portal on the session bus: " + messageOf(error));
        g_clear_error(&error);
        return;
    }
    GVariant* modes = g_dbus_proxy_get_cached_property(proxy, "AvailableCursorModes");
    std::optional<guint32> available;
    if (modes && g_variant_is_of_type(modes, G_VARIANT_TYPE_UINT32))
        available = g_variant_get_uint32(modes);
    if (modes)
        g_variant_unref(modes);
    g_object_unref(proxy);
    if (!available) {
        self->fail(ScreenCastFailure::NoPointerPosition, "the desktop has no screen cast portal");
        return;
    }
    if (!(*available & cursorModeMetadata)) {
        self->fail(ScreenCastFailure::NoPointerPosition,
                   "the desktop's screen cast portal does not give the pointer's position");
        return;
    }
    self->portal_ = xdp_portal_new();
    self->listenForClosed();
    self->createSession();
}

void ScreenCastPortal::listenForClosed() {
    // A portal older than 1.18 sends a session's Closed to the whole bus, and libportal
    // subscribes to it without asking the bus for it: without a match rule of the
    // program's own, the desktop ending the session would never be heard. The rule is
    // this subscription's; libportal's own one hands the signal to its session.
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus_)
        return;
    closedSubscription_ = g_dbus_connection_signal_subscribe(
        bus_, "org.freedesktop.portal.Desktop", "org.freedesktop.portal.Session", "Closed", nullptr, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer) {},
        nullptr, nullptr);
}

void ScreenCastPortal::createSession() {
    const std::optional<std::string> token = useToken_ ? loadRestoreToken(tokenPath_) : std::nullopt;
    sentToken_ = token.has_value();
    xdp_portal_create_screencast_session(portal_, XDP_OUTPUT_MONITOR, XDP_SCREENCAST_FLAG_MULTIPLE,
                                         XDP_CURSOR_MODE_METADATA, XDP_PERSIST_MODE_PERSISTENT,
                                         token ? token->c_str() : nullptr, cancellable_, onSessionCreated,
                                         new Pending{alive_});
}

void ScreenCastPortal::onSessionCreated(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    GError* error = nullptr;
    XdpSession* session = xdp_portal_create_screencast_session_finish(XDP_PORTAL(source), result, &error);
    ScreenCastPortal* self = pending->target();
    if (!self) {
        g_clear_error(&error);
        if (session) {
            xdp_session_close(session);
            g_object_unref(session);
        }
        return;
    }
    if (!session) {
        // A portal backend that went away with an earlier client's dialog open answers
        // the next request with an error; it is restarted by then, so one retry serves.
        if (!self->retried_) {
            self->retried_ = true;
            g_clear_error(&error);
            self->createSession();
            return;
        }
        self->fail(ScreenCastFailure::Failed, "the screen cast session was not created: " + messageOf(error));
        g_clear_error(&error);
        return;
    }
    self->session_ = session;
    g_signal_connect(session, "closed", G_CALLBACK(onClosed), self);
    XdpParent* parent = self->parent_ ? xdp_parent_new_gtk(self->parent_) : nullptr;
    xdp_session_start(session, parent, self->cancellable_, onStarted, new Pending{self->alive_});
    if (parent)
        xdp_parent_free(parent);
}

void ScreenCastPortal::onStarted(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    GError* error = nullptr;
    const bool started = xdp_session_start_finish(XDP_SESSION(source), result, &error);
    ScreenCastPortal* self = pending->target();
    if (self && started)
        self->share();
    else if (self)
        self->startFailed(error);
    g_clear_error(&error);
}

void ScreenCastPortal::startFailed(GError* error) {
    const bool refused = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    // Some portal backends fail just after the user answered their dialog; asking once
    // more usually works, and needs no message.
    if (!refused && !startRetried_) {
        startRetried_ = true;
        std::fprintf(stderr, "zorbinka: the screen cast did not start (%s); asking once more\n",
                     messageOf(error).c_str());
        g_signal_handlers_disconnect_by_data(session_, this);
        xdp_session_close(session_);
        g_object_unref(session_);
        session_ = nullptr;
        createSession();
        return;
    }
    fail(refused ? ScreenCastFailure::Refused : ScreenCastFailure::Failed,
         refused ? "the user declined to share the screen"
                 : "the screen cast did not start: " + messageOf(error));
}

void ScreenCastPortal::share() {
    startSucceeded_ = true;
    // Each token serves one start: the one this start gave replaces the stored one.
    gchar* token = xdp_session_get_restore_token(session_);
    storeRestoreToken(tokenPath_, token ? token : "");
    g_free(token);

    std::vector<SharedMonitor> monitors = sharedMonitors();
    const int fd = monitors.empty() ? -1 : xdp_session_open_pipewire_remote(session_);
    if (fd < 0) {
        fail(ScreenCastFailure::Failed,
             monitors.empty() ? "the desktop shared no monitor" : "the PipeWire remote could not be opened");
        return;
    }
    sharing_ = true;
    if (events_.granted)
        events_.granted(fd, std::move(monitors));
}

std::vector<SharedMonitor> ScreenCastPortal::sharedMonitors() const {
    std::vector<SharedMonitor> monitors;
    GVariant* streams = xdp_session_get_streams(session_);
    if (!streams || !g_variant_is_of_type(streams, G_VARIANT_TYPE("a(ua{sv})")))
        return monitors;
    GVariantIter iter;
    g_variant_iter_init(&iter, streams);
    guint32 node = 0;
    GVariant* properties = nullptr;
    while (g_variant_iter_next(&iter, "(u@a{sv})", &node, &properties)) {
        SharedMonitor monitor;
        monitor.node = node;
        // A single monitor may come without a place: it is then the whole desktop.
        gint32 x = 0, y = 0, width = 0, height = 0;
        if (g_variant_lookup(properties, "position", "(ii)", &x, &y)) {
            monitor.place.x = x;
            monitor.place.y = y;
        }
        if (g_variant_lookup(properties, "size", "(ii)", &width, &height)) {
            monitor.place.width = width;
            monitor.place.height = height;
        }
        g_variant_unref(properties);
        monitors.push_back(monitor);
    }
    return monitors;
}

void ScreenCastPortal::onClosed(XdpSession*, gpointer data) {
    auto* self = static_cast<ScreenCastPortal*>(data);
    // A session closed before it started (the user cancelled the dialog) is told by the
    // start's own answer.
    if (self->sharing_)
        self->fail(ScreenCastFailure::Ended, "the desktop ended the screen cast");
}

void ScreenCastPortal::fail(ScreenCastFailure failure, const std::string& detail) {
    if (failed_)
        return;
    failed_ = true;
    if (events_.failed)
        events_.failed(failure, detail);
}

} // namespace zorbinka::wayland
