// A bare screen cast client: the same portal session and PipeWire streams the program
// uses in a Wayland session, and a 10 ms GLib timer that reads the pointer and the pixel
// under it, with no window. What the streams cost without the program's views.
//
// zorbinka_linux_baseline_portal [MAX_FPS]: the restore token lives where
// $XDG_STATE_HOME says, as the program's does. Prints "granted" once the streams run,
// then "#RRGGBB" on stdout whenever the pixel under the pointer changes.
// zorbinka_linux_baseline_portal --tick-only: the same 10 ms timer with no portal and no
// streams, which reads nothing: what any program that samples on a timer costs.
// zorbinka_linux_baseline_portal --fields [MAX_FPS]: the streams' reading shown the plain
// way as well, in the bare GTK picker's window (a swatch and nine fields, on XWayland),
// updated whenever the colour changes: what showing a reading costs the compositor.

#include "platform/wayland/PipeWireConnection.h"
#include "platform/wayland/RestoreToken.h"
#include "platform/wayland/ScreenCastPortal.h"

#include "BareGtk.h"

#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace zorbinka;
using namespace zorbinka::wayland;

namespace {

int tickOnly() {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_timeout_add_full(
        G_PRIORITY_DEFAULT_IDLE, 10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr,
        nullptr);
    std::puts("ticking");
    std::fflush(stdout);
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    return 0;
}

struct Picker {
    bench::bare::Swatch swatch;
    GtkWidget* fields[bench::bare::fieldCount] = {};

    void create() {
        using namespace bench::bare;
        letFieldsTakeLayoutSizes();
        GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_title(GTK_WINDOW(window), "Baseline portal fields");
        // Where the program's window opens, over a patch the benchmark leaves alone.
        gtk_window_move(GTK_WINDOW(window), 50, 50);
        GtkWidget* fixed = gtk_fixed_new();
        gtk_widget_set_size_request(fixed, pixels(contentSize.width), pixels(contentSize.height));
        gtk_container_add(GTK_CONTAINER(window), fixed);
        swatch.create(GTK_FIXED(fixed));
        for (int i = 0; i < fieldCount; ++i)
            fields[i] = makeField(GTK_FIXED(fixed), fieldPlaces[i]);
        gtk_widget_show_all(window);
    }

    void show(ColorValue color) {
        const bench::bare::Rgb pixel{color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF};
        swatch.show(pixel);
        const bench::bare::NineTexts texts(pixel);
        for (int i = 0; i < bench::bare::fieldCount; ++i)
            gtk_entry_set_text(GTK_ENTRY(fields[i]), texts.text[i]);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--tick-only") == 0)
        return tickOnly();
    std::unique_ptr<Picker> picker;
    if (argc > 1 && std::strcmp(argv[1], "--fields") == 0) {
        --argc;
        ++argv;
        gdk_set_allowed_backends("x11");
        gtk_init(nullptr, nullptr);
        picker = std::make_unique<Picker>();
        picker->create();
    }
    const int maxFps = argc > 1 ? std::atoi(argv[1]) : PipeWireConnection::defaultMaxFramesPerSecond;
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    std::unique_ptr<PipeWireConnection> screens;
    int exitCode = 0;
    ScreenCastPortal portal(
        restoreTokenPath(std::getenv("XDG_STATE_HOME"), g_get_home_dir()),
        ScreenCastPortal::Events{
            [&](int fd, std::vector<SharedMonitor> monitors) {
                screens = std::make_unique<PipeWireConnection>(
                    fd, monitors, PipeWireConnection::Events{[&](StreamsEnd) { g_main_loop_quit(loop); }, {}},
                    maxFps);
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
        std::unique_ptr<PipeWireConnection>* screens;
        Picker* picker;
        ColorValue last = invalidColor;
    } tick{&screens, picker.get()};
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
                if (tick->picker)
                    tick->picker->show(color);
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
