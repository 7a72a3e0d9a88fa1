#include "platform/gtk/Fonts.h"

#include "platform/LayoutRules.h"

#include <cstdio>
#include <cstring>

namespace zorbinka::gtk {

const FontMapping& mappingOf(const tk::FontSpec& font) {
    const tk::FontSpec resolved = tk::resolvedFont(font);
    for (const auto& mapping : fontMappings)
        if (std::strcmp(mapping.layoutFace, resolved.face) == 0)
            return mapping;
    return fontMappings[0];
}

FontDescription fontDescriptionOf(const tk::FontSpec& font) {
    const tk::FontSpec resolved = tk::resolvedFont(font);
    const FontMapping& mapping = mappingOf(resolved);
    FontDescription description(pango_font_description_new());
    pango_font_description_set_family(description.get(), mapping.family);
    pango_font_description_set_size(description.get(),
                                    static_cast<gint>(resolved.points * PANGO_SCALE + 0.5));
    pango_font_description_set_weight(description.get(), resolved.bold ? mapping.boldWeight : mapping.weight);
    pango_font_description_set_style(description.get(),
                                     resolved.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return description;
}

std::string fontCss(const tk::FontSpec& font) {
    const tk::FontSpec resolved = tk::resolvedFont(font);
    const FontMapping& mapping = mappingOf(resolved);
    char size[32];
    // CSS wants a dot whatever the locale says.
    std::snprintf(size, sizeof size, "%d.%02d", static_cast<int>(resolved.points),
                  static_cast<int>((resolved.points - static_cast<int>(resolved.points)) * 100 + 0.5));
    std::string css = "font-family: \"" + std::string(mapping.family) + "\"; font-size: " + size + "pt;";
    css += " font-weight: " + std::to_string(resolved.bold ? mapping.boldWeight : mapping.weight) + ";";
    css += resolved.italic ? " font-style: italic;" : " font-style: normal;";
    if (resolved.underline)
        css += " text-decoration-line: underline;";
    return css;
}

} // namespace zorbinka::gtk
