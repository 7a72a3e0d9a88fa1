#pragma once

// The layouts name Windows faces; on Linux each becomes a font installed with the
// program's dependencies (fonts-dejavu-core, fonts-liberation2). One table holds the
// whole mapping.

#include "platform/Toolkit.h"

#include <pango/pango.h>

#include <memory>
#include <string>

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

// The mapping of a layout's font (the window's default font where it names none).
const FontMapping& mappingOf(const tk::FontSpec& font);

struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};
using FontDescription = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;

// The font a control of the layout shows its text in; sizes stay in points, so the
// screen's font resolution applies as it does to the control's twips.
FontDescription fontDescriptionOf(const tk::FontSpec& font);

// The same as CSS declarations for a control's style.
std::string fontCss(const tk::FontSpec& font);

} // namespace zorbinka::gtk
