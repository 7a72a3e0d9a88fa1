#include "app/gtk/WaylandSession.h"

#include <X11/extensions/XInput.h>

#include <cstdlib>
#include <cstring>

namespace zorbinka::app {

namespace {

// XWayland says so with its XWAYLAND extension from version 23.1 on; before that, its
// input devices give it away: it makes them itself, named "xwayland-pointer:13",
// "xwayland-keyboard:13" and so on.
bool serverIsXWayland(Display* display) {
    int opcode = 0, firstEvent = 0, firstError = 0;
    if (XQueryExtension(display, "XWAYLAND", &opcode, &firstEvent, &firstError))
        return true;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &firstEvent, &firstError))
        return false;
    int count = 0;
    XDeviceInfo* devices = XListInputDevices(display, &count);
    bool xwayland = false;
    for (int i = 0; i < count && !xwayland; ++i)
        xwayland = devices[i].name && std::strncmp(devices[i].name, "xwayland-", 9) == 0;
    if (devices)
        XFreeDeviceList(devices);
    return xwayland;
}

} // namespace

bool isWaylandSession(const SessionSigns& signs) {
    return (signs.waylandDisplay && *signs.waylandDisplay) ||
           (signs.sessionType && std::strcmp(signs.sessionType, "wayland") == 0) || signs.xwayland;
}

SessionSigns sessionSignsOf(Display* display) {
    SessionSigns signs{std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"), false};
    // Asked of the server only when the environment leaves it open.
    if (display && !isWaylandSession(signs))
        signs.xwayland = serverIsXWayland(display);
    return signs;
}

} // namespace zorbinka::app
