#pragma once

// Failed Win32 calls are told to a developer's debugger, never to the user: the program
// shows no error messages, but a window, font or timer that could not be made should
// not go unnoticed while the program is being worked on.

#include <windows.h>

namespace zorbinka::win32 {

// Writes "<call> failed: error <GetLastError()>" through OutputDebugStringW. The last
// error is left as it was.
void reportFailure(const wchar_t* call);

// Passes `result` through; a null, zero or false result is reported as a failure of
// `call` ("CreateWindowExW").
template <typename Result> Result check(Result result, const wchar_t* call) {
    if (!result)
        reportFailure(call);
    return result;
}

} // namespace zorbinka::win32
