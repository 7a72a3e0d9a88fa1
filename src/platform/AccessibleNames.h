#pragma once

// What a screen reader calls each text box: the caption of its row. The layouts put a
// text box's caption in a label beside it, or in one label running beneath a row of
// boxes with runs of spaces setting each heading just left of its box.

#include "platform/Toolkit.h"

#include <string>
#include <string_view>
#include <vector>

namespace zorbinka::tk {

// The headings of a caption that runs beneath several boxes: the text between runs of
// two or more spaces, without the spaces around it.
std::vector<std::string> captionHeadings(std::string_view caption);

// A heading of a label running beneath a row of text boxes, with the box it names
// (nullptr for the headings left of every box).
struct RowHeading {
    std::string text;
    const ControlSpec* field = nullptr;
};

// The headings of a label whose caption runs beneath text boxes of its container: the
// k-th box from the right takes the k-th heading from the right. Empty when no text
// box lies on the label.
std::vector<RowHeading> rowHeadings(const FormSpec& form, const ControlSpec& label);

// The accessible name of a text box: the caption of the nearest label to its left in
// the same container whose vertical span overlaps the box. Where that label runs on
// beneath several boxes, the k-th box from the right takes its k-th heading from the
// right. Empty when no label names the box.
std::string accessibleNameOf(const FormSpec& form, const ControlSpec& textBox);

} // namespace zorbinka::tk
