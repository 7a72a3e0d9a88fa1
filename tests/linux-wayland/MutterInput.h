#pragma once

// Real input through the compositor, as a remote desktop client gives it: a
// org.gnome.Mutter.RemoteDesktop session with a org.gnome.Mutter.ScreenCast session
// linked to it that records every monitor, since mutter places an absolute pointer
// move within one recorded stream. The input goes through mutter's own seat, so a
// Wayland client and an XWayland client see it as they see a user's.

#include "linux-wayland/Monitors.h"
#include "linux-wayland/SessionBus.h"

#include <string>
#include <vector>

namespace zorbinka::linux_wayland {

class MutterInput {
public:
    // Starts the sessions; check started() before use.
    explicit MutterInput(SessionBus& bus);
    ~MutterInput();
    MutterInput(const MutterInput&) = delete;
    MutterInput& operator=(const MutterInput&) = delete;

    bool started() const { return started_; }
    // Why the start failed; empty when it did not.
    const std::string& failure() const { return failure_; }
    const std::vector<Monitor>& monitors() const { return monitors_; }

    // Moves the pointer to a point in the desktop's global logical coordinates, on any
    // monitor; false when no monitor holds the point or mutter refuses.
    bool moveTo(Point point);
    bool click();
    // Presses and releases one key given by its keysym (XK_F5, XK_c...), with the
    // modifiers' keysyms held around it (XK_Control_L for Ctrl+C).
    bool key(unsigned keysym, const std::vector<unsigned>& modifiers = {});

private:
    bool start();
    bool call(const char* method, GVariant* parameters);

    SessionBus& bus_;
    std::string remoteDesktopPath_;
    std::string screenCastPath_;
    std::vector<Monitor> monitors_;
    std::vector<std::string> streams_;
    bool started_ = false;
    std::string failure_;
};

} // namespace zorbinka::linux_wayland
