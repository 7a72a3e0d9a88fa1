/*
 * Turns a layout row into what CreateWindowExW needs. The row's role picks a row of the
 * nativeClasses table, and the row's own options (border, centring, default button, visibility,
 * enabled) add that table row's extra style bits.
 */
#include "platform/win32/NativeClasses.h"

namespace zorbinka::win32 {

namespace {

// Counts the table rows naming each role that has a window; any count but one fails the assertion
// below, so nativeClassOf, which returns the first match, never meets a missing or doubled row.
constexpr bool eachWindowedRoleOnce() {
    for (auto role : {tk::NativeRole::Label, tk::NativeRole::Edit, tk::NativeRole::Swatch,
                      tk::NativeRole::GroupBox, tk::NativeRole::Picture, tk::NativeRole::ToggleButton,
                      tk::NativeRole::PushButton, tk::NativeRole::Magnifier}) {
        int rows = 0;
        for (const auto& entry : nativeClasses)
            rows += entry.role == role ? 1 : 0;
        if (rows != 1)
            return false;
    }
    return true;
}
static_assert(eachWindowedRoleOnce(), "every role with a window has exactly one row");

} // namespace

const NativeClass* nativeClassOf(tk::NativeRole role) {
    for (const auto& entry : nativeClasses)
        if (entry.role == role)
            return &entry;
    return nullptr;
}

std::optional<WindowStyle> windowStyleFor(const tk::ControlSpec& control) {
    const tk::ControlTraits traits = tk::traitsOf(control);
    const NativeClass* native = nativeClassOf(traits.role);
    if (!native)
        return std::nullopt;
    // clickedOnRelease needs both sides: a clickable row whose class has the flag clear gets false
    // and keeps that class's own notifications.
    WindowStyle window{native->className, WS_CHILD | WS_CLIPSIBLINGS | native->style, native->exStyle,
                       native->showsCaption, traits.clickable && native->clickedOnRelease};
    if (traits.takesFocus)
        window.style |= WS_TABSTOP;
    if (control.border) {
        window.style |= native->borderStyle;
        window.exStyle |= native->borderExStyle;
    }
    if (control.centred)
        window.style |= native->centredStyle;
    if (control.isDefault)
        window.style |= native->defaultStyle;
    if (control.visible)
        window.style |= WS_VISIBLE;
    if (!control.enabled)
        window.style |= WS_DISABLED;
    return window;
}

} // namespace zorbinka::win32
