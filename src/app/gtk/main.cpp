// The Linux program's entry: starts GTK on X11, makes the GTK toolkit and the X11 API
// and hands them to the program.

#include "app/Program.h"
#include "platform/gtk/GtkToolkit.h"
#include "platform/gtk/X11Api.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

// The application id, set by cmake/LinuxInstall.cmake beside the desktop entry's name.
#ifndef ZORBINKA_APP_ID
#error "ZORBINKA_APP_ID is not defined (cmake/LinuxInstall.cmake sets it)"
#endif

int main(int argc, char** argv) {
    using namespace zorbinka;
    // The windows' WM_CLASS then names the desktop entry (its StartupWMClass).
    g_set_prgname(ZORBINKA_APP_ID);
    // Only X11 lets a program read other programs' pixels.
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(&argc, &argv)) {
        std::fputs("zorbinka: cannot open an X display (is DISPLAY set to a running X server?)\n", stderr);
        return 1;
    }
    // Under a Wayland compositor XWayland's root window gives no pixels, and the
    // pointer's position stops where a Wayland window took it.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland)
        std::fputs("zorbinka: in a Wayland session the screen cannot be read through XWayland yet; an X11 "
                   "session reads it\n",
                   stderr);

    gtk::GtkToolkit toolkit;
    gtk::X11Api api(gdk_display_get_default(), &toolkit);
    return runProgram(toolkit, api);
}
