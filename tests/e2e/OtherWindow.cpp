/*
 * Shows a plain window that runs on a thread of its own, whose message loop keeps it answering
 * while the test thread is busy. The constructor waits up to ten seconds for the window to exist.
 * The destructor posts a thread-level WM_CLOSE, which makes the loop destroy the window and end,
 * then joins the thread.
 */
#include "e2e/OtherWindow.h"

namespace zorbinka::e2e {

OtherWindow::OtherWindow(const RECT& area) {
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this, area] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        wc.lpszClassName = L"ZorbinkaE2eOtherApplication";
        RegisterClassExW(&wc);
        window_ = CreateWindowExW(0, wc.lpszClassName, L"Other application", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  area.left, area.top, area.right - area.left, area.bottom - area.top,
                                  nullptr, nullptr, wc.hInstance, nullptr);
        // The event is signalled only after window_ is set, so handle() is valid once the
        // constructor returns in time.
        SetEvent(ready_);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            // A thread message has no window to dispatch to, so it is handled here.
            if (msg.hwnd == nullptr && msg.message == WM_CLOSE)
                DestroyWindow(window_);
            else
                DispatchMessageW(&msg);
            if (!IsWindow(window_))
                break;
        }
    });
    WaitForSingleObject(ready_, 10000);
}

OtherWindow::~OtherWindow() {
    // The window's thread id is the id of the thread that runs the loop.
    PostThreadMessageW(GetWindowThreadProcessId(window_, nullptr), WM_CLOSE, 0, 0);
    if (thread_.joinable())
        thread_.join();
    CloseHandle(ready_);
}

} // namespace zorbinka::e2e
