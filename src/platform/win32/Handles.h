#pragma once

// Small move-only owners of Win32 handles: each closes its handle exactly once.

#include <windows.h>

#include <utility>

namespace zorbinka::win32 {

template <typename Handle, auto Close> class unique_handle {
public:
    unique_handle() = default;
    explicit unique_handle(Handle h) : h_(h) {}
    unique_handle(const unique_handle&) = delete;
    unique_handle& operator=(const unique_handle&) = delete;
    unique_handle(unique_handle&& other) noexcept : h_(std::exchange(other.h_, Handle{})) {}
    unique_handle& operator=(unique_handle&& other) noexcept {
        if (this != &other)
            reset(std::exchange(other.h_, Handle{}));
        return *this;
    }
    ~unique_handle() { reset(); }

    Handle get() const { return h_; }
    explicit operator bool() const { return h_ != Handle{}; }
    void reset(Handle h = Handle{}) {
        if (h_)
            Close(h_);
        h_ = h;
    }
    Handle release() { return std::exchange(h_, Handle{}); }

private:
    Handle h_{};
};

inline void closeFont(HFONT h) {
    DeleteObject(h);
}
inline void closeBrush(HBRUSH h) {
    DeleteObject(h);
}
inline void closeBitmap(HBITMAP h) {
    DeleteObject(h);
}
inline void closeDc(HDC h) {
    DeleteDC(h);
}
inline void closeIcon(HICON h) {
    DestroyIcon(h);
}
inline void closeAccel(HACCEL h) {
    DestroyAcceleratorTable(h);
}
inline void closeMenu(HMENU h) {
    DestroyMenu(h);
}
inline void closeCursor(HCURSOR h) {
    DestroyCursor(h);
}
inline void closeWindow(HWND h) {
    DestroyWindow(h);
}

using unique_hfont = unique_handle<HFONT, closeFont>;
using unique_hbrush = unique_handle<HBRUSH, closeBrush>;
using unique_hdc = unique_handle<HDC, closeDc>; // made by CreateDC or CreateCompatibleDC
using unique_hbitmap = unique_handle<HBITMAP, closeBitmap>;
using unique_hicon = unique_handle<HICON, closeIcon>;
using unique_haccel = unique_handle<HACCEL, closeAccel>;
using unique_hmenu = unique_handle<HMENU, closeMenu>;
// For cursors loaded from the program's resources (not shared system cursors).
using unique_hcursor = unique_handle<HCURSOR, closeCursor>;
// For windows no parent destroys: message-only and top-level helper windows.
using unique_hwnd = unique_handle<HWND, closeWindow>;

// Open clipboard for the guard's lifetime; always closed again.
class ClipboardGuard {
public:
    explicit ClipboardGuard(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
    ClipboardGuard(const ClipboardGuard&) = delete;
    ClipboardGuard& operator=(const ClipboardGuard&) = delete;
    ~ClipboardGuard() {
        if (open_)
            CloseClipboard();
    }
    bool open() const { return open_; }

private:
    bool open_;
};

} // namespace zorbinka::win32
