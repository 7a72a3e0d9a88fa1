// The least a picker that shows its reading can do: the bare tick's four calls every
// 10 ms, and, when the pixel differs from the last one, nine EDIT boxes given a text
// each (no swatch, no conversion worth the name). With the pointer moving, the real
// program is set against this one to show what the nine fields alone cost.

#include <windows.h>

#include <cwchar>

namespace {

constexpr UINT_PTR tickTimer = 1;
constexpr UINT tickMilliseconds = 10;
constexpr int fieldCount = 9;

HWND fields[fieldCount] = {};
COLORREF shown = CLR_INVALID;

void tick() {
    POINT cursor{};
    GetCursorPos(&cursor);
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    const COLORREF pixel = GetPixel(display, cursor.x, cursor.y);
    DeleteDC(display);
    if (pixel == shown)
        return;
    shown = pixel;
    const unsigned r = GetRValue(pixel), g = GetGValue(pixel), b = GetBValue(pixel);
    wchar_t text[fieldCount][16];
    std::swprintf(text[0], 16, L"%u", r);
    std::swprintf(text[1], 16, L"%u", g);
    std::swprintf(text[2], 16, L"%u", b);
    std::swprintf(text[3], 16, L"%u", (r + g + b) / 3);
    std::swprintf(text[4], 16, L"%u", r ^ g);
    std::swprintf(text[5], 16, L"%u", g ^ b);
    std::swprintf(text[6], 16, L"%lu", static_cast<unsigned long>(pixel));
    std::swprintf(text[7], 16, L"%06lX", static_cast<unsigned long>(pixel));
    std::swprintf(text[8], 16, L"#%02X%02X%02X", r, g, b);
    for (int i = 0; i < fieldCount; ++i)
        SetWindowTextW(fields[i], text[i]);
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
    wc.lpszClassName = L"ZorbinkaBaselineFields";
    RegisterClassExW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"Baseline fields", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 420, 160, nullptr, nullptr, instance, nullptr);
    for (int i = 0; i < fieldCount; ++i)
        fields[i] = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                                    10 + (i % 3) * 130, 10 + (i / 3) * 30, 120, 24, window, nullptr, instance,
                                    nullptr);
    SetTimer(window, tickTimer, tickMilliseconds, nullptr);
    ShowWindow(window, show);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
