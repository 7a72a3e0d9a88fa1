/*
 * Builds the program's CSS as text and keeps it loaded in one provider on the default screen. Base
 * rules trim padding and borders inside the program's window class and give sunken labels a
 * two-tone border. After them come one rule per font class and one per text-colour class, kept by
 * class name in a map that include grows.
 */
#include "platform/gtk/Styles.h"

#include "platform/gtk/Colours.h"
#include "platform/gtk/Fonts.h"

#include <cctype>
#include <cstdio>

namespace zorbinka::gtk {

namespace {

std::string fontDeclarations(const ControlFont& font) {
    // CSS wants a dot whatever the locale says.
    char size[32];
    // Integer arithmetic prints the size as fixed point, so the separator stays a dot: 825
    // centipoints gives 8.25, and 805 gives 8.05.
    std::snprintf(size, sizeof size, "%d.%02d", font.centipoints / 100, font.centipoints % 100);
    return "font-family: \"" + std::string(font.family) + "\"; font-size: " + size +
           "pt; font-weight: " + std::to_string(font.weight) +
           (font.style == PANGO_STYLE_ITALIC ? "; font-style: italic;" : "; font-style: normal;") +
           (font.underline ? " text-decoration-line: underline;" : "");
}

std::string baseRules() {
    const std::string entryPadding = std::to_string(entryPaddingPixels) + "px";
    const std::string buttonPadding = std::to_string(buttonPaddingPixels) + "px";
    const std::string border = std::to_string(frameBorderPixels) + "px";
    const std::string window = std::string(".") + windowClass;
    return window + " entry { min-height: 0; min-width: 0; padding: 0 " + entryPadding +
           "; border-width: " + border + "; }\n" + window +
           " button { min-height: 0; min-width: 0; padding: 0 " + buttonPadding +
           "; border-width: " + border + "; }\n" + window + " label.sunken { border: " + border +
           " solid; border-color: #a0a0a0 #ffffff #ffffff #a0a0a0; }\n";
}

} // namespace

std::string fontClass(const tk::FontSpec& font) {
    const ControlFont control = controlFontOf(font);
    std::string name = "zorbinka-font-";
    // Letters and digits are lowered and any other byte becomes a hyphen, so "Liberation Sans"
    // gives liberation-sans.
    for (const char* c = control.family; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? static_cast<char>(std::tolower(*c)) : '-';
    name += "-" + std::to_string(control.centipoints) + "-" + std::to_string(control.weight);
    if (control.style == PANGO_STYLE_ITALIC)
        name += "-italic";
    if (control.underline)
        name += "-underline";
    return name;
}

std::string colorClass(ColorValue color) {
    return "zorbinka-color-" + cssColor(color).substr(1);
}

StyleSheet::StyleSheet() {
    GdkScreen* screen = gdk_screen_get_default();
    // Without a default screen no provider is made, so include only collects rules and the
    // destructor removes nothing.
    if (!screen)
        return;
    provider_.reset(gtk_css_provider_new());
    gtk_css_provider_load_from_data(provider_.get(), text().c_str(), -1, nullptr);
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider_.get()),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

StyleSheet::~StyleSheet() {
    if (GdkScreen* screen = gdk_screen_get_default(); screen && provider_)
        gtk_style_context_remove_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider_.get()));
}

void StyleSheet::include(const tk::FormSpec& layout) {
    bool added = false;
    for (const auto& control : layout.controls) {
        // try_emplace keeps the first declarations for a class name and reports whether the name
        // was new, so a repeated font or colour leaves added false.
        added |=
            classRules_.try_emplace(fontClass(control.font), fontDeclarations(controlFontOf(control.font)))
                .second;
        if (control.foreColor)
            added |= classRules_
                         .try_emplace(colorClass(*control.foreColor),
                                      "color: " + cssColor(*control.foreColor) + ";")
                         .second;
    }
    // A reload replaces the provider's whole sheet with the rebuilt text, base rules included.
    if (added && provider_)
        gtk_css_provider_load_from_data(provider_.get(), text().c_str(), -1, nullptr);
}

std::string StyleSheet::text() const {
    std::string sheet = baseRules();
    // The map orders classes by name, so the same set of classes always yields the same text.
    for (const auto& [name, declarations] : classRules_)
        sheet += "." + name + " { " + declarations + " }\n";
    return sheet;
}

} // namespace zorbinka::gtk
