#pragma once

// The ScreenCast dialog of xdg-desktop-portal-gnome as a user meets it, read and worked
// through AT-SPI: a GTK 4 window of the backend's process with the list of monitors (it
// has the Selection interface), a "Remember this selection" check box left as it comes
// (on), and the Share and Cancel buttons (each with the action "click").

#include "linux-e2e/Accessible.h"
#include "linux-wayland/SessionBus.h"

#include <string>

namespace zorbinka::linux_wayland {

using linux_e2e::Accessible;

class PortalDialog {
public:
    explicit PortalDialog(const SessionBus& bus) : bus_(bus) {}

    bool isOpen() const;
    // True once the dialog is open and shows its monitors.
    bool waitFor(Clock::duration timeout) const;

    // How many monitors the dialog lists.
    int monitorCount() const;
    // Selects every monitor, or only the one at this place in the list.
    bool selectAllMonitors() const;
    bool selectMonitor(int index) const;
    int selectedCount() const;
    // The state of the "remember" check box; false when there is none.
    bool remembers() const;

    bool share() const { return press("Share"); }
    bool cancel() const { return press("Cancel"); }

    // The backend's widget tree as text, for a failure's message.
    std::string describe() const;

private:
    Accessible window() const;
    Accessible monitorList() const;
    bool press(const std::string& button) const;

    const SessionBus& bus_;
};

} // namespace zorbinka::linux_wayland
