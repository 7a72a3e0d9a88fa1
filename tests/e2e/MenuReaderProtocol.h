#pragma once

// What the test and its menu-reading hook, which runs inside the program under test,
// agree on. Under Wine another process cannot read a window's menu, so the test
// installs the hook on the program's user-interface thread and posts it a request; the
// hook reads the menu there and sends it back.

#include <windows.h>

namespace zorbinka::e2e::menureader {

// The hook DLL, beside the test program unless the environment variable names it.
inline constexpr wchar_t dllVariable[] = L"ZORBINKA_E2E_MENU_READER";
inline constexpr wchar_t dllName[] = L"zorbinka_e2e_menu_reader.dll";
// The WH_GETMESSAGE hook procedure the DLL exports.
inline constexpr char hookProcName[] = "readMenuHook";

// Posted to a form, with the test's window that takes the answer in wParam.
inline constexpr wchar_t requestName[] = L"ZorbinkaE2eReadMenu";

// The answer is a WM_COPYDATA with this tag, its data the menu as UTF-16 without a
// terminator: one line per item, ended by '\n', indented by two spaces per level below
// the menu bar, a separator written as "-". A form without a menu answers with no
// lines; a menu that cannot be read gives the line "<unreadable>".
inline constexpr ULONG_PTR answerTag = 0x5A4D4E55;
inline constexpr wchar_t separatorText[] = L"-";
inline constexpr wchar_t unreadableText[] = L"<unreadable>";

} // namespace zorbinka::e2e::menureader
