#pragma once

// How a layout table becomes windows, whatever the platform: geometry from twips, the
// stacking and focus order of the controls, what kind of native control each row
// needs, the text of a menu shortcut, font identity and timer intervals. Each toolkit
// builds its windows from these rules, so both platforms lay out a form alike.

#include "platform/Toolkit.h"

#include <string>
#include <vector>

namespace zorbinka::tk {

inline constexpr int twipsPerInch = 1440;
// The screen resolution (dots per inch) at 100 % scaling.
inline constexpr int standardResolution = 96;

// The one conversion from twips to pixels at a resolution, rounded to the nearest pixel
// with halves away from zero (as Windows' MulDiv does).
constexpr int twipsToPixels(int twips, int resolution) {
    const long long product = static_cast<long long>(twips) * resolution;
    const long long half = twipsPerInch / 2;
    return static_cast<int>(product >= 0 ? (product + half) / twipsPerInch
                                         : -((-product + half) / twipsPerInch));
}

struct PixelRect {
    int left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct PixelSize {
    int width = 0, height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// Where a control stands in its window's client area. A control inside a frame is
// placed relative to the frame. Position and size are converted each on its own, so a
// size in twips gives the same size in pixels wherever the control stands.
PixelRect placement(const FormSpec& form, const ControlSpec& control, int resolution);
PixelSize clientSize(const FormSpec& form, int resolution);

// What sort of native control a row becomes.
enum class NativeRole {
    None,         // timer: no window at all
    Panel,        // painted by the form beneath the controls (plain panel, outline)
    Label,        // static text
    Edit,         // single-line text box
    Swatch,       // picture box: a solid colour drawn by the toolkit
    GroupBox,     // frame with a caption
    Picture,      // image drawn by the toolkit from the project's pictures
    ToggleButton, // check box drawn as a push button
    PushButton,
    Magnifier, // a block of pixels drawn by the toolkit (MagnifiedImage)
};

struct ControlTraits {
    NativeRole role = NativeRole::None;
    bool takesFocus = false; // can be a tab stop
    bool clickable = false;  // reports clicks (on release inside, after a press inside)
};

// A plain coloured panel and an outline have no window of their own: the form paints
// them beneath the controls, where a window would hide what lies inside.
bool paintedByForm(const ControlSpec& control);
ControlTraits traitsOf(const ControlSpec& control);

// The child controls that get a window, top of the stacking order first: the focusable
// controls by tab index, then the others with the smaller above the larger (a key hint
// over a wide help line), then the frames beneath everything they hold. Toolkits that
// tab in stacking order (Win32) get the focus order from this too.
std::vector<const ControlSpec*> stackingOrder(const FormSpec& form);

// The controls the Tab key visits, in order.
std::vector<const ControlSpec*> tabOrder(const FormSpec& form);

// The text shown beside a menu item for its shortcut: "F5", "Ctrl+X".
std::string shortcutText(const Shortcut& shortcut);

// The window's default font, for rows that name none.
inline constexpr FontSpec defaultFont{.face = "MS Sans Serif", .points = 8.25};
FontSpec resolvedFont(const FontSpec& font);
// Two rows use the same font when face (by text), size and style agree.
bool sameFont(const FontSpec& a, const FontSpec& b);

// Timer intervals below this many milliseconds are raised to it on every platform, as
// Windows does (USER_TIMER_MINIMUM).
inline constexpr int minimumTimerInterval = 10;
constexpr int effectiveTimerInterval(int milliseconds) {
    return milliseconds < minimumTimerInterval ? minimumTimerInterval : milliseconds;
}

} // namespace zorbinka::tk
