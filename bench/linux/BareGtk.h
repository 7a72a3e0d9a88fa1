#pragma once

// What the GTK baselines share: the standard view's places of the swatch and the nine
// text fields at their sizes, a swatch drawn from a stored colour, the nine texts of a colour made
// plainly with snprintf, and the X display under GDK for the bare tick's calls.

#include "BarePixel.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zorbinka::bench::bare {

// Twips to pixels at 96 dpi, as the standard view's layout is given.
inline int pixels(int twips) {
    return twips / 15;
}

struct Place {
    int left, top, width, height; // twips
};

inline constexpr Place swatchPlace{0, 0, 975, 855};
inline constexpr Place contentSize{0, 0, 4815, 3255};

// The text fields in the order their texts are made: red, green, blue, hue,
// saturation, lightness, decimal, HEX, HTML.
inline constexpr int fieldCount = 9;
inline constexpr Place fieldPlaces[fieldCount] = {
    {1440, 1080, 495, 285},  {2600, 1080, 495, 285},  {3600, 1080, 495, 285},
    {1440, 1440, 495, 285},  {2595, 1440, 495, 285},  {3600, 1440, 495, 285},
    {1920, 2520, 1095, 285}, {3600, 2520, 1095, 285}, {1920, 2160, 1095, 285}};

inline void put(GtkFixed* fixed, GtkWidget* widget, const Place& place) {
    gtk_widget_set_size_request(widget, pixels(place.width), pixels(place.height));
    gtk_fixed_put(fixed, widget, pixels(place.left), pixels(place.top));
}

// A drawing area that paints its stored colour inside a one-pixel border.
struct Swatch {
    GtkWidget* area = nullptr;
    Rgb colour{};

    static gboolean draw(GtkWidget* widget, cairo_t* cairo, gpointer data) {
        const auto* swatch = static_cast<const Swatch*>(data);
        const double width = gtk_widget_get_allocated_width(widget);
        const double height = gtk_widget_get_allocated_height(widget);
        cairo_set_source_rgb(cairo, 0, 0, 0);
        cairo_paint(cairo);
        cairo_set_source_rgb(cairo, swatch->colour.red / 255.0, swatch->colour.green / 255.0,
                             swatch->colour.blue / 255.0);
        cairo_rectangle(cairo, 1, 1, width - 2, height - 2);
        cairo_fill(cairo);
        return TRUE;
    }

    void create(GtkFixed* fixed) {
        area = gtk_drawing_area_new();
        g_signal_connect(area, "draw", G_CALLBACK(draw), this);
        put(fixed, area, swatchPlace);
    }

    void show(Rgb pixel) {
        colour = pixel;
        gtk_widget_queue_draw(area);
    }
};

// Lets text fields shrink to the layout's sizes (the theme's own minimum is taller than a
// row), once for the whole screen, as the program does; nothing is restyled per tick.
inline void letFieldsTakeLayoutSizes() {
    GtkCssProvider* sheet = gtk_css_provider_new();
    gtk_css_provider_load_from_data(sheet, "entry { min-height: 0; min-width: 0; padding: 0 2px; }", -1,
                                    nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(sheet),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(sheet);
}

inline GtkWidget* makeField(GtkFixed* fixed, const Place& place) {
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
    put(fixed, entry, place);
    return entry;
}

inline Display* xDisplay() {
    return gdk_x11_display_get_xdisplay(gdk_display_get_default());
}

// The nine texts of a colour, made the plain way: hue, saturation and lightness on a
// scale of 0 to 239 in double precision, every text through snprintf.
struct NineTexts {
    char text[fieldCount][24];

    explicit NineTexts(Rgb c) {
        const double r = c.red / 255.0, g = c.green / 255.0, b = c.blue / 255.0;
        const double high = std::max({r, g, b}), low = std::min({r, g, b}), range = high - low;
        const double lightness = (high + low) / 2;
        double hue = 0, saturation = 0;
        if (range > 0) {
            saturation = lightness <= 0.5 ? range / (high + low) : range / (2 - high - low);
            if (high == r)
                hue = std::fmod((g - b) / range + 6, 6);
            else if (high == g)
                hue = (b - r) / range + 2;
            else
                hue = (r - g) / range + 4;
        }
        const unsigned value = c.red | c.green << 8 | c.blue << 16;
        std::snprintf(text[0], sizeof text[0], "%u", c.red);
        std::snprintf(text[1], sizeof text[1], "%u", c.green);
        std::snprintf(text[2], sizeof text[2], "%u", c.blue);
        std::snprintf(text[3], sizeof text[3], "%ld", std::lround(hue * 40) % 240);
        std::snprintf(text[4], sizeof text[4], "%ld", std::min(239L, std::lround(saturation * 240)));
        std::snprintf(text[5], sizeof text[5], "%ld", std::min(239L, std::lround(lightness * 240)));
        std::snprintf(text[6], sizeof text[6], "%u", value);
        std::snprintf(text[7], sizeof text[7], "%02X%02X%02X", c.red, c.green, c.blue);
        std::snprintf(text[8], sizeof text[8], "#%02X%02X%02X", c.red, c.green, c.blue);
    }
};

} // namespace zorbinka::bench::bare
