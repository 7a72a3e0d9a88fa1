#pragma once

// A desktop that grants a screen cast and then sends no picture, as a compositor whose
// capture fails does. It takes the bus name of the portal's GNOME backend (ending the
// real backend) and serves that backend's ScreenCast interface to the real portal in
// front of it: every cast is granted at once, without a dialog, and shares one monitor,
// a PipeWire video source of its own; the grant is remembered, so the portal gives the
// program a restore token. The source sends buffers that carry the pointer's
// place and no picture until told to send full frames. The name goes back with the
// object, and the real backend is started again.

#include "linux-e2e/ColorBoard.h"
#include "linux-e2e/Poll.h"
#include "support/BoardPatches.h"

#include <gio/gio.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zorbinka::linux_wayland {

using linux_e2e::Clock;

class SilentScreenCast {
public:
    // The shared monitor's size, placed at the desktop's origin, and the pointer's place
    // on it.
    SilentScreenCast(int width, int height, linux_e2e::Point pointer);
    ~SilentScreenCast();
    SilentScreenCast(const SilentScreenCast&) = delete;
    SilentScreenCast& operator=(const SilentScreenCast&) = delete;

    // True once the source is in PipeWire and this object serves the backend's name;
    // failure() tells why not.
    bool started() const { return started_; }
    const std::string& failure() const { return failure_; }

    // How many casts were granted, and when the last one was.
    int grants() const { return grants_; }
    std::optional<Clock::time_point> lastGrant() const;

    // The next `count` casts fail just as they would be granted, as a backend that crashes
    // right after the user's answer makes them fail.
    void failNextStarts(int count) { failingStarts_ = count; }
    // The next `count` casts are granted sharing no monitor, as a desktop whose capture
    // fails once the portal has started the session.
    void shareNothingNext(int count) { emptyGrants_ = count; }

    // From now on every buffer is a full frame of this colour.
    void sendFrames(board::Rgb colour);

    // Ends its casts as the desktop does: the shared monitor's node goes at once (a new
    // one serves the next cast), and the portal is told the old sessions closed
    // `closedAfter` later, or when closeEndedSessions() says so. As a backend that
    // restarts, the name also leaves the bus and is taken again. True once the new node
    // is up (and the name held again).
    enum class Ending { CastsOnly, BackendRestarts };
    bool endCasts(std::optional<std::chrono::milliseconds> closedAfter, Ending how);
    // Tells the portal that the sessions of the casts ended last closed, those it has not
    // closed itself meanwhile; how many were told.
    int closeEndedSessions();

    // Closes the sessions still open, gives the name back and starts the real backend.
    // True once the real backend owns the name again.
    bool handBack();

private:
    struct Source;

    bool takeName();
    // Gives the name up and takes it again, as a backend that restarts.
    bool restartName();
    // The node the next cast shares; nothing while there is none.
    std::optional<std::uint32_t> currentNode();
    // The backend name's owner; empty when none.
    std::string backendOwner() const;
    void runBus();
    static void onMethod(GDBusConnection*, const gchar* sender, const gchar* path, const gchar* interface,
                         const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                         gpointer self);
    static GVariant* onProperty(GDBusConnection*, const gchar* sender, const gchar* path,
                                const gchar* interface, const gchar* name, GError** error, gpointer self);
    void openSession(const std::string& path);
    // False when the session was closed already.
    bool closeSession(const std::string& path, bool tellThePortal);

    int width_, height_;
    linux_e2e::Point pointer_;
    std::unique_ptr<Source> source_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    GDBusConnection* connection_ = nullptr;
    GDBusNodeInfo* interfaces_ = nullptr;
    guint screenCastObject_ = 0;
    std::thread busThread_;
    bool started_ = false;
    bool handedBack_ = false;
    std::string failure_;
    std::atomic<int> grants_{0};
    std::atomic<int> failingStarts_{0};
    std::atomic<int> emptyGrants_{0};
    mutable std::mutex mutex_;
    std::optional<Clock::time_point> lastGrant_;
    std::optional<board::Rgb> colour_;
    // The sessions' objects by path.
    std::map<std::string, guint> sessions_;
    // The sessions of the casts ended last, whose end the portal has not been told.
    std::vector<std::string> ended_;
};

} // namespace zorbinka::linux_wayland
