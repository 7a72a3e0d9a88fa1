#pragma once

#include "platform/wayland/PipeWireConnection.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _XdpPortal XdpPortal;
typedef struct _XdpSession XdpSession;

namespace zorbinka::wayland {

// Why the screen cast gives no reading.
enum class ScreenCastFailure {
    // The user declined to share the screen.
    Refused,
    // The desktop has no screen cast portal, or one that cannot tell the pointer's
    // position (no "metadata" cursor mode).
    NoPointerPosition,
    // The sharing ended after it began (stopped from the desktop, or the stream died).
    Ended,
    // The portal failed in another way.
    Failed,
};

// A screen cast session of the desktop's portal: all monitors, the pointer as metadata,
// remembered until the user revokes it. The first start asks the user (the desktop's
// own dialog over `parent`); later starts present the stored restore token and ask
// nothing. Everything runs asynchronously on the main loop.
class ScreenCastPortal {
public:
    struct Events {
        // The portal opened the PipeWire remote (the fd is the receiver's) and shared these
        // monitors.
        std::function<void(int remoteFd, std::vector<SharedMonitor> monitors)> granted;
        // Called at most once; nothing follows it.
        std::function<void(ScreenCastFailure failure, const std::string& detail)> failed;
    };

    // Without `useToken` the user is asked even where a stored choice would spare it (to
    // share a monitor added since); the new choice is stored all the same.
    ScreenCastPortal(std::string tokenPath, Events events, bool useToken = true);
    ~ScreenCastPortal();
    ScreenCastPortal(const ScreenCastPortal&) = delete;
    ScreenCastPortal& operator=(const ScreenCastPortal&) = delete;

    // `parent`, when given, is realized; the dialog the desktop may show is its child.
    void start(GtkWindow* parent);
    // True when the session was asked for with a stored choice.
    bool sentToken() const { return sentToken_; }
    // True once the portal started the session: what fails after is not the choice.
    bool startSucceeded() const { return startSucceeded_; }

private:
    static void onProxyReady(GObject* source, GAsyncResult* result, gpointer data);
    static void onSessionCreated(GObject* source, GAsyncResult* result, gpointer data);
    static void onStarted(GObject* source, GAsyncResult* result, gpointer data);
    static void onClosed(XdpSession* session, gpointer data);

    void listenForClosed();
    void createSession();
    // The session started: the token is kept and the monitors' remote opened.
    void share();
    void startFailed(GError* error);
    void fail(ScreenCastFailure failure, const std::string& detail);
    std::vector<SharedMonitor> sharedMonitors() const;

    std::string tokenPath_;
    Events events_;
    bool useToken_;
    bool sentToken_ = false;
    bool startSucceeded_ = false;
    bool startRetried_ = false;
    GCancellable* cancellable_;
    GtkWindow* parent_ = nullptr;
    XdpPortal* portal_ = nullptr;
    XdpSession* session_ = nullptr;
    GDBusConnection* bus_ = nullptr;
    guint closedSubscription_ = 0;
    bool retried_ = false;
    bool failed_ = false;
    bool started_ = false;
    bool sharing_ = false;
    // Pending answers hold this weakly; it goes first when the object goes.
    std::shared_ptr<ScreenCastPortal*> alive_;
};

} // namespace zorbinka::wayland
