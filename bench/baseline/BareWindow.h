#pragma once

// What the baseline programs share: one plain top-level window of their own class,
// a 10 ms timer that runs their tick when they have one, the tick's four calls and the
// message loop.

#include "sampling/SamplingTick.h"

#include <windows.h>

namespace zorbinka::bench::bare {

inline constexpr UINT_PTR tickTimer = 1;
// The same interval as the program's sampling.
inline constexpr UINT tickMilliseconds = zorbinka::samplingIntervalMs;

// Run on each timer event once startTicking has been called.
inline void (*onTick)() = nullptr;

// The four calls of one sampling tick: pointer position, display context, the pixel
// under the pointer, context freed.
inline COLORREF pixelUnderPointer() {
    POINT cursor{};
    GetCursorPos(&cursor);
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    const COLORREF pixel = GetPixel(display, cursor.x, cursor.y);
    DeleteDC(display);
    return pixel;
}

inline LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam == tickTimer && onTick)
            onTick();
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

inline HWND createWindow(HINSTANCE instance, const wchar_t* className, const wchar_t* title, int width,
                         int height) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = className;
    RegisterClassExW(&wc);
    return CreateWindowExW(0, className, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, width,
                           height, nullptr, nullptr, instance, nullptr);
}

inline void startTicking(HWND window, void (*tick)()) {
    onTick = tick;
    SetTimer(window, tickTimer, tickMilliseconds, nullptr);
}

inline int runMessageLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

} // namespace zorbinka::bench::bare
