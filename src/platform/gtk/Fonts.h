#pragma once

// The layouts name Windows faces; on Linux each becomes a font installed with the
// program's dependencies (fonts-dejavu-core, fonts-liberation2). One table holds the
// whole mapping.

#include "platform/Toolkit.h"

#include <pango/pango.h>

namespace zorbinka::gtk {

struct FontMapping {
    const char* layoutFace; // as the layouts name it
    const char* family;     // the installed family that stands in for it
    PangoWeight weight;     // the weight of the regular face (Arial Black is heavy)
    PangoWeight boldWeight;
};

inline constexpr FontMapping fontMappings[] = {
    {"MS Sans Serif", "Liberation Sans", PANGO_WEIGHT_NORMAL, PANGO_WEIGHT_BOLD},
    {"Verdana", "Liberation Sans", PANGO_WEIGHT_NORMAL, PANGO_WEIGHT_BOLD},
    {"Arial", "Liberation Sans", PANGO_WEIGHT_NORMAL, PANGO_WEIGHT_BOLD},
    {"Arial Black", "DejaVu Sans", PANGO_WEIGHT_BOLD, PANGO_WEIGHT_BOLD},
};

// The font a control of a layout shows its text in (the window's default font where the
// layout names none): the one description the style sheet's font classes are written
// from and the tests hold the widgets' fonts against. Sizes stay in points, so the
// screen's font resolution applies as it does to the control's twips.
struct ControlFont {
    const char* family;
    int centipoints; // 8.25 pt is 825
    PangoWeight weight;
    PangoStyle style;
    bool underline;
};
ControlFont controlFontOf(const tk::FontSpec& font);

} // namespace zorbinka::gtk
