/*
 * Sends a failed Win32 call's name, error code and system description to the debugger, then
 * restores the last error.
 */
#include "platform/win32/Check.h"

#include <string>

namespace zorbinka::win32 {

void reportFailure(const wchar_t* call) {
    // Read first, because the calls below may overwrite it.
    const DWORD error = GetLastError();
    std::wstring line = L"Zorbinka: ";
    line += call ? call : L"a call";
    line += L" failed: error " + std::to_wstring(error);
    wchar_t* description = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&description), 0, nullptr);
    if (length > 0 && description) {
        // The system's text ends with its own line break.
        line += L" (";
        line.append(description, length);
        // Strips the trailing line break and spaces.
        while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r' || line.back() == L' '))
            line.pop_back();
        line += L")";
    }
    if (description)
        LocalFree(description);
    line += L"\n";
    OutputDebugStringW(line.c_str());
    // Callers of check can still read the original error.
    SetLastError(error);
}

} // namespace zorbinka::win32
