#pragma once

// The program's top-level windows as the window manager sees them: found through the
// client list (_NET_CLIENT_LIST) by process and title, made active the way a pager or
// task bar asks for it, their keep-above state (_NET_WM_STATE_ABOVE) and class (WM_CLASS).

#include "linux-e2e/XConnection.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace zorbinka::linux_e2e {

// The managed window of process `pid` with this title that is mapped on screen; 0 when
// there is none.
XWindow shownClientWindow(pid_t pid, const std::string& title);

// Every managed window of process `pid` mapped on screen, each with the frame the window
// manager put around it: all that the user sees of the program.
std::vector<XWindow> shownWindowsAndFrames(pid_t pid);

// True while the window exists and the server shows it (it and every window it lies in
// are mapped).
bool viewable(XWindow window);

// The window the window manager has made active now.
XWindow activeWindow();

// Asks the window manager to make the window active and waits until it is.
bool activate(XWindow window);

// The window this one is transient for (its owner); 0 when none.
XWindow transientFor(XWindow window);

// True while the window manager keeps the window above others.
bool keptAbove(XWindow window);

// The window's WM_CLASS: the instance name and the class, as a desktop matches them
// with a menu entry's StartupWMClass; both empty when it has none.
struct WindowClass {
    std::string name;
    std::string className;
};
WindowClass windowClass(XWindow window);

} // namespace zorbinka::linux_e2e
