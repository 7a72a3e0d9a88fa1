/*
 * A GDBus wrapper around a private session bus connection and a private GMainContext. Calls block
 * through call_sync and return an OwnedVariant, or null with the error's message; property,
 * hasOwner and ownerProcess are built on call. Signals subscribed with that context pushed reach
 * onSignal only while the context runs, which happens inside waitForSignal and dispatchPending.
 * They queue in signals_ until waitForSignal takes a match. The destructor unsubscribes and
 * closes, then drains the context before unreffing it.
 */
#include "linux-wayland/SessionBus.h"

#include <algorithm>
#include <cstring>

namespace zorbinka::linux_wayland {

namespace {

// Takes ownership of the error and frees it; a null error gives "unknown error".
std::string messageOf(GError* error) {
    std::string message = error ? error->message : "unknown error";
    if (error)
        g_error_free(error);
    return message;
}

} // namespace

SessionBus::SessionBus() : context_(g_main_context_new()) {
    // Signals are dispatched on the context that is the thread's default when they are
    // subscribed: the tests' own, run only while a test waits.
    g_main_context_push_thread_default(context_);
    // A connection of its own, not the process's shared one: its signals and its life
    // belong to this object alone.
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // With no session bus address, connection_ stays empty and every call reports "no session
    // bus".
    if (address) {
        // These flags make the new connection authenticate and register with the bus, which gives
        // it a unique name.
        connection_.reset(g_dbus_connection_new_for_address_sync(
            address,
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr));
        g_free(address);
    }
    // With exit_on_close off, the bus going away does not terminate the test process.
    if (connection_)
        g_dbus_connection_set_exit_on_close(connection_.get(), FALSE);
    g_main_context_pop_thread_default(context_);
}

SessionBus::~SessionBus() {
    for (guint id : subscriptions_)
        g_dbus_connection_signal_unsubscribe(connection_.get(), id);
    if (connection_)
        g_dbus_connection_close_sync(connection_.get(), nullptr, nullptr);
    connection_.reset();
    // Runs what is still queued on the private context after the connection is gone, before this
    // object drops its reference.
    dispatchPending();
    g_main_context_unref(context_);
}

std::string SessionBus::uniqueName() const {
    const char* name = connection_ ? g_dbus_connection_get_unique_name(connection_.get()) : nullptr;
    return name ? name : "";
}

OwnedVariant SessionBus::call(const char* destination, const char* path, const char* interface,
                              const char* method, GVariant* parameters, const char* replyType,
                              std::string* error, int timeoutMs) const {
    if (!connection_) {
        // Sinking and unreffing consumes a floating parameters value, as call_sync would on the
        // connected path.
        if (parameters)
            g_variant_unref(g_variant_ref_sink(parameters));
        if (error)
            *error = "no session bus";
        return nullptr;
    }
    GError* failure = nullptr;
    // NO_AUTO_START: a call to a name without an owner fails instead of making D-Bus start it. A
    // reply whose type differs from replyType is also an error.
    GVariant* reply =
        g_dbus_connection_call_sync(connection_.get(), destination, path, interface, method, parameters,
                                    replyType ? G_VARIANT_TYPE(replyType) : nullptr,
                                    G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, nullptr, &failure);
    if (!reply) {
        const std::string message = messageOf(failure);
        if (error)
            *error = message;
    }
    return OwnedVariant(reply);
}

OwnedVariant SessionBus::property(const char* destination, const char* path, const char* interface,
                                  const char* name) const {
    OwnedVariant reply = call(destination, path, "org.freedesktop.DBus.Properties", "Get",
                              g_variant_new("(ss)", interface, name), "(v)");
    if (!reply)
        return nullptr;
    GVariant* value = nullptr;
    // "(v)" unwraps Properties.Get's reply into a new reference, which OwnedVariant then owns.
    g_variant_get(reply.get(), "(v)", &value);
    return OwnedVariant(value);
}

bool SessionBus::hasOwner(const char* name) const {
    OwnedVariant reply = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                              "NameHasOwner", g_variant_new("(s)", name), "(b)");
    gboolean owned = FALSE;
    // A failed call leaves owned FALSE.
    if (reply)
        g_variant_get(reply.get(), "(b)", &owned);
    return owned;
}

pid_t SessionBus::ownerProcess(const char* name) const {
    OwnedVariant reply = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                              "GetConnectionUnixProcessID", g_variant_new("(s)", name), "(u)");
    guint32 pid = 0;
    // A failed call leaves pid 0, which endPortalBackend treats as no owner.
    if (reply)
        g_variant_get(reply.get(), "(u)", &pid);
    return static_cast<pid_t>(pid);
}

void SessionBus::subscribe(const char* sender, const char* interface, const char* member, const char* path) {
    if (!connection_)
        return;
    // Pushing the private context makes onSignal run only when that context is iterated. A null
    // field matches anything, and the ids are kept for the destructor.
    g_main_context_push_thread_default(context_);
    subscriptions_.push_back(g_dbus_connection_signal_subscribe(connection_.get(), sender, interface, member,
                                                                path, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                                &SessionBus::onSignal, this, nullptr));
    g_main_context_pop_thread_default(context_);
}

void SessionBus::onSignal(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* interface,
                          const gchar* member, GVariant* parameters, gpointer self) {
    // GDBus keeps its own reference to parameters, so one is added. A null sender becomes an empty
    // string.
    static_cast<SessionBus*>(self)->signals_.push_back(
        {sender ? sender : "", path, interface, member, OwnedVariant(g_variant_ref(parameters))});
}

std::optional<Signal> SessionBus::waitForSignal(const char* member, const char* path,
                                                Clock::duration timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Signals already collected are checked first, so one that arrived before the wait is not
        // lost. The earliest match wins, and a null path matches any path.
        auto found = std::find_if(signals_.begin(), signals_.end(), [&](const Signal& signal) {
            return signal.member == member && (!path || signal.path == path);
        });
        if (found != signals_.end()) {
            Signal signal = std::move(*found);
            signals_.erase(found);
            return signal;
        }
        // The deadline is checked after the search, so a zero timeout still returns a match
        // already collected.
        if (Clock::now() >= deadline)
            return std::nullopt;
        // Wakes at least every poll interval so the deadline is kept without a source.
        GSource* tick = g_timeout_source_new(
            std::chrono::duration_cast<std::chrono::milliseconds>(linux_e2e::pollInterval).count());
        g_source_set_callback(
            tick, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
        g_source_attach(tick, context_);
        // Blocks until some source dispatches, either a signal or the tick.
        g_main_context_iteration(context_, TRUE);
        // Destroying the tick removes it if it has not fired, so ticks do not pile up across
        // iterations.
        g_source_destroy(tick);
        g_source_unref(tick);
    }
}

void SessionBus::dispatchPending() {
    // Iterating without blocking returns true while something was dispatched, so the loop stops
    // once nothing is pending.
    while (g_main_context_iteration(context_, FALSE)) {
    }
}

} // namespace zorbinka::linux_wayland
