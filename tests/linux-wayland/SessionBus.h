#pragma once

// The session bus as the Wayland tests talk to it: calls made with GDBus that wait for
// their reply, and signals collected on a main context of the tests' own, which a wait
// runs until a condition holds or its deadline passes.

#include "linux-e2e/Poll.h"

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorbinka::linux_wayland {

using linux_e2e::Clock;

struct VariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using OwnedVariant = std::unique_ptr<GVariant, VariantUnref>;

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// One signal as it arrived.
struct Signal {
    std::string sender, path, interface, member;
    OwnedVariant parameters;
};

class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool connected() const { return connection_ != nullptr; }
    GDBusConnection* connection() const { return connection_.get(); }
    // This connection's unique name, such as ":1.42".
    std::string uniqueName() const;

    // Calls a method and waits for its reply; on an error, nothing, with the error's
    // message in `error` when given.
    OwnedVariant call(const char* destination, const char* path, const char* interface, const char* method,
                      GVariant* parameters, const char* replyType = nullptr, std::string* error = nullptr,
                      int timeoutMs = 25000) const;
    // A property's value; nothing when it cannot be read.
    OwnedVariant property(const char* destination, const char* path, const char* interface,
                          const char* name) const;
    bool hasOwner(const char* name) const;
    // The process that owns a name on the bus; 0 when none.
    pid_t ownerProcess(const char* name) const;

    // Starts collecting the signals that match (any field may be null); collected signals
    // stay until taken by waitForSignal.
    void subscribe(const char* sender, const char* interface, const char* member, const char* path);
    // Runs the tests' main context until a collected signal with this member (and path,
    // when given) arrives; takes it out of the collection.
    std::optional<Signal> waitForSignal(const char* member, const char* path, Clock::duration timeout);
    // Runs the main context for pending work without waiting.
    void dispatchPending();

private:
    static void onSignal(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* interface,
                         const gchar* member, GVariant* parameters, gpointer self);

    GMainContext* context_ = nullptr;
    std::unique_ptr<GDBusConnection, ObjectUnref> connection_;
    std::vector<guint> subscriptions_;
    std::vector<Signal> signals_;
};

} // namespace zorbinka::linux_wayland
