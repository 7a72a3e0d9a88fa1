#pragma once

// A label whose caption runs beneath a row of text boxes, with runs of spaces setting
// each heading just left of its box. No installed font gives spaces of the width that
// caption was spaced for, so the toolkit lays it out heading by heading instead: the
// first heading starts the label, each further heading ends just left of the box it
// names, and a further heading without a box follows the one before it.

#include "platform/Toolkit.h"

#include <functional>
#include <string>
#include <vector>

namespace zorbinka::gtk {

struct PlacedHeading {
    std::string text;
    int x = 0; // pixels from the label's left edge
    int width = 0;
};

// Empty when the label is no such row caption (fewer than two headings, or no box on
// it); `widthOf` gives a heading's width in pixels in the label's font.
std::vector<PlacedHeading> placeRowHeadings(const tk::FormSpec& form, const tk::ControlSpec& label,
                                            int resolution,
                                            const std::function<int(const std::string&)>& widthOf);

} // namespace zorbinka::gtk
