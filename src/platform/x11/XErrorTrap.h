#pragma once

#include <gdk/gdkx.h>

namespace zorbinka::x11 {

// Catches the X errors of the requests made while it is set, through GDK's own error
// traps: errors of GDK's requests that arrive meanwhile still take GDK's course, and the
// process's Xlib error handler, which GDK owns, is never swapped.
class XErrorTrap {
public:
    explicit XErrorTrap(GdkDisplay* display) : display_(display) { gdk_x11_display_error_trap_push(display); }
    ~XErrorTrap() {
        if (display_)
            gdk_x11_display_error_trap_pop_ignored(display_);
    }
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Lifts the trap; true when none of its requests failed. No round trip when the last
    // request was one.
    bool liftWithoutErrors() {
        GdkDisplay* display = display_;
        display_ = nullptr;
        return gdk_x11_display_error_trap_pop(display) == 0;
    }

private:
    GdkDisplay* display_;
};

} // namespace zorbinka::x11
