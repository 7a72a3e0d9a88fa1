/*
 * Watches CLIPBOARD owner changes through XFixes on a connection of its own and counts them
 * lazily: count() drains whatever events have arrived and adds the owner-set notifications to a
 * running total.
 */
#include "linux-e2e/ClipboardOwnerChanges.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace zorbinka::linux_e2e {

ClipboardOwnerChanges::ClipboardOwnerChanges() : display_(openDisplay()) {
    Display* display = display_.get();
    int errorBase = 0;
    if (!display || !XFixesQueryExtension(display, &eventBase_, &errorBase))
        return;
    XFixesSelectSelectionInput(display, DefaultRootWindow(display), XInternAtom(display, "CLIPBOARD", False),
                               XFixesSetSelectionOwnerNotifyMask);
    // The round trip puts the selection watch in force before the constructor returns, so every
    // change from then on is counted.
    XSync(display, False);
    watching_ = true;
}

int ClipboardOwnerChanges::count() {
    Display* display = display_.get();
    if (!watching_)
        return 0;
    // The round trip brings every event the server sent before it answered.
    XSync(display, False);
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        // XFixes event types are offsets from eventBase_, which the extension query filled in.
        if (event.type == eventBase_ + XFixesSelectionNotify &&
            reinterpret_cast<XFixesSelectionNotifyEvent*>(&event)->subtype == XFixesSetSelectionOwnerNotify)
            ++count_;
    }
    return count_;
}

} // namespace zorbinka::linux_e2e
