// The colour board of the Wayland tests: a native Wayland client (run with
// GDK_BACKEND=wayland) that fills one monitor, named by its index, with solid patches of
// known colours. It talks to the tests in lines:
//   stdin:  "patch N RRGGBB" repaints patch N, "all RRGGBB" repaints every patch;
//   stdout: "ready X Y W H" once it fills its monitor (the monitor's logical area) and
//           that frame is on the screen; "shown N" once the Nth change is on the
//           screen; "pointer X Y" where it sees the pointer and "button N X Y" for a
//           pressed button, in global logical coordinates; "key NAME" for a pressed
//           key, with "ctrl+" before it while Control is held; "focus in" and "focus out"
//           as the keyboard focus comes and goes.
// A change counts as shown when the compositor has taken the frame that paints it: the
// next frame clock tick, which waits for the compositor's frame callback.

#include "board/BoardLayout.h"

#include <gtk/gtk.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace zorbinka::board;

struct Board {
    GtkWidget* window = nullptr;
    GdkRectangle monitor{};
    Rgb colours[patchCount]{};
    bool ready = false;
    // Changes asked for, painted, and reported as shown.
    int changesAsked = 0;
    int changesPainted = 0;
    int changesShown = 0;
    bool waitingForCompositor = false;
};

void say(const char* format, auto... values) {
    std::printf(format, values...);
    std::putchar('\n');
    std::fflush(stdout);
}

bool fillsMonitor(const Board& board) {
    return gtk_widget_get_allocated_width(board.window) == board.monitor.width &&
           gtk_widget_get_allocated_height(board.window) == board.monitor.height;
}

gboolean onDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
    auto* board = static_cast<Board*>(data);
    const int width = gtk_widget_get_allocated_width(widget),
              height = gtk_widget_get_allocated_height(widget);
    for (int patch = 0; patch < patchCount; ++patch) {
        const PatchArea area = patchArea(Patch(patch), width, height);
        const Rgb& c = board->colours[patch];
        cairo_set_source_rgb(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
        cairo_rectangle(cr, area.x, area.y, area.width, area.height);
        cairo_fill(cr);
    }
    board->changesPainted = board->changesAsked;
    // The next tick of the frame clock comes once the compositor has this frame.
    if (fillsMonitor(*board) && (!board->ready || board->changesShown < board->changesPainted)) {
        board->waitingForCompositor = true;
        gdk_frame_clock_request_phase(gtk_widget_get_frame_clock(widget), GDK_FRAME_CLOCK_PHASE_UPDATE);
    }
    return TRUE;
}

void onFrameUpdate(GdkFrameClock*, gpointer data) {
    auto* board = static_cast<Board*>(data);
    if (!board->waitingForCompositor)
        return;
    board->waitingForCompositor = false;
    if (!board->ready) {
        board->ready = true;
        say("ready %d %d %d %d", board->monitor.x, board->monitor.y, board->monitor.width,
            board->monitor.height);
    }
    for (; board->changesShown < board->changesPainted; ++board->changesShown)
        say("shown %d", board->changesShown + 1);
}

void sayPointer(const Board& board, double x, double y) {
    say("pointer %ld %ld", std::lround(board.monitor.x + x), std::lround(board.monitor.y + y));
}

gboolean onMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    sayPointer(*static_cast<Board*>(data), event->x, event->y);
    return FALSE;
}

gboolean onEnter(GtkWidget*, GdkEventCrossing* event, gpointer data) {
    sayPointer(*static_cast<Board*>(data), event->x, event->y);
    return FALSE;
}

gboolean onButton(GtkWidget*, GdkEventButton* event, gpointer data) {
    const auto* board = static_cast<Board*>(data);
    say("button %u %ld %ld", event->button, std::lround(board->monitor.x + event->x),
        std::lround(board->monitor.y + event->y));
    return FALSE;
}

gboolean onKey(GtkWidget*, GdkEventKey* event, gpointer) {
    const char* name = gdk_keyval_name(gdk_keyval_to_lower(event->keyval));
    say("key %s%s", (event->state & GDK_CONTROL_MASK) ? "ctrl+" : "", name ? name : "?");
    return FALSE;
}

gboolean onFocus(GtkWidget*, GdkEventFocus* event, gpointer) {
    say("focus %s", event->in ? "in" : "out");
    return FALSE;
}

bool parseColour(const char* text, Rgb& colour) {
    unsigned value = 0;
    int used = 0;
    if (std::strlen(text) != 6 || std::sscanf(text, "%6x%n", &value, &used) != 1 || used != 6)
        return false;
    colour = {int(value >> 16 & 0xff), int(value >> 8 & 0xff), int(value & 0xff)};
    return true;
}

// Applies one line; a line it cannot read is reported and changes nothing.
void apply(Board& board, const std::string& line) {
    char colourText[16] = {};
    int patch = -1;
    Rgb colour{};
    if (std::sscanf(line.c_str(), "patch %d %15s", &patch, colourText) == 2 && patch >= 0 &&
        patch < patchCount && parseColour(colourText, colour)) {
        board.colours[patch] = colour;
    } else if (std::sscanf(line.c_str(), "all %15s", colourText) == 1 && parseColour(colourText, colour)) {
        for (Rgb& each : board.colours)
            each = colour;
    } else {
        say("unknown %s", line.c_str());
        return;
    }
    ++board.changesAsked;
    gtk_widget_queue_draw(board.window);
}

gboolean onInput(GIOChannel* channel, GIOCondition, gpointer data) {
    gchar* line = nullptr;
    gsize length = 0, end = 0;
    const GIOStatus status = g_io_channel_read_line(channel, &line, &length, &end, nullptr);
    if (status == G_IO_STATUS_NORMAL && line) {
        apply(*static_cast<Board*>(data), std::string(line, end));
        g_free(line);
        return G_SOURCE_CONTINUE;
    }
    g_free(line);
    if (status == G_IO_STATUS_AGAIN)
        return G_SOURCE_CONTINUE;
    // The tests closed their end: the board's work is done.
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

} // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    const int index = argc > 1 ? std::atoi(argv[1]) : 0;
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = display ? gdk_display_get_monitor(display, index) : nullptr;
    if (!monitor) {
        std::fprintf(stderr, "zorbinka_wayland_board: no monitor %d\n", index);
        return 1;
    }
    Board board;
    gdk_monitor_get_geometry(monitor, &board.monitor);
    for (int patch = 0; patch < patchCount; ++patch)
        board.colours[patch] = patchRgb(Patch(patch));

    board.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(board.window), "Colour board");
    gtk_widget_set_app_paintable(board.window, TRUE);
    gtk_widget_add_events(board.window, GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK |
                                            GDK_BUTTON_PRESS_MASK | GDK_KEY_PRESS_MASK |
                                            GDK_FOCUS_CHANGE_MASK);
    g_signal_connect(board.window, "draw", G_CALLBACK(onDraw), &board);
    g_signal_connect(board.window, "motion-notify-event", G_CALLBACK(onMotion), &board);
    g_signal_connect(board.window, "enter-notify-event", G_CALLBACK(onEnter), &board);
    g_signal_connect(board.window, "button-press-event", G_CALLBACK(onButton), &board);
    g_signal_connect(board.window, "key-press-event", G_CALLBACK(onKey), &board);
    g_signal_connect(board.window, "focus-in-event", G_CALLBACK(onFocus), &board);
    g_signal_connect(board.window, "focus-out-event", G_CALLBACK(onFocus), &board);
    g_signal_connect(board.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_window_fullscreen_on_monitor(GTK_WINDOW(board.window), gdk_display_get_default_screen(display),
                                     index);
    gtk_widget_realize(board.window);
    g_signal_connect(gtk_widget_get_frame_clock(board.window), "update", G_CALLBACK(onFrameUpdate), &board);
    gtk_widget_show(board.window);

    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_add_watch(input, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), onInput, &board);
    gtk_main();
    g_io_channel_unref(input);
    return 0;
}
