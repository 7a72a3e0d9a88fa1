#pragma once

// The Win32 window class and styles behind each native role of a layout row
// (platform/LayoutRules.h), as one table.

#include "platform/LayoutRules.h"

#include <windows.h>

#include <optional>

namespace zorbinka::win32 {

// The swatch's own window class: one solid colour, painted without a brush per colour.
inline constexpr wchar_t swatchClass[] = L"ZorbinkaPicture";
// The magnifier's: a block of pixels drawn from a device-independent bitmap.
inline constexpr wchar_t magnifierClass[] = L"ZorbinkaMagnifier";

struct NativeClass {
    tk::NativeRole role;
    const wchar_t* className;
    DWORD style; // besides WS_CHILD | WS_CLIPSIBLINGS, and WS_TABSTOP for a role that takes the focus
    DWORD exStyle;
    DWORD borderStyle; // added for a row with a border
    DWORD borderExStyle;
    DWORD centredStyle; // added for a row whose text is centred
    DWORD defaultStyle; // added for the button that Enter presses
    bool showsCaption;  // the row's caption becomes the window text
    // The control takes its own clicks on release (Win32Control); otherwise a clickable
    // role's clicks are the class's own notifications (BN_CLICKED).
    bool clickedOnRelease;
};

// Labels and pictures answer the mouse (SS_NOTIFY) so that they can be clicked, take the
// hand pointer and show tooltips; a static control would report a click on the press, so
// they take theirs on release themselves.
// Columns: role, class, style, ex-style, with a border (style, ex-style), centred, default
// button, shows its caption, clicked on release.
inline constexpr NativeClass nativeClasses[] = {
    {tk::NativeRole::Label, L"STATIC", SS_NOTIFY | SS_LEFT, 0, SS_SUNKEN, 0, SS_CENTER, 0, true, true},
    {tk::NativeRole::Edit, L"EDIT", ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE, 0, 0, 0, 0, true, false},
    {tk::NativeRole::Swatch, swatchClass, 0, 0, 0, WS_EX_CLIENTEDGE, 0, 0, false, false},
    {tk::NativeRole::GroupBox, L"BUTTON", BS_GROUPBOX, 0, 0, 0, 0, 0, true, false},
    {tk::NativeRole::Picture, L"STATIC", SS_OWNERDRAW | SS_NOTIFY, 0, 0, 0, 0, 0, false, true},
    {tk::NativeRole::ToggleButton, L"BUTTON", BS_AUTOCHECKBOX | BS_PUSHLIKE, 0, 0, 0, 0, 0, true, false},
    {tk::NativeRole::PushButton, L"BUTTON", BS_PUSHBUTTON, 0, 0, 0, 0, BS_DEFPUSHBUTTON, true, false},
    {tk::NativeRole::Magnifier, magnifierClass, 0, 0, 0, 0, 0, 0, false, false},
};

// Everything CreateWindowExW needs from a layout row but its place and its parent.
struct WindowStyle {
    const wchar_t* className = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    bool showsCaption = false;
    bool clickedOnRelease = false; // a clickable row whose control takes its own clicks
};

// The class of a role that has a window of its own; null for timers and for panels,
// which the form paints.
const NativeClass* nativeClassOf(tk::NativeRole role);
std::optional<WindowStyle> windowStyleFor(const tk::ControlSpec& control);

} // namespace zorbinka::win32
