#pragma once

// A window's menu as the program itself holds it. Under Wine another process cannot
// read a window's menu, so the menu is read inside the program by a hook of the test's
// own (MenuReaderHook.cpp); on Windows the same path works.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace zorbinka::e2e {

// The menu of `form` as UTF-8: one entry per item in menu order, each submenu's items
// right after its own entry and indented by two spaces per level, a separator as "-".
// Nothing when the program's thread never answered.
std::optional<std::vector<std::string>> menuOf(HWND form);

} // namespace zorbinka::e2e
