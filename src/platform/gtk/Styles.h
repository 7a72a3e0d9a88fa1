#pragma once

// The program's one style sheet for the screen. It sets the room the toolkit's style
// leaves around a control's text (the themes' paddings and minimum sizes would make
// controls larger than the layouts draw them; the caption-fit test measures against
// these), and holds a class for each font and each text colour of the layouts, which a
// control takes once, when it is made. Colours that change at run time are stored values
// and a redraw, never a style.

#include "color/ColorValue.h"
#include "platform/Toolkit.h"
#include "platform/gtk/GObjectPtr.h"

#include <gtk/gtk.h>

#include <map>
#include <string>

namespace zorbinka::gtk {

inline constexpr int frameBorderPixels = 1; // entries, buttons and bordered labels
inline constexpr int entryPaddingPixels = 3;
inline constexpr int buttonPaddingPixels = 4;

// The style class of windows of the program.
inline constexpr const char* windowClass = "zorbinka";

// The class of a layout's font, named after the font it shows
// ("zorbinka-font-liberation-sans-825-700"), and of a text colour ("zorbinka-color-ff0000").
std::string fontClass(const tk::FontSpec& font);
std::string colorClass(ColorValue color);

class StyleSheet {
public:
    // Given to the default screen, if there is one, for as long as the sheet lives.
    StyleSheet();
    ~StyleSheet();
    StyleSheet(const StyleSheet&) = delete;
    StyleSheet& operator=(const StyleSheet&) = delete;

    // Adds the classes of a layout's fonts and text colours the sheet still lacks. The
    // sheet is parsed again only when the layout brought a new one, so at most once a
    // window kind.
    void include(const tk::FormSpec& layout);
    std::string text() const;

private:
    GObjectPtr<GtkCssProvider> provider_;
    std::map<std::string, std::string> classRules_; // declarations by class
};

} // namespace zorbinka::gtk
