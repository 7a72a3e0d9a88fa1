#include "platform/x11/ScreenChangeEvents.h"

#include "platform/x11/XErrorTrap.h"

#include <gdk/gdkx.h>

#include <X11/extensions/XInput2.h>

#include <array>

namespace zorbinka::x11 {

std::unique_ptr<ScreenChangeEvents> ScreenChangeEvents::attach(GdkDisplay* display) {
    if (!GDK_IS_X11_DISPLAY(display))
        return nullptr;
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    int opcode = 0, firstEvent = 0, firstError = 0;
    if (!XQueryExtension(x, "XInputExtension", &opcode, &firstEvent, &firstError))
        return nullptr;
    // GDK announced its own XInput version already; asking for a higher one is allowed and
    // answers with what the server supports, a lower one would be an error.
    int major = 2, minor = 4;
    XErrorTrap trap(display);
    const Status queried = XIQueryVersion(x, &major, &minor);
    if (!trap.liftWithoutErrors() || queried != Success || major < 2 || (major == 2 && minor < 2))
        return nullptr;
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(x, &damageEvent, &damageError))
        return nullptr;
    return std::unique_ptr<ScreenChangeEvents>(new ScreenChangeEvents(display, opcode, damageEvent));
}

ScreenChangeEvents::ScreenChangeEvents(GdkDisplay* display, int inputOpcode, int damageEventBase)
    : gdkDisplay_(display), display_(GDK_DISPLAY_XDISPLAY(display)), inputOpcode_(inputOpcode),
      damageEventBase_(damageEventBase) {
    for (int number = 0; number < ScreenCount(display_); ++number)
        roots_.push_back(RootWindow(display_, number));
    XErrorTrap trap(gdkDisplay_);
    for (Window root : roots_)
        damages_.push_back(XDamageCreate(display_, root, XDamageReportNonEmpty));
    trap.liftWithoutErrors();
    gdk_window_add_filter(nullptr, filter, this);
}

ScreenChangeEvents::~ScreenChangeEvents() {
    gdk_window_remove_filter(nullptr, filter, this);
    XErrorTrap trap(gdkDisplay_);
    selectMotion(false);
    for (Damage damage : damages_)
        XDamageDestroy(display_, damage);
    trap.liftWithoutErrors();
}

void ScreenChangeEvents::watch(bool watched) {
    if (watched == watched_)
        return;
    watched_ = watched;
    XErrorTrap trap(gdkDisplay_);
    selectMotion(watched);
    if (watched) {
        // Damage from before the watch began is old news; what comes next is reported.
        for (Damage damage : damages_)
            XDamageSubtract(display_, damage, None, None);
        damaged_ = false;
    }
    trap.liftWithoutErrors();
}

void ScreenChangeEvents::selectMotion(bool selected) {
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
    if (selected)
        XISetMask(bits.data(), XI_RawMotion);
    XIEventMask mask{};
    // All devices: each move then comes twice, the moving device's raw event and its
    // master's. The masters alone would carry each move once.
    mask.deviceid = XIAllDevices;
    mask.mask_len = static_cast<int>(bits.size());
    mask.mask = bits.data();
    for (Window root : roots_)
        XISelectEvents(display_, root, &mask, 1);
    XFlush(display_);
}

void ScreenChangeEvents::rearm() {
    // Without a notice since the last re-arm the damage is empty, or its notice is on the
    // way and asks for another read. The objects are the program's own, so nothing can
    // fail: the trap is lifted without the round trip that checking would cost each read.
    // The requests go out ahead of the read's own on the same connection.
    if (!damaged_)
        return;
    damaged_ = false;
    XErrorTrap trap(gdkDisplay_);
    for (Damage damage : damages_)
        XDamageSubtract(display_, damage, None, None);
}

GdkFilterReturn ScreenChangeEvents::filter(GdkXEvent* xevent, GdkEvent*, gpointer data) {
    auto* self = static_cast<ScreenChangeEvents*>(data);
    const auto* event = static_cast<const XEvent*>(xevent);
    // GDK fetched a generic event's data before the filters run.
    const bool moved = event->type == GenericEvent && event->xcookie.extension == self->inputOpcode_ &&
                       event->xcookie.evtype == XI_RawMotion;
    const bool damaged = event->type == self->damageEventBase_ + XDamageNotify;
    if (damaged)
        self->damaged_ = true;
    if ((moved || damaged) && self->watched_ && self->changed_)
        self->changed_();
    // GDK finds nothing of its own in them and lets them go; it also frees the generic
    // event's data, which it fetched.
    return GDK_FILTER_CONTINUE;
}

} // namespace zorbinka::x11
