#include "app/gtk/WaylandSession.h"

#include <cstdlib>
#include <cstring>

namespace zorbinka::app {

bool isWaylandSession(const SessionSigns& signs) {
    return (signs.waylandDisplay && *signs.waylandDisplay) ||
           (signs.sessionType && std::strcmp(signs.sessionType, "wayland") == 0) || signs.xwayland;
}

SessionSigns sessionSignsOf(Display* display) {
    SessionSigns signs{std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"), false};
    int opcode = 0, firstEvent = 0, firstError = 0;
    // Asked of the server only when the environment leaves it open: one round trip.
    if (display && !isWaylandSession(signs))
        signs.xwayland = XQueryExtension(display, "XWAYLAND", &opcode, &firstEvent, &firstError);
    return signs;
}

} // namespace zorbinka::app
