#pragma once

// Windows colour values (0x00BBGGRR) as GTK's style sheets and cairo take them.

#include "color/ColorValue.h"

#include <cairo.h>

#include <cstdio>
#include <string>

namespace zorbinka::gtk {

// The face of the dialogs and controls, as Windows paints it beneath a swatch.
inline constexpr ColorValue buttonFace = 0x00F0F0F0;

inline std::string cssColor(ColorValue color) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF,
                  (color >> 16) & 0xFF);
    return text;
}

inline void setSourceColor(cairo_t* cr, ColorValue color) {
    cairo_set_source_rgb(cr, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                         ((color >> 16) & 0xFF) / 255.0);
}

} // namespace zorbinka::gtk
