/*
 * Names a text box for accessibility from the label layout of its form. accessibleNameOf takes the
 * label nearest to the box's left in the same container and row. A label that ends before the box
 * names it with its caption. A label whose span covers the box is split into headings, and
 * rowHeadings pairs them with the boxes it spans.
 */
#include "platform/AccessibleNames.h"

#include <algorithm>

namespace zorbinka::tk {

namespace {

bool overlapVertically(const ControlSpec& a, const ControlSpec& b) {
    return a.top < b.top + b.height && b.top < a.top + a.height;
}

} // namespace

// Two or more spaces separate headings, one space stays inside a heading, and leading and trailing
// spaces vanish: "  Red  Green Blue " gives "Red" and "Green Blue".
std::vector<std::string> captionHeadings(std::string_view caption) {
    std::vector<std::string> headings;
    std::string current;
    std::size_t spaces = 0;
    auto finish = [&] {
        if (!current.empty())
            headings.push_back(current);
        current.clear();
    };
    for (char c : caption) {
        if (c == ' ') {
            ++spaces;
            continue;
        }
        if (spaces >= 2)
            finish();
        else if (spaces == 1 && !current.empty())
            current += ' ';
        spaces = 0;
        current += c;
    }
    finish();
    return headings;
}

std::vector<RowHeading> rowHeadings(const FormSpec& form, const ControlSpec& label) {
    const int labelRight = label.left + label.width;
    std::vector<const ControlSpec*> boxes;
    for (const auto& c : form.controls)
        if (c.kind == ControlKind::TextBox && c.container == label.container && c.left > label.left &&
            c.left < labelRight && overlapVertically(c, label))
            boxes.push_back(&c);
    if (boxes.empty())
        return {};
    std::sort(boxes.begin(), boxes.end(),
              [](const ControlSpec* a, const ControlSpec* b) { return a->left < b->left; });
    std::vector<RowHeading> headings;
    for (auto& text : captionHeadings(label.caption))
        headings.push_back({std::move(text), nullptr});
    // Headings and boxes pair from the right, so a surplus heading on the left keeps a null field
    // and a surplus box gets none.
    for (std::size_t k = 0; k < boxes.size() && k < headings.size(); ++k)
        headings[headings.size() - 1 - k].field = boxes[boxes.size() - 1 - k];
    return headings;
}

std::string accessibleNameOf(const FormSpec& form, const ControlSpec& textBox) {
    const ControlSpec* label = nullptr;
    for (const auto& c : form.controls)
        if (c.kind == ControlKind::Label && c.container == textBox.container && *c.caption != '\0' &&
            c.left < textBox.left && overlapVertically(c, textBox) && (!label || c.left > label->left))
            label = &c;
    if (!label)
        return {};
    // A caption of several headings is returned as written, spaces and all.
    if (label->left + label->width <= textBox.left) {
        const std::vector<std::string> headings = captionHeadings(label->caption);
        return headings.size() == 1 ? headings.front() : std::string(label->caption);
    }
    // The box sits within the label's span: only its paired heading names it, else the name is
    // empty.
    for (const auto& heading : rowHeadings(form, *label))
        if (heading.field == &textBox)
            return heading.text;
    return {};
}

} // namespace zorbinka::tk
