#pragma once

#include <X11/Xlib.h>

namespace zorbinka::app {

// What tells a Wayland session apart, any one of them enough: a Wayland display named,
// the login's session type, or an X server that is XWayland. A program started without
// WAYLAND_DISPLAY (through pkexec, or from a tmux or systemd user environment left over
// from an X11 login) still runs on XWayland, which gives neither pixels nor the pointer
// over native Wayland windows.
struct SessionSigns {
    const char* waylandDisplay = nullptr; // WAYLAND_DISPLAY
    const char* sessionType = nullptr;    // XDG_SESSION_TYPE
    bool xwayland = false;                // the X server is XWayland
};

bool isWaylandSession(const SessionSigns& signs);

// The signs of this process: its environment and the X server of `display` (none when null).
SessionSigns sessionSignsOf(Display* display);

} // namespace zorbinka::app
