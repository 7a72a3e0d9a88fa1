// The least a sampler can do: a window whose 10 ms timer makes the four calls of one
// sampling tick (pointer position, display context, one pixel, context freed) and
// nothing else. The real program's processor time is measured against this one's.

#include <windows.h>

namespace {

constexpr UINT_PTR tickTimer = 1;
constexpr UINT tickMilliseconds = 10;

// Kept where the optimiser cannot drop the read.
volatile COLORREF lastPixel = 0;

void tick() {
    POINT cursor{};
    GetCursorPos(&cursor);
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    lastPixel = GetPixel(display, cursor.x, cursor.y);
    DeleteDC(display);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam == tickTimer)
            tick();
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"ZorbinkaBaselineTick";
    RegisterClassExW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"Baseline tick", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 240, 120, nullptr, nullptr, instance, nullptr);
    SetTimer(window, tickTimer, tickMilliseconds, nullptr);
    ShowWindow(window, show);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
