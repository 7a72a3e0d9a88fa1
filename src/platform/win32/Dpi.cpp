#include "platform/win32/Dpi.h"

#include "platform/win32/SystemLibrary.h"

namespace zorbinka::win32 {

namespace {

// User32 functions newer than Windows 7, looked up at run time so the program still
// starts there.
template <typename Function> Function user32Function(const char* name) {
    return systemFunctionAs<Function>(L"user32.dll", name);
}

} // namespace

UINT systemDpi() {
    using GetDpiForSystemFn = UINT(WINAPI*)();
    static auto getDpiForSystem = user32Function<GetDpiForSystemFn>("GetDpiForSystem");
    if (getDpiForSystem)
        return getDpiForSystem();
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : defaultDpi;
}

UINT dpiForWindow(HWND window) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static auto getDpiForWindow = user32Function<GetDpiForWindowFn>("GetDpiForWindow");
    if (getDpiForWindow && window) {
        const UINT dpi = getDpiForWindow(window);
        if (dpi != 0)
            return dpi;
    }
    return systemDpi();
}

bool adjustWindowRect(RECT& rect, DWORD style, bool hasMenu, DWORD exStyle, UINT dpi) {
    using AdjustFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static auto adjustForDpi = user32Function<AdjustFn>("AdjustWindowRectExForDpi");
    if (adjustForDpi)
        return adjustForDpi(&rect, style, hasMenu, exStyle, dpi) != FALSE;
    return AdjustWindowRectEx(&rect, style, hasMenu, exStyle) != FALSE;
}

void enablePerMonitorDpiAwareness() {
    // The manifest declares the awareness; this covers a copy of the program whose
    // manifest was stripped. It fails harmlessly when the manifest already set it.
    using SetContextFn = BOOL(WINAPI*)(HANDLE);
    if (auto setContext = user32Function<SetContextFn>("SetProcessDpiAwarenessContext")) {
        setContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4))); // PER_MONITOR_AWARE_V2
        return;
    }
    using SetAwareFn = BOOL(WINAPI*)();
    if (auto setAware = user32Function<SetAwareFn>("SetProcessDPIAware"))
        setAware();
}

} // namespace zorbinka::win32
