#pragma once

// Reading the program back through its windows, as another process sees them.

#include <windows.h>

#include <string>
#include <vector>

namespace zorbinka::e2e {

// Child controls carry the dialog id 1000 + their layout id.
inline constexpr int controlIdBase = 1000;

std::wstring widen(const std::string& utf8);
std::string narrow(const std::wstring& wide);

// Makes this process work in physical pixels, like the program, at any DPI.
void becomeDpiAware();

// The top-level windows of one process with the given class; the program's own
// windows have the class "ZorbinkaForm", menus that are open "#32768".
std::vector<HWND> windowsOf(DWORD processId, const std::string& className);
std::vector<HWND> formsOf(DWORD processId);

HWND controlOf(HWND form, int layoutId);
std::string classOf(HWND window);
// The window's text through WM_GETTEXT, as UTF-8.
std::string textOf(HWND window);

RECT screenRectOf(HWND window);
POINT centreOf(HWND window);
POINT centreOf(const RECT& rect);
SIZE sizeOf(HWND window);
SIZE clientSizeOf(HWND window);
RECT clientScreenRectOf(HWND window);

bool isShown(HWND window); // exists and is visible
bool isEnabled(HWND window);
bool isTopmost(HWND window);
bool isChecked(HWND button);
HWND ownerOf(HWND window);
// The control that has the keyboard focus in the thread that owns `window`.
HWND focusOf(HWND window);

// The program's three windows in one of its processes, null while there is none. Each
// is known by a control of its own; a window being destroyed has lost its controls
// before it goes and is none of them.
HWND standardViewOf(DWORD processId);
HWND extendedViewOf(DWORD processId);
HWND aboutWindowOf(DWORD processId);

// The colour of a screen pixel as every process sees the screen.
COLORREF screenPixel(POINT point);

} // namespace zorbinka::e2e
