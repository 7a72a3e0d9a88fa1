// The start-up and memory baseline: a GTK window holding as many widgets as the
// standard view (a menu bar with its two menus and their items and shortcuts, a drawn
// swatch, nine GtkEntry fields, seven labels) that samples once, 10 ms after it is
// made, shows the colour in its swatch and one text in one field, and then idles.
//
// With --keep-sampling it samples every 10 ms and writes all nine fields each time, as
// a stand-in for the program while the bench is developed without it.

#include "BareGtk.h"

#include <cstring>

namespace {

using namespace zorbinka::bench;

struct StartupWindow {
    bare::Swatch swatch;
    GtkWidget* fields[bare::fieldCount] = {};
    bool keepSampling = false;
};

// The standard view's labels: the key hint, four row captions, the legend, the strip.
constexpr bare::Place labelPlaces[] = {{1200, 120, 3375, 615}, {120, 1080, 4455, 255}, {120, 1440, 4455, 255},
                                       {120, 1800, 4455, 255}, {120, 2160, 4455, 255}, {120, 2520, 4455, 255},
                                       {0, 3000, 4815, 255}};
constexpr const char* labelTexts[] = {"F5\nF6", "Red: Green: Blue:", "H: S: L:",         "(H; S; L)",
                                      "HTML:",  "Decimal: HEX:",     "Baseline start-up"};

struct MenuItem {
    const char* caption; // nullptr: a separator
    guint key;
    GdkModifierType modifiers;
};

GtkWidget* menu(GtkAccelGroup* accelerators, const char* caption, const MenuItem* items, int count) {
    GtkWidget* submenu = gtk_menu_new();
    gtk_menu_set_accel_group(GTK_MENU(submenu), accelerators);
    for (int i = 0; i < count; ++i) {
        GtkWidget* item = items[i].caption ? gtk_menu_item_new_with_mnemonic(items[i].caption)
                                           : gtk_separator_menu_item_new();
        if (items[i].caption)
            gtk_widget_add_accelerator(item, "activate", accelerators, items[i].key, items[i].modifiers,
                                       GTK_ACCEL_VISIBLE);
        gtk_menu_shell_append(GTK_MENU_SHELL(submenu), item);
    }
    GtkWidget* top = gtk_menu_item_new_with_mnemonic(caption);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), submenu);
    return top;
}

GtkWidget* menuBar(GtkAccelGroup* accelerators) {
    const auto none = static_cast<GdkModifierType>(0);
    const MenuItem first[] = {{"_Lock", GDK_KEY_F5, none}, {"_Unlock", GDK_KEY_F6, none},
                              {nullptr, 0, none},          {"_About", GDK_KEY_F1, none},
                              {nullptr, 0, none},          {"_Quit", GDK_KEY_x, GDK_CONTROL_MASK}};
    const MenuItem second[] = {{"_Extended", GDK_KEY_a, GDK_CONTROL_MASK}};
    GtkWidget* bar = gtk_menu_bar_new();
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), menu(accelerators, "_Picker", first, G_N_ELEMENTS(first)));
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), menu(accelerators, "_View", second, G_N_ELEMENTS(second)));
    return bar;
}

gboolean tick(gpointer data) {
    auto& window = *static_cast<StartupWindow*>(data);
    const bare::Rgb pixel = bare::pixelUnderPointer(bare::xDisplay());
    window.swatch.show(pixel);
    const bare::NineTexts texts(pixel);
    if (!window.keepSampling) {
        gtk_entry_set_text(GTK_ENTRY(window.fields[6]), texts.text[6]);
        return G_SOURCE_REMOVE;
    }
    for (int i = 0; i < bare::fieldCount; ++i)
        gtk_entry_set_text(GTK_ENTRY(window.fields[i]), texts.text[i]);
    return G_SOURCE_CONTINUE;
}

} // namespace

int main(int argc, char** argv) {
    StartupWindow state;
    state.keepSampling = argc > 1 && std::strcmp(argv[1], "--keep-sampling") == 0;
    gdk_set_allowed_backends("x11");
    gtk_init(&argc, &argv);
    bare::letFieldsTakeLayoutSizes();
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Baseline start-up");
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    GtkAccelGroup* accelerators = gtk_accel_group_new();
    gtk_window_add_accel_group(GTK_WINDOW(window), accelerators);
    g_object_unref(accelerators);

    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window), column);
    gtk_box_pack_start(GTK_BOX(column), menuBar(accelerators), FALSE, FALSE, 0);
    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, bare::pixels(bare::contentSize.width),
                                bare::pixels(bare::contentSize.height));
    gtk_box_pack_start(GTK_BOX(column), fixed, TRUE, TRUE, 0);

    // Labels first: the text fields are drawn over the row captions.
    for (std::size_t i = 0; i < G_N_ELEMENTS(labelPlaces); ++i) {
        GtkWidget* label = gtk_label_new(labelTexts[i]);
        gtk_label_set_xalign(GTK_LABEL(label), 0);
        bare::put(GTK_FIXED(fixed), label, labelPlaces[i]);
    }
    state.swatch.create(GTK_FIXED(fixed));
    for (int i = 0; i < bare::fieldCount; ++i)
        state.fields[i] = bare::makeField(GTK_FIXED(fixed), bare::fieldPlaces[i]);

    g_timeout_add(bare::tickMilliseconds, tick, &state);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
