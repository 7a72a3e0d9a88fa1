/*
 * Reads what the window manager publishes about the program's windows, using EWMH properties on
 * the root and client windows through the tests' shared display connection. Windows are found by
 * walking the root's _NET_CLIENT_LIST and keeping those whose _NET_WM_PID matches the process.
 * Frames are found by climbing the window tree. Activation sends a _NET_ACTIVE_WINDOW request to
 * the root and polls the root's property until it names the window. Every 32-bit property read
 * goes through one helper, which yields an empty vector when the read fails or the format differs,
 * so a missing property reads as "none".
 */
#include "linux-e2e/Desktop.h"

#include "linux-e2e/Poll.h"
#include "linux-e2e/XConnection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace zorbinka::linux_e2e {

namespace {

// Passing False for only_if_exists makes the server create the atom if no client has named it yet.
Atom atom(const char* name) {
    return XInternAtom(testDisplay(), name, False);
}

// The items of a property of `type` in 32-bit format (windows, atoms, cardinals).
std::vector<unsigned long> longProperty(Window window, const char* name, Atom type) {
    std::vector<unsigned long> values;
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Reads at most 4096 items from offset 0; any items past that are left in `remaining` and
    // ignored.
    if (XGetWindowProperty(testDisplay(), window, atom(name), 0, 4096, False, type, &actualType, &format,
                           &items, &remaining, &data) == Success &&
        data) {
        if (format == 32) {
            // Xlib returns format-32 items as C longs, so the buffer is read as unsigned long even
            // where long is 64 bits.
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            values.assign(longs, longs + items);
        }
        XFree(data);
    }
    return values;
}

std::string titleOf(Window window) {
    std::string title;
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(testDisplay(), window, atom("_NET_WM_NAME"), 0, 1024, False, atom("UTF8_STRING"),
                           &actualType, &format, &items, &remaining, &data) == Success &&
        data) {
        // For UTF8_STRING (format 8), `items` counts bytes, so the title is taken by length and
        // not up to a terminating nul.
        title.assign(reinterpret_cast<const char*>(data), items);
        XFree(data);
    }
    return title;
}

} // namespace

bool viewable(XWindow window) {
    XWindowAttributes attributes{};
    // XGetWindowAttributes returns 0 for a window that no longer exists, so a destroyed window
    // reads as not viewable.
    return XGetWindowAttributes(testDisplay(), window, &attributes) && attributes.map_state == IsViewable;
}

XWindow shownClientWindow(pid_t pid, const std::string& title) {
    const Window root = DefaultRootWindow(testDisplay());
    for (const unsigned long window : longProperty(root, "_NET_CLIENT_LIST", XA_WINDOW)) {
        const auto owner = longProperty(window, "_NET_WM_PID", XA_CARDINAL);
        // Windows without _NET_WM_PID never match; the first match in client-list order wins.
        if (!owner.empty() && static_cast<pid_t>(owner.front()) == pid && titleOf(window) == title &&
            viewable(window))
            return window;
    }
    return 0;
}

std::vector<XWindow> shownWindowsAndFrames(pid_t pid) {
    Display* display = testDisplay();
    const Window root = DefaultRootWindow(display);
    std::vector<XWindow> windows;
    for (const unsigned long window : longProperty(root, "_NET_CLIENT_LIST", XA_WINDOW)) {
        const auto owner = longProperty(window, "_NET_WM_PID", XA_CARDINAL);
        if (owner.empty() || static_cast<pid_t>(owner.front()) != pid || !viewable(window))
            continue;
        windows.push_back(window);
        // The frame is the window's ancestor just below the root.
        Window current = window, parent = 0, rootReturn = 0;
        Window* children = nullptr;
        unsigned count = 0;
        // Climbs one parent per step and frees each child list, since only the parent is needed.
        // With client → frame → root, the loop stops with current as the frame.
        while (XQueryTree(display, current, &rootReturn, &parent, &children, &count)) {
            if (children)
                XFree(children);
            if (parent == root || parent == 0)
                break;
            current = parent;
        }
        // A window the manager did not reparent is its own top level, so it is not added twice.
        if (current != window)
            windows.push_back(current);
    }
    return windows;
}

XWindow activeWindow() {
    const auto active = longProperty(DefaultRootWindow(testDisplay()), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return active.empty() ? 0 : active.front();
}

bool activate(XWindow window) {
    if (!window)
        return false;
    if (activeWindow() == window)
        return true;
    Display* display = testDisplay();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // asked by a pager: the user's own choice
    event.xclient.data.l[1] = CurrentTime;
    // The request goes to the root with both substructure masks, where the window manager listens
    // for such client messages.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    // XSync sends the request before polling starts; the call gives false if the window is not
    // active within 3 s.
    XSync(display, False);
    return pollUntil([&] { return activeWindow() == window; }, 3s);
}

XWindow transientFor(XWindow window) {
    Window owner = 0;
    // A null window short-circuits; a window without the hint also yields 0.
    return window && XGetTransientForHint(testDisplay(), window, &owner) ? owner : 0;
}

bool keptAbove(XWindow window) {
    const Atom above = atom("_NET_WM_STATE_ABOVE");
    for (const unsigned long state : longProperty(window, "_NET_WM_STATE", XA_ATOM))
        if (state == above)
            return true;
    return false;
}

WindowClass windowClass(XWindow window) {
    WindowClass result;
    XClassHint hint{};
    if (window && XGetClassHint(testDisplay(), window, &hint)) {
        // A null name or class becomes an empty string, so a window with a partial hint still
        // gives a usable result.
        result.name = hint.res_name ? hint.res_name : "";
        result.className = hint.res_class ? hint.res_class : "";
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return result;
}

} // namespace zorbinka::linux_e2e
