#pragma once

// Functions of system libraries looked up at run time: those only some commands need
// (the shell for a link, version information for the About window), loaded the first
// time they are asked for so a start of the program does not pay for them, and those
// older versions of Windows lack.

#include <windows.h>

namespace zorbinka::win32 {

// The named function of the named library from the system folder, or null when either
// is missing. The library stays loaded for the rest of the run.
FARPROC systemFunction(const wchar_t* library, const char* function);

template <typename Function> Function systemFunctionAs(const wchar_t* library, const char* function) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(systemFunction(library, function)));
}

} // namespace zorbinka::win32
