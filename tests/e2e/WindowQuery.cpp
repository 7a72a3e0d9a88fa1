/*
 * Helpers for reading another process through its windows. They convert between UTF-8 and UTF-16,
 * find the program's top-level forms by process and class, and tell the three views apart by a
 * control each one owns. They also read text, focus and check state through messages sent with a
 * time limit, and give window geometry in screen pixels. becomeDpiAware should run before any
 * geometry is read, so that positions agree with the program's own.
 */
#include "e2e/WindowQuery.h"

#include "views/extended/AdvancedLayout.h"
#include "views/standard/UkazatelLayout.h"

namespace zorbinka::e2e {

std::wstring widen(const std::string& utf8) {
    // A zero length makes MultiByteToWideChar fail, so an empty string returns before the calls.
    if (utf8.empty())
        return {};
    // With no output buffer, this first call returns the number of UTF-16 units needed; the second
    // call fills a buffer of exactly that size.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string narrow(const std::wstring& wide) {
    if (wide.empty())
        return {};
    // The same two-step pattern as widen: the first call gives the byte count, the second fills
    // the string.
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string utf8(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr,
                        nullptr);
    return utf8;
}

void becomeDpiAware() {
    // A function-local static runs the lambda once, so later calls do nothing.
    static const bool done = [] {
        using SetContextFn = BOOL(WINAPI*)(HANDLE);
        HMODULE user32 = GetModuleHandleW(L"user32.dll");
        // The function is looked up at run time; where user32 does not export it, the older
        // system-wide DPI call is used instead.
        auto setContext = reinterpret_cast<SetContextFn>(
            reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
        if (setContext)
            setContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4))); // per monitor, version 2
        else
            SetProcessDPIAware();
        return true;
    }();
    (void)done;
}

std::vector<HWND> windowsOf(DWORD processId, const std::string& className) {
    struct Search {
        DWORD processId;
        const std::string& className;
        std::vector<HWND> found;
    } search{processId, className, {}};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s.processId && classOf(window) == s.className)
                s.found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> formsOf(DWORD processId) {
    return windowsOf(processId, "ZorbinkaForm");
}

HWND controlOf(HWND form, int layoutId) {
    // A null form gives a null control, so chained queries on a view that is not there end up with
    // null.
    return form ? GetDlgItem(form, controlIdBase + layoutId) : nullptr;
}

std::string classOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return narrow(name);
}

std::string textOf(HWND window) {
    // Marker strings are returned for a missing window or one that does not answer, so comparisons
    // fail with a readable value. SMTO_ABORTIFHUNG with a 2000 ms limit keeps a hung program from
    // blocking the test.
    if (!window)
        return "<no window>";
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
        return "<no answer>";
    // The extra unit leaves room for the terminating null that WM_GETTEXT writes; `copied`
    // excludes it, so the resize drops it.
    std::wstring buffer(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                             SMTO_ABORTIFHUNG, 2000, &copied))
        return "<no answer>";
    buffer.resize(copied);
    return narrow(buffer);
}

RECT screenRectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

POINT centreOf(const RECT& rect) {
    // Integer division rounds down: with left 10 and right 21, x is 15.
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

POINT centreOf(HWND window) {
    return centreOf(screenRectOf(window));
}

SIZE sizeOf(HWND window) {
    const RECT rect = screenRectOf(window);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

SIZE clientSizeOf(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    // A client rectangle always starts at 0,0, so its right and bottom edges are the width and
    // height.
    return {rect.right, rect.bottom};
}

RECT clientScreenRectOf(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    // The RECT is treated as two POINTs, its top-left and bottom-right corners, and both are
    // mapped from client to screen coordinates.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool isShown(HWND window) {
    return window && IsWindow(window) && IsWindowVisible(window);
}

bool isEnabled(HWND window) {
    return window && IsWindowEnabled(window);
}

bool isTopmost(HWND window) {
    return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

bool isChecked(HWND button) {
    DWORD_PTR state = 0;
    // A failed or timed-out send leaves the state at 0, which reads as unchecked.
    SendMessageTimeoutW(button, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &state);
    return state == BST_CHECKED;
}

HWND ownerOf(HWND window) {
    return GetWindow(window, GW_OWNER);
}

HWND focusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // Focus is held per thread, so it is read from the GUI thread that owns `window`; a failure
    // gives null.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

HWND standardViewOf(DWORD processId) {
    for (HWND form : formsOf(processId))
        if (classOf(controlOf(form, Ukazatel_Text9)) == "Edit")
            return form;
    return nullptr;
}

HWND extendedViewOf(DWORD processId) {
    for (HWND form : formsOf(processId))
        if (controlOf(form, Advanced_Image13))
            return form;
    return nullptr;
}

HWND aboutWindowOf(DWORD processId) {
    for (HWND form : formsOf(processId))
        if (textOf(form) == "Informace o programu Zorbinka")
            return form;
    return nullptr;
}

COLORREF screenPixel(POINT point) {
    // The whole-screen DC gives whatever is on top at that point.
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, point.x, point.y);
    ReleaseDC(nullptr, screen);
    return colour;
}

} // namespace zorbinka::e2e
