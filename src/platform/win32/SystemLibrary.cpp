#include "platform/win32/SystemLibrary.h"

#include <string>

namespace zorbinka::win32 {

FARPROC systemFunction(const wchar_t* library, const char* function) {
    // Named by its full path in the system folder: a copy of the library lying beside
    // the program or in the current folder is never the one loaded.
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    const std::wstring path = std::wstring(folder, length) + L"\\" + library;
    HMODULE module = GetModuleHandleW(path.c_str());
    if (!module)
        module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    return module ? GetProcAddress(module, function) : nullptr;
}

} // namespace zorbinka::win32
