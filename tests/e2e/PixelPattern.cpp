/*
 * Shows a topmost, non-activating side×side popup whose every pixel has a computable colour. The
 * test can then predict, through colourAt, what the screen must show at any point inside it. The
 * window is created and painted on a dedicated thread. variant_ is shared: repaint flips it on the
 * test thread, and patternProc reads it through the pointer stored in GWLP_USERDATA. Construction
 * waits for the ready event and then for the pattern to reach the screen; destruction posts a
 * thread WM_CLOSE and joins.
 */
#include "e2e/PixelPattern.h"

#include "e2e/Poll.h"
#include "e2e/WindowQuery.h"

#include <vector>

namespace zorbinka::e2e {

namespace {

constexpr wchar_t patternClass[] = L"ZorbinkaE2ePixelPattern";

COLORREF colourOf(int x, int y, LONG variant) {
    // x and y are masked to 8 bits, and side is 256, so each column and each row inside the window
    // gets a distinct red and green. For example, (200, 100) in variant 1 gives RGB(200, 100,
    // 0x40).
    return RGB(x & 0xFF, y & 0xFF, variant ? 0x40 : 0xC0);
}

LRESULT CALLBACK patternProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        const auto* self = reinterpret_cast<const volatile LONG*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // Before run stores the pointer, the user data is null and variant 0 is painted.
        const LONG variant = self ? *self : 0;
        std::vector<DWORD> pixels(PixelPattern::side * PixelPattern::side);
        for (int y = 0; y < PixelPattern::side; ++y)
            for (int x = 0; x < PixelPattern::side; ++x) {
                const COLORREF c = colourOf(x, y, variant);
                // A 32-bit BI_RGB pixel is 0x00RRGGBB, while COLORREF is 0x00BBGGRR, so the
                // channels are repacked rather than copied.
                pixels[static_cast<size_t>(y) * PixelPattern::side + x] =
                    (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
            }
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = PixelPattern::side;
        // A negative height makes the bitmap top-down, so row 0 is drawn at the top.
        info.bmiHeader.biHeight = -PixelPattern::side;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        SetDIBitsToDevice(dc, 0, 0, PixelPattern::side, PixelPattern::side, 0, 0, 0, PixelPattern::side,
                          pixels.data(), &info, DIB_RGB_COLORS);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_MOUSEACTIVATE:
        // Clicks on the pattern never take activation from other windows.
        return MA_NOACTIVATE;
    case WM_CLOSE:
        // The window is never destroyed by its own WM_CLOSE, only by the thread message in run.
        return 0;
    case WM_DESTROY:
        // Ends the GetMessageW loop in run, so the thread can be joined.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

PixelPattern::PixelPattern(POINT origin) : origin_(origin) {
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this] { run(); });
    // Waits up to ten seconds for the window, then until sampled pixels match, so callers can read
    // the screen at once.
    WaitForSingleObject(ready_, 10000);
    pollUntil([this] { return onScreen(); });
}

PixelPattern::~PixelPattern() {
    if (threadId_)
        PostThreadMessageW(threadId_, WM_CLOSE, 0, 0);
    if (thread_.joinable())
        thread_.join();
    CloseHandle(ready_);
}

void PixelPattern::run() {
    threadId_ = GetCurrentThreadId();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = patternProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = patternClass;
    RegisterClassExW(&wc);
    window_ =
        CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, patternClass, L"", WS_POPUP,
                        origin_.x, origin_.y, side, side, nullptr, nullptr, wc.hInstance, nullptr);
    // The pointer is set before UpdateWindow forces the first paint, so that paint already reads
    // variant_.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&variant_));
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    UpdateWindow(window_);
    SetEvent(ready_);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // After DestroyWindow, WM_DESTROY posts the quit message that ends this loop.
        if (msg.hwnd == nullptr && msg.message == WM_CLOSE) {
            DestroyWindow(window_);
            continue;
        }
        DispatchMessageW(&msg);
    }
}

COLORREF PixelPattern::colourAt(POINT screen) const {
    return colourOf(screen.x - origin_.x, screen.y - origin_.y, variant_);
}

void PixelPattern::repaint() {
    // InterlockedExchange stores the flipped variant atomically. WM_PAINT redraws every pixel, so
    // no erase is requested.
    InterlockedExchange(&variant_, variant_ ? 0 : 1);
    InvalidateRect(window_, nullptr, FALSE);
    pollUntil([this] { return onScreen(); });
}

bool PixelPattern::onScreen() const {
    // Three samples must all match: near the top left, in the middle, and the bottom right corner.
    // For example, (200, 100) in variant 0 must read RGB(200, 100, 0xC0).
    for (POINT p : {POINT{3, 5}, POINT{200, 100}, POINT{side - 1, side - 1}}) {
        const POINT at{origin_.x + p.x, origin_.y + p.y};
        if (screenPixel(at) != colourAt(at))
            return false;
    }
    return true;
}

} // namespace zorbinka::e2e
