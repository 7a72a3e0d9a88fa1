#pragma once

// The Win32 window class and styles behind each native role of a layout row
// (platform/LayoutRules.h), as one table.

#include "platform/LayoutRules.h"

#include <windows.h>

#include <optional>

namespace zorbinka::win32 {

// The swatch's own window class: one solid colour, painted without a brush per colour.
inline constexpr wchar_t swatchClass[] = L"ZorbinkaPicture";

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
};

// Labels and pictures report mouse input (SS_NOTIFY) so that they can be clicked, take
// the hand pointer and show tooltips; their clicks are taken on release by the control.
inline constexpr NativeClass nativeClasses[] = {
    {tk::NativeRole::Label, L"STATIC", SS_NOTIFY | SS_LEFT, 0, SS_SUNKEN, 0, SS_CENTER, 0, true},
    {tk::NativeRole::Edit, L"EDIT", ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE, 0, 0, 0, 0, true},
    {tk::NativeRole::Swatch, swatchClass, 0, 0, 0, WS_EX_CLIENTEDGE, 0, 0, false},
    {tk::NativeRole::GroupBox, L"BUTTON", BS_GROUPBOX, 0, 0, 0, 0, 0, true},
    {tk::NativeRole::Picture, L"STATIC", SS_OWNERDRAW | SS_NOTIFY, 0, 0, 0, 0, 0, false},
    {tk::NativeRole::ToggleButton, L"BUTTON", BS_AUTOCHECKBOX | BS_PUSHLIKE, 0, 0, 0, 0, 0, true},
    {tk::NativeRole::PushButton, L"BUTTON", BS_PUSHBUTTON, 0, 0, 0, 0, BS_DEFPUSHBUTTON, true},
};

// Everything CreateWindowExW needs from a layout row but its place and its parent.
struct WindowStyle {
    const wchar_t* className = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    bool showsCaption = false;
};

// The class of a role that has a window of its own; null for timers and for panels,
// which the form paints.
const NativeClass* nativeClassOf(tk::NativeRole role);
std::optional<WindowStyle> windowStyleFor(const tk::ControlSpec& control);

} // namespace zorbinka::win32
