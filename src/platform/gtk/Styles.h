#pragma once

// The room the toolkit's style leaves around a control's text. The themes' paddings and
// minimum sizes would make controls larger than the layouts draw them; the window's
// style sheet sets these instead, and the caption-fit test measures against them.

#include <string>

namespace zorbinka::gtk {

inline constexpr int frameBorderPixels = 1; // entries, buttons and bordered labels
inline constexpr int entryPaddingPixels = 3;
inline constexpr int buttonPaddingPixels = 4;

// The style sheet every window of the program uses (style class "zorbinka").
std::string windowStyleSheet();

} // namespace zorbinka::gtk
