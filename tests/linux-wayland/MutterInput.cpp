#include "linux-wayland/MutterInput.h"

#include <X11/keysym.h>

namespace zorbinka::linux_wayland {

namespace {

constexpr const char* remoteDesktopName = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* remoteDesktopSession = "org.gnome.Mutter.RemoteDesktop.Session";
constexpr const char* screenCastName = "org.gnome.Mutter.ScreenCast";
// The left button as the kernel names it (BTN_LEFT).
constexpr int leftButton = 0x110;

std::string pathIn(const OwnedVariant& reply) {
    const char* path = nullptr;
    g_variant_get(reply.get(), "(&o)", &path);
    return path;
}

} // namespace

MutterInput::MutterInput(SessionBus& bus) : bus_(bus) {
    started_ = start();
}

MutterInput::~MutterInput() {
    if (!remoteDesktopPath_.empty())
        call("Stop", nullptr);
}

bool MutterInput::start() {
    monitors_ = mutterMonitors(bus_);
    if (monitors_.empty()) {
        failure_ = "mutter lists no monitors";
        return false;
    }
    std::string error;
    OwnedVariant reply = bus_.call(remoteDesktopName, "/org/gnome/Mutter/RemoteDesktop", remoteDesktopName,
                                   "CreateSession", nullptr, "(o)", &error);
    if (!reply) {
        failure_ = "no remote desktop session: " + error;
        return false;
    }
    remoteDesktopPath_ = pathIn(reply);
    OwnedVariant id =
        bus_.property(remoteDesktopName, remoteDesktopPath_.c_str(), remoteDesktopSession, "SessionId");
    if (!id) {
        failure_ = "the remote desktop session has no id";
        return false;
    }
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&properties, "{sv}", "remote-desktop-session-id",
                          g_variant_new_string(g_variant_get_string(id.get(), nullptr)));
    reply = bus_.call(screenCastName, "/org/gnome/Mutter/ScreenCast", screenCastName, "CreateSession",
                      g_variant_new("(a{sv})", &properties), "(o)", &error);
    if (!reply) {
        failure_ = "no screen cast session: " + error;
        return false;
    }
    screenCastPath_ = pathIn(reply);
    for (const Monitor& monitor : monitors_) {
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        reply = bus_.call(screenCastName, screenCastPath_.c_str(), "org.gnome.Mutter.ScreenCast.Session",
                          "RecordMonitor", g_variant_new("(sa{sv})", monitor.connector.c_str(), &options),
                          "(o)", &error);
        if (!reply) {
            failure_ = "mutter does not record " + monitor.connector + ": " + error;
            return false;
        }
        streams_.push_back(pathIn(reply));
    }
    // Input is refused until the session has started; the streams start with it.
    bus_.subscribe(screenCastName, "org.gnome.Mutter.ScreenCast.Stream", "PipeWireStreamAdded", nullptr);
    if (!call("Start", nullptr)) {
        failure_ = "the remote desktop session does not start";
        return false;
    }
    for (const std::string& stream : streams_)
        if (!bus_.waitForSignal("PipeWireStreamAdded", stream.c_str(), linux_e2e::defaultTimeout)) {
            failure_ = "the stream " + stream + " never started";
            return false;
        }
    // Mutter makes its virtual keyboard at the first key and gives windows the keyboard
    // focus only once a keyboard is there: a tap of Shift now, so the first key a test
    // presses goes to the window that has the focus.
    if (!key(XK_Shift_L)) {
        failure_ = "mutter takes no keys";
        return false;
    }
    return true;
}

bool MutterInput::call(const char* method, GVariant* parameters) {
    return bus_.call(remoteDesktopName, remoteDesktopPath_.c_str(), remoteDesktopSession, method,
                     parameters) != nullptr;
}

bool MutterInput::moveTo(Point point) {
    for (std::size_t i = 0; i < monitors_.size(); ++i) {
        const Rect& area = monitors_[i].area;
        if (!area.contains(point))
            continue;
        // Mutter takes the position within the stream that records the monitor.
        return call(
            "NotifyPointerMotionAbsolute",
            g_variant_new("(sdd)", streams_[i].c_str(), double(point.x - area.x), double(point.y - area.y)));
    }
    return false;
}

bool MutterInput::click() {
    return call("NotifyPointerButton", g_variant_new("(ib)", leftButton, TRUE)) &&
           call("NotifyPointerButton", g_variant_new("(ib)", leftButton, FALSE));
}

bool MutterInput::key(unsigned keysym, const std::vector<unsigned>& modifiers) {
    bool sent = true;
    for (unsigned modifier : modifiers)
        sent = call("NotifyKeyboardKeysym", g_variant_new("(ub)", modifier, TRUE)) && sent;
    sent = call("NotifyKeyboardKeysym", g_variant_new("(ub)", keysym, TRUE)) && sent;
    sent = call("NotifyKeyboardKeysym", g_variant_new("(ub)", keysym, FALSE)) && sent;
    // Released in the reverse order, and always, so no modifier stays held for the next test.
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
        sent = call("NotifyKeyboardKeysym", g_variant_new("(ub)", *modifier, FALSE)) && sent;
    return sent;
}

} // namespace zorbinka::linux_wayland
