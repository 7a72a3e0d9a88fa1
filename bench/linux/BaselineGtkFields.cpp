// A bare GTK picker updated the plain way: a window whose GtkFixed holds a drawn swatch
// and nine GtkEntry fields in the standard view's places, and a 10 ms timeout that reads
// the pixel under the pointer, stores it in the swatch and queues its redraw, and sets
// all nine texts with gtk_entry_set_text, every tick. The program's processor time with
// the colour changing on every tick, together with the X server's, is measured against
// this one's.

#include "BareGtk.h"

namespace {

using namespace zorbinka::bench;

struct Picker {
    bare::Swatch swatch;
    GtkWidget* fields[bare::fieldCount] = {};
};

gboolean tick(gpointer data) {
    auto& picker = *static_cast<Picker*>(data);
    const bare::Rgb pixel = bare::pixelUnderPointer(bare::xDisplay());
    picker.swatch.show(pixel);
    const bare::NineTexts texts(pixel);
    for (int i = 0; i < bare::fieldCount; ++i)
        gtk_entry_set_text(GTK_ENTRY(picker.fields[i]), texts.text[i]);
    return G_SOURCE_CONTINUE;
}

} // namespace

int main(int argc, char** argv) {
    gdk_set_allowed_backends("x11");
    gtk_init(&argc, &argv);
    bare::letFieldsTakeLayoutSizes();
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Baseline fields");
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, bare::pixels(bare::contentSize.width),
                                bare::pixels(bare::contentSize.height));
    gtk_container_add(GTK_CONTAINER(window), fixed);
    Picker picker;
    picker.swatch.create(GTK_FIXED(fixed));
    for (int i = 0; i < bare::fieldCount; ++i)
        picker.fields[i] = bare::makeField(GTK_FIXED(fixed), bare::fieldPlaces[i]);

    g_timeout_add(bare::tickMilliseconds, tick, &picker);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
