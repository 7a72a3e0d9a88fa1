#pragma once

#include <windows.h>

namespace zorbinka::win32 {

inline constexpr UINT defaultDpi = 96;

// Layout stays in twips; the one conversion to pixels is tk::twipsToPixels
// (platform/LayoutRules.h).

// Per-monitor DPI functions, looked up at run time so the program still starts on
// systems that lack them (they fall back to the system DPI).
UINT dpiForWindow(HWND window);
UINT systemDpi();
bool adjustWindowRect(RECT& rect, DWORD style, bool hasMenu, DWORD exStyle, UINT dpi);
void enablePerMonitorDpiAwareness();

} // namespace zorbinka::win32
