/*
 * Finds the program's windows and controls in the AT-SPI tree and reads them. Both views carry the
 * same title, so window tells them apart by a field named with the view's first caption. Fields
 * are matched against fieldNames and cached per view in fields_, and field searches again whenever
 * a cached node is empty or answers another name. reading gathers the nine texts through field.
 * The activate methods poll the window manager for the view's X window before activating it.
 */
#include "linux-e2e/Views.h"

#include "linux-e2e/Desktop.h"
#include "linux-e2e/Input.h"
#include "linux-e2e/Poll.h"

#include <climits>
#include <cstdlib>

namespace zorbinka::linux_e2e {

namespace {

int indexOf(View view) {
    // Standard is 0 and Extended is 1: the order of the two arrays in fields_.
    return view == View::Standard ? 0 : 1;
}

bool isField(const Accessible& node) {
    return node.role() == ATSPI_ROLE_TEXT || node.role() == ATSPI_ROLE_ENTRY;
}

} // namespace

const std::array<const char*, 9>& fieldNames(View view) {
    static const std::array<const char*, 9> standard{
        "Red:", "Green:", "Blue:", "H:", "S:", "L:", "Systémová barva:", "HEX:", "HTML formát:"};
    static const std::array<const char*, 9> extended{"Červená (R)", "Zelená (G)", "Modrá (B)",
                                                     "Odstín (H)",  "Sytost (S)", "Světlost (L)",
                                                     "Systém:",     "HEXA:",      "HTML:"};
    return view == View::Standard ? standard : extended;
}

Accessible Ui::application() const {
    // The application's node stays valid for the whole run once it has registered.
    if (!application_)
        application_ = applicationOf(pid_);
    return application_;
}

Accessible Ui::window(View view) const {
    const std::string firstField = fieldNames(view)[0];
    // Returns the first child with the shared title that holds the view's first field, whether or
    // not it is shown.
    for (const Accessible& window : application().children())
        if (window.name() == viewTitle &&
            window.find([&](const Accessible& node) { return isField(node) && node.name() == firstField; }))
            return window;
    return {};
}

Accessible Ui::about() const {
    for (Accessible& window : application().children())
        if (window.name() == aboutTitle && window.shown())
            return window;
    return {};
}

Accessible Ui::findFields(View view, std::array<Accessible, 9>& fields) const {
    const Accessible shownWindow = window(view);
    const auto& names = fieldNames(view);
    // Fields are matched by name, so tree order does not matter. A caption found twice keeps the
    // last node, and a caption never found leaves its slot empty.
    for (Accessible& node : shownWindow.findAll(isField)) {
        const std::string name = node.name();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (name == names[i])
                fields[i] = node;
    }
    return shownWindow;
}

Accessible Ui::field(View view, int index) {
    auto& fields = fields_[indexOf(view)];
    // A field of a window that has gone answers with no name: look again.
    if (!fields[index] || fields[index].name() != fieldNames(view)[index]) {
        // All nine are cleared first, so a field missing from the new search comes back empty
        // rather than as a node of a window that has gone.
        fields = {};
        findFields(view, fields);
    }
    return fields[index];
}

Reading Ui::reading(View view) {
    std::array<std::string, 9> texts;
    for (int i = 0; i < 9; ++i)
        texts[i] = field(view, i).text();
    return {texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6], texts[7], texts[8]};
}

Accessible Ui::button(View view, const std::string& caption) const {
    return window(view).find(ATSPI_ROLE_PUSH_BUTTON, caption);
}

Accessible Ui::toggleButton(View view, const std::string& caption) const {
    return window(view).find(ATSPI_ROLE_TOGGLE_BUTTON, caption);
}

Accessible Ui::label(View view, const std::string& caption) const {
    return window(view).find(ATSPI_ROLE_LABEL, caption);
}

Accessible Ui::frame(View view, const std::string& caption) const {
    return window(view).find([&](const Accessible& node) {
        return (node.role() == ATSPI_ROLE_PANEL || node.role() == ATSPI_ROLE_FRAME) && node.name() == caption;
    });
}

Accessible Ui::inFrame(View view, const std::string& caption,
                       const std::function<bool(const Accessible&)>& match) const {
    const Rect area = frame(view, caption).extents();
    return window(view).find([&](const Accessible& node) {
        // Only the node's centre has to lie inside the frame's area, so a control that sticks out
        // past the frame's edge still counts.
        return match(node) && node.shown() && area.contains(node.extents().centre());
    });
}

Accessible Ui::copyPictureBeside(int fieldIndex) {
    const Rect beside = field(View::Extended, fieldIndex).extents();
    Accessible nearest;
    int nearestDistance = INT_MAX;
    for (Accessible& picture : window(View::Extended).findAll([](const Accessible& node) {
             return node.name() == copyPictureName;
         })) {
        const Rect rect = picture.extents();
        const Point centre = rect.centre();
        // On the field's row, right of its left edge.
        if (centre.y < beside.y - 4 || centre.y > beside.y + beside.height + 4 || centre.x < beside.x)
            continue;
        const int distance = centre.x - (beside.x + beside.width);
        // The absolute value lets a picture centred over the field's right part, with a negative
        // distance, compete by closeness. The strict comparison keeps the first of two equally
        // near pictures.
        if (std::abs(distance) < nearestDistance) {
            nearestDistance = std::abs(distance);
            nearest = picture;
        }
    }
    // Empty when no picture lies on the field's row.
    return nearest;
}

XWindow Ui::xWindow(View view) const {
    // 0 while the view is hidden, which makes activate keep polling.
    return shown(view) ? shownClientWindow(pid_, viewTitle) : 0;
}

bool Ui::activate(View view) const {
    // A window just shown reaches the window manager's client list a moment later.
    XWindow window = 0;
    // The lambda stores the last id it found, so the window that ended the poll is the one
    // activated.
    return pollUntil([&] { return (window = xWindow(view)) != 0; }) && linux_e2e::activate(window);
}

bool Ui::activateAbout() const {
    XWindow window = 0;
    return pollUntil([&] { return (window = shownClientWindow(pid_, aboutTitle)) != 0; }) &&
           linux_e2e::activate(window);
}

void clickOn(const Accessible& node) {
    click(node.extents().centre());
}

} // namespace zorbinka::linux_e2e
