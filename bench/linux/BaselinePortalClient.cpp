// A bare screen cast client: the same portal session and PipeWire streams the program
// uses in a Wayland session, and a 10 ms GLib timer that reads the pointer and the pixel
// under it, with no window. What the streams cost without the program's views.
//
// zorbinka_linux_baseline_portal [MAX_FPS]: the restore token lives where
// $XDG_STATE_HOME says, as the program's does. Prints "granted" once the streams run,
// then "#RRGGBB" on stdout whenever the pixel under the pointer changes.
// zorbinka_linux_baseline_portal --tick-only: the same 10 ms timer with no portal and no
// streams, which reads nothing: what any program that samples on a timer costs.

#include "platform/gtk/PipeWireScreens.h"
#include "platform/gtk/RestoreToken.h"
#include "platform/gtk/ScreenCastPortal.h"

#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace zorbinka;
using namespace zorbinka::gtk;

namespace {

int tickOnly() {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_timeout_add_full(
        G_PRIORITY_DEFAULT_IDLE, 10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
    std::puts("ticking");
    std::fflush(stdout);
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--tick-only") == 0)
        return tickOnly();
    const int maxFps = argc > 1 ? std::atoi(argv[1]) : PipeWireScreens::defaultMaxFramesPerSecond;
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    std::unique_ptr<PipeWireScreens> screens;
    int exitCode = 0;
    ScreenCastPortal portal(
        restoreTokenPath(std::getenv("XDG_STATE_HOME"), g_get_home_dir()),
        ScreenCastPortal::Events{
            [&](int fd, std::vector<SharedMonitor> monitors) {
                screens = std::make_unique<PipeWireScreens>(fd, monitors, [&] { g_main_loop_quit(loop); }, maxFps);
                std::puts("granted");
                std::fflush(stdout);
            },
            [&](ScreenCastFailure, const std::string& detail) {
                std::fprintf(stderr, "baseline portal client: %s\n", detail.c_str());
                exitCode = 1;
                g_main_loop_quit(loop);
            }});
    portal.start(nullptr);

    struct Tick {
        std::unique_ptr<PipeWireScreens>* screens;
        ColorValue last = invalidColor;
    } tick{&screens};
    g_timeout_add_full(
        G_PRIORITY_DEFAULT_IDLE, 10,
        [](gpointer data) -> gboolean {
            auto* tick = static_cast<Tick*>(data);
            if (!*tick->screens)
                return G_SOURCE_CONTINUE;
            const ScreenCastFrames& frames = (*tick->screens)->frames();
            const std::optional<CursorPos> pointer = frames.pointer();
            if (!pointer)
                return G_SOURCE_CONTINUE;
            const ColorValue color = frames.pixelAt(pointer->x, pointer->y);
            if (color != invalidColor && color != tick->last) {
                tick->last = color;
                std::printf("#%02X%02X%02X\n", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
                std::fflush(stdout);
            }
            return G_SOURCE_CONTINUE;
        },
        &tick, nullptr);
    g_main_loop_run(loop);
    screens.reset();
    g_main_loop_unref(loop);
    return exitCode;
}
