/*
 * Turns a layout table's rows into platform-neutral decisions: pixel geometry from twips, a native
 * role with focus and click traits for each row, and the stacking and tab orders. traitsOf is the
 * single classifier. stackingOrder filters and groups rows through it, and tabOrder filters
 * stackingOrder's result again with the same test, so the two orders agree. resolvedFont fills in
 * the default face, and sameFont compares faces by their text.
 */
#include "platform/LayoutRules.h"

#include <algorithm>
#include <cstring>

namespace zorbinka::tk {

// Moves the control from container-relative twips to client-area twips by adding the offset of the
// row whose id matches `container`, one level only. When no row has that id, the control is placed
// as if it sat in the client area. For example, left 120 inside a frame at left 240 gives 360
// twips, which is 24 px at 96 dpi.
PixelRect placement(const FormSpec& form, const ControlSpec& control, int resolution) {
    int left = control.left, top = control.top;
    if (control.container != noContainer)
        for (const auto& container : form.controls)
            if (container.id == control.container) {
                left += container.left;
                top += container.top;
                break;
            }
    // Each value is rounded on its own. A width of 100 twips is always (9600 + 720) / 1440 = 7 px
    // at 96 dpi, whatever the rounding of its position.
    return {twipsToPixels(left, resolution), twipsToPixels(top, resolution),
            twipsToPixels(control.width, resolution), twipsToPixels(control.height, resolution)};
}

PixelSize clientSize(const FormSpec& form, int resolution) {
    return {twipsToPixels(form.clientWidth, resolution), twipsToPixels(form.clientHeight, resolution)};
}

bool paintedByForm(const ControlSpec& control) {
    return control.kind == ControlKind::Shape || (control.kind == ControlKind::Frame && !control.border);
}

// The paintedByForm test must come first: it turns a borderless frame into a Panel before the
// Frame case would make it a GroupBox.
ControlTraits traitsOf(const ControlSpec& control) {
    if (paintedByForm(control))
        return {NativeRole::Panel, false, false};
    switch (control.kind) {
    case ControlKind::Label:
        return {NativeRole::Label, false, true};
    case ControlKind::TextBox:
        return {NativeRole::Edit, true, false};
    case ControlKind::PictureBox:
        return {NativeRole::Swatch, true, false};
    case ControlKind::Frame:
        return {NativeRole::GroupBox, false, false};
    case ControlKind::Image:
        return {NativeRole::Picture, false, true};
    case ControlKind::CheckBox:
        return {NativeRole::ToggleButton, true, true};
    case ControlKind::Button:
        return {NativeRole::PushButton, true, true};
    case ControlKind::Magnifier:
        return {NativeRole::Magnifier, true, false};
    // Shape never reaches here because paintedByForm already caught it. Timer falls through to
    // None.
    case ControlKind::Shape:
    case ControlKind::Timer:
        break;
    }
    return {NativeRole::None, false, false};
}

// None and Panel rows get no window and are dropped. A focusable control without a tab index joins
// `others`, not `tabStops`. Frames keep their layout order.
std::vector<const ControlSpec*> stackingOrder(const FormSpec& form) {
    std::vector<const ControlSpec*> tabStops, others, frames;
    for (const auto& c : form.controls) {
        const ControlTraits traits = traitsOf(c);
        if (traits.role == NativeRole::None || traits.role == NativeRole::Panel)
            continue;
        if (traits.takesFocus && c.tabIndex != noTabStop)
            tabStops.push_back(&c);
        else if (traits.role == NativeRole::GroupBox)
            frames.push_back(&c);
        else
            others.push_back(&c);
    }
    // The sort is stable, so controls with equal tab indices keep their layout order.
    std::stable_sort(tabStops.begin(), tabStops.end(),
                     [](const ControlSpec* a, const ControlSpec* b) { return a->tabIndex < b->tabIndex; });
    // The area is computed in long long so that the product of two large int sizes cannot
    // overflow.
    auto area = [](const ControlSpec* c) { return static_cast<long long>(c->width) * c->height; };
    std::stable_sort(others.begin(), others.end(),
                     [&](const ControlSpec* a, const ControlSpec* b) { return area(a) < area(b); });
    std::vector<const ControlSpec*> order = std::move(tabStops);
    order.insert(order.end(), others.begin(), others.end());
    // Frames go last, beneath the controls they hold.
    order.insert(order.end(), frames.begin(), frames.end());
    return order;
}

// Uses the same test as stackingOrder's first group, so the result is exactly that group, in
// tab-index order.
std::vector<const ControlSpec*> tabOrder(const FormSpec& form) {
    std::vector<const ControlSpec*> order;
    for (const auto* c : stackingOrder(form))
        if (traitsOf(*c).takesFocus && c->tabIndex != noTabStop)
            order.push_back(c);
    return order;
}

// Key codes 112 to 135 become "F1" to "F24": 116 gives "F5". Any other code is written as its
// character, so 88 gives "X", with "Ctrl+" in front when set.
std::string shortcutText(const Shortcut& shortcut) {
    std::string text = shortcut.ctrl ? "Ctrl+" : "";
    constexpr std::int16_t keyF1 = 112, keyF24 = 135;
    if (shortcut.key >= keyF1 && shortcut.key <= keyF24)
        text += "F" + std::to_string(shortcut.key - keyF1 + 1);
    else
        text += static_cast<char>(shortcut.key);
    return text;
}

// Only a missing face is replaced. It takes the default size too but keeps the row's style. A row
// that names a face keeps its own points, even 0.
FontSpec resolvedFont(const FontSpec& font) {
    return font.face ? font
                     : FontSpec{defaultFont.face, defaultFont.points, font.bold, font.italic, font.underline};
}

// Faces are compared by text, and null matches only null. An unresolved font therefore differs
// from one naming the default face.
bool sameFont(const FontSpec& a, const FontSpec& b) {
    const bool sameFace = (a.face == nullptr && b.face == nullptr) ||
                          (a.face != nullptr && b.face != nullptr && std::strcmp(a.face, b.face) == 0);
    return sameFace && a.points == b.points && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline;
}

} // namespace zorbinka::tk
