/*
 * Turns a layout font into Pango terms: the family and weights come from fontMappings, the size is
 * in hundredths of a point, and italic and underline carry over.
 */
#include "platform/gtk/Fonts.h"

#include "platform/LayoutRules.h"

#include <cmath>
#include <cstring>

namespace zorbinka::gtk {

ControlFont controlFontOf(const tk::FontSpec& font) {
    const tk::FontSpec resolved = tk::resolvedFont(font);
    // Falls back to the first mapping when no face matches. The loop never breaks, so the last
    // matching entry wins.
    const FontMapping* mapping = &fontMappings[0];
    for (const auto& candidate : fontMappings)
        if (std::strcmp(candidate.layoutFace, resolved.face) == 0)
            mapping = &candidate;
    // Rounds the points to hundredths: 8.25 becomes 825.
    return {mapping->family, static_cast<int>(std::lround(resolved.points * 100)),
            resolved.bold ? mapping->boldWeight : mapping->weight,
            resolved.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL, resolved.underline};
}

} // namespace zorbinka::gtk
