// The Linux program's entry: starts GTK on X11 (XWayland in a Wayland session), makes the
// GTK toolkit and the screen reading the session allows, and hands them to the program.

#include "app/Program.h"
#include "app/gtk/WaylandSession.h"
#include "platform/gtk/GtkToolkit.h"
#include "platform/gtk/LinuxApi.h"
#include "platform/wayland/PortalScreen.h"
#include "platform/wayland/RestoreToken.h"
#include "platform/x11/X11Screen.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

// The application id, set by cmake/LinuxInstall.cmake beside the desktop entry's name.
#ifndef ZORBINKA_APP_ID
#error "ZORBINKA_APP_ID is not defined (cmake/LinuxInstall.cmake sets it)"
#endif

namespace {

using namespace zorbinka;

// Set to anything, the X11 reading hears no damage: what reaches the screen is then read
// on moves and on the look every 2 s alone, as with content the server's damage misses.
constexpr const char* ignoreDamageVariable = "ZORBINKA_X11_IGNORE_DAMAGE";

// XWayland gives no pixels and no pointer over Wayland windows: a Wayland session is read
// through the desktop's screen cast portal, an X11 session through the X server.
std::unique_ptr<gtk::Screen> sessionScreen(gtk::GtkToolkit& toolkit) {
    GdkDisplay* display = gdk_display_get_default();
    if (app::isWaylandSession(app::sessionSignsOf(GDK_DISPLAY_XDISPLAY(display))))
        return std::make_unique<wayland::PortalScreen>(
            toolkit, wayland::restoreTokenPath(std::getenv("XDG_STATE_HOME"), g_get_home_dir()));
    // On X11 the standard view reads when the server says the pointer moved or the screen
    // changed under it, and sleeps otherwise; a server without the extensions for that is
    // read every 10 ms.
    auto screen = std::make_unique<x11::X11Screen>(display);
    const char* ignoreDamage = std::getenv(ignoreDamageVariable);
    const auto damage = ignoreDamage && *ignoreDamage ? x11::ScreenChangeEvents::DamageNotices::Ignored
                                                      : x11::ScreenChangeEvents::DamageNotices::Heard;
    if (!screen->listenForChanges(x11::ScreenChangeEvents::Warps::Recorded, damage))
        std::fputs("zorbinka: reading the screen every 10 ms (the X server lacks XInput 2.2 or DAMAGE)\n",
                   stderr);
    else if (screen->hearsWarps())
        std::fputs("zorbinka: reading the screen when the pointer moves or the screen changes "
                   "(XInput 2.2, DAMAGE and RECORD)\n",
                   stderr);
    else
        std::fputs("zorbinka: reading the screen when the pointer moves or the screen changes "
                   "(XInput 2.2 and DAMAGE, without RECORD: other programs' pointer warps are looked "
                   "for every 100 ms)\n",
                   stderr);
    return screen;
}

} // namespace

int main(int argc, char** argv) {
    // The windows' WM_CLASS then names the desktop entry (its StartupWMClass).
    g_set_prgname(ZORBINKA_APP_ID);
    // The windows need X11 for keep-above, their places and the fixed layout; in a Wayland
    // session they open through XWayland.
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(&argc, &argv)) {
        std::fputs("zorbinka: cannot open an X display (is DISPLAY set to a running X server?)\n", stderr);
        return 1;
    }
    gtk::GtkToolkit toolkit;
    const std::unique_ptr<gtk::Screen> screen = sessionScreen(toolkit);
    toolkit.readOnScreenChanges(*screen);
    gtk::LinuxApi api(toolkit, *screen);
    return runProgram(toolkit, api);
}
