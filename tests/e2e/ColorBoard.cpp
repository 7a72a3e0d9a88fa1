/*
 * Paints a grid of solid colour patches, `columns` wide, in a topmost popup at the top right of
 * the screen that never takes activation. The popup runs on its own thread with its own message
 * loop. The constructor sizes the patches from the screen and starts that thread. It waits for the
 * ready event, then polls until every patch centre reads its own colour from the screen. The
 * destructor posts a thread-level WM_CLOSE, which the loop turns into DestroyWindow; WM_DESTROY
 * then ends the loop, so the thread can be joined.
 */
#include "e2e/ColorBoard.h"

#include "e2e/Poll.h"
#include "e2e/WindowQuery.h"

#include <algorithm>

namespace zorbinka::e2e {

namespace {

constexpr int columns = 2;
constexpr wchar_t boardClass[] = L"ZorbinkaE2eColorBoard";

LRESULT CALLBACK boardProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client{};
        GetClientRect(window, &client);
        // The window is exactly `columns` patches wide, so this width works out to patchSize_; for
        // example, a 480-pixel client gives 240.
        const int size = client.right / columns;
        for (int i = 0; i < patchCount; ++i) {
            const RECT patch{(i % columns) * size, (i / columns) * size, (i % columns + 1) * size,
                             (i / columns + 1) * size};
            SetDCBrushColor(dc, patchColour(static_cast<Patch>(i)));
            FillRect(dc, &patch, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        }
        EndPaint(window, &ps);
        return 0;
    }
    case WM_MOUSEACTIVATE:
        // A click on the board leaves the activation with whatever window the test made active.
        return MA_NOACTIVATE;
    case WM_CLOSE:
        return 0; // only the test ends the board, whatever keys go astray

    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

COLORREF patchColour(Patch patch) {
    const Rgb colour = patchRgb(patch);
    return RGB(colour.red, colour.green, colour.blue);
}

ColorBoard::ColorBoard() {
    becomeDpiAware();
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Rounds up, so an odd count still gets a row: 5 patches in 2 columns give (5 + 1) / 2 = 3
    // rows.
    const int rows = (patchCount + columns - 1) / columns;
    // Large patches, so a pointer a little off still reads the same colour.
    patchSize_ = std::min(screenWidth / 8, (screenHeight - 40) / rows);
    // Flush with the right edge, 20 pixels down, exactly rows by columns patches in size.
    area_ = {screenWidth - columns * patchSize_, 20, screenWidth, 20 + rows * patchSize_};
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this] { run(); });
    // Waits at most 10 seconds for run() to show the window.
    WaitForSingleObject(ready_, 10000);
    // A shown window is not yet drawn pixels, so this polls until the screen itself reads back
    // every patch colour.
    pollUntil([this] { return onScreen(); });
}

ColorBoard::~ColorBoard() {
    if (threadId_)
        PostThreadMessageW(threadId_, WM_CLOSE, 0, 0);
    if (thread_.joinable())
        thread_.join();
    CloseHandle(ready_);
}

void ColorBoard::run() {
    threadId_ = GetCurrentThreadId();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = boardProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = boardClass;
    RegisterClassExW(&wc);
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, boardClass, L"",
                                  WS_POPUP, area_.left, area_.top, area_.right - area_.left,
                                  area_.bottom - area_.top, nullptr, nullptr, wc.hInstance, nullptr);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    SetEvent(ready_);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Only the destructor's thread message has no window; a WM_CLOSE sent to the window is
        // swallowed by boardProc.
        if (msg.hwnd == nullptr && msg.message == WM_CLOSE) {
            DestroyWindow(window);
            continue;
        }
        DispatchMessageW(&msg);
    }
}

// The middle of the patch's cell; for example, patch 3 sits in column 1, row 1, half a patch into
// it.
POINT ColorBoard::centreOf(Patch patch) const {
    const int i = static_cast<int>(patch);
    return {area_.left + (i % columns) * patchSize_ + patchSize_ / 2,
            area_.top + (i / columns) * patchSize_ + patchSize_ / 2};
}

bool ColorBoard::onScreen() const {
    for (int i = 0; i < patchCount; ++i)
        if (screenPixel(centreOf(static_cast<Patch>(i))) != patchColour(static_cast<Patch>(i)))
            return false;
    return true;
}

} // namespace zorbinka::e2e
