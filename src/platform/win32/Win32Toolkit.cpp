/*
 * Implements the Windows side of the toolkit. The constructor registers the form window classes
 * and a class for a message-only service window. Forms report their creation and destruction here,
 * and the last one to close posts the quit. Every message taken by runMessageLoop or waitForEvents
 * goes through dispatch, which offers keyboard messages to the form's key preview, accelerators
 * and dialog navigation first. Copies to the clipboard go through the service window: when another
 * program holds the clipboard, a timer on that window retries until the copy lands or its patience
 * runs out.
 */
#include "platform/win32/Win32Toolkit.h"

#include "platform/win32/Check.h"
#include "platform/win32/Handles.h"
#include "platform/win32/SystemLibrary.h"
#include "platform/win32/Text.h"
#include "platform/win32/Win32Form.h"
#include "resources/ResourceIds.h"

#include "BuildInfo.h"

#include <windows.h>

#include <winver.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zorbinka::win32 {

namespace {

constexpr wchar_t serviceClass[] = L"ZorbinkaService";
// The timer ID on the service window that serviceProc answers to.
constexpr UINT_PTR clipboardRetryTimer = 1;
// With 0.4 s of patience, this allows about 20 tries before a copy is dropped.
constexpr UINT clipboardRetryMilliseconds = 20;
// How long a copy waits for a clipboard held by another program before it is given up.
constexpr double clipboardPatienceSeconds = 0.4;

// GetKeyState returns a negative value while a key is down, as of the message now being handled.
std::int16_t currentShiftState() {
    std::int16_t shift = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        shift |= tk::shiftMaskShift;
    if (GetKeyState(VK_CONTROL) < 0)
        shift |= tk::shiftMaskCtrl;
    if (GetKeyState(VK_MENU) < 0)
        shift |= tk::shiftMaskAlt;
    return shift;
}

// A result equal to the buffer size means the path was truncated, so the buffer doubles (260, 520,
// 1040 and so on) until it fits. A result of 0 means failure and gives an empty string.
std::wstring modulePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

Win32Toolkit::Win32Toolkit(HINSTANCE instance) : instance_(instance) {
    // Read once here; clockSeconds divides every counter reading by it.
    QueryPerformanceFrequency(&frequency_);
    Win32Form::registerClasses(instance);

    WNDCLASSEXW service{};
    service.cbSize = sizeof service;
    service.lpfnWndProc = serviceProc;
    service.hInstance = instance;
    service.lpszClassName = serviceClass;
    check(RegisterClassExW(&service), L"RegisterClassExW (clipboard owner)");
}

HCURSOR Win32Toolkit::handCursor() {
    // Loaded when first pointed at: nothing on the way to the first window needs it.
    if (!handCursor_ && !handCursorTried_) {
        // Set before the load, so a failed load is attempted only once.
        handCursorTried_ = true;
        handCursor_.reset(
            check(static_cast<HCURSOR>(LoadImageW(instance_, MAKEINTRESOURCEW(ZORBINKA_IDC_HAND),
                                                  IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE)),
                  L"LoadImageW (hand cursor)"));
    }
    return handCursor_.get();
}

Win32Toolkit::~Win32Toolkit() = default;

std::unique_ptr<tk::Form> Win32Toolkit::createForm(const tk::FormSpec& layout, tk::FormEvents& events) {
    return std::make_unique<Win32Form>(*this, layout, events);
}

void Win32Toolkit::formCreated(Win32Form* form) {
    forms_.push_back(form);
}

void Win32Toolkit::formDestroyed(Win32Form* form) {
    const auto before = forms_.size();
    // This removes every copy of the pointer. The before != 0 test keeps a destruction with an
    // already empty list from posting a second quit.
    std::erase(forms_, form);
    // The program ends when its last window has closed.
    if (before != 0 && forms_.empty())
        PostQuitMessage(0);
}

Win32Form* Win32Toolkit::formOf(HWND window) const {
    // Keyboard messages go to the control that has focus, so the form is found through its
    // top-level ancestor. A null window gives no form.
    return window ? Win32Form::fromWindow(GetAncestor(window, GA_ROOT)) : nullptr;
}

void Win32Toolkit::dispatch(MSG& msg) {
    // Only keyboard messages have anything for the key preview, the menu shortcuts and
    // the dialog navigation; timer ticks and paints go straight to their window.
    const bool keyboard = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
    if (Win32Form* form = keyboard ? formOf(msg.hwnd) : nullptr) {
        // Accelerators and dialog navigation need the top-level window, not the focused control.
        HWND root = form->hwnd();
        if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && form->keyPreview()) {
            // For key-down messages, wParam is the virtual-key code.
            form->events().onKeyDown(static_cast<std::int16_t>(msg.wParam), currentShiftState());
            // The handler may have closed the window; the key then goes nowhere.
            if (!IsWindow(msg.hwnd) || formOf(msg.hwnd) != form)
                return;
        }
        // On a match, TranslateAcceleratorW sends WM_COMMAND to root and consumes the message.
        if (HACCEL accelerators = form->accelerators();
            accelerators && TranslateAcceleratorW(root, accelerators, &msg))
            return;
        // IsDialogMessageW gives Tab and arrow navigation between the form's controls, and
        // consumes the keys it uses.
        if (IsWindow(root) && IsDialogMessageW(root, &msg))
            return;
    }
    // Reached by non-keyboard messages, by windows without a form, and by keys nothing consumed.
    // TranslateMessage produces WM_CHAR from key-downs.
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

int Win32Toolkit::runMessageLoop() {
    MSG msg;
    for (;;) {
        // A result of 0 is WM_QUIT, whose wParam is the code passed to PostQuitMessage (0 from
        // formDestroyed). A result of -1 is an error and ends the loop with code 1.
        const BOOL result = GetMessageW(&msg, nullptr, 0, 0);
        if (result == 0)
            return static_cast<int>(msg.wParam);
        if (result == -1)
            return 1;
        dispatch(msg);
    }
}

// Waits until deadline (on the clockSeconds scale) or until input arrives, then dispatches
// everything queued. Returns false once a quit has been seen.
bool Win32Toolkit::waitForEvents(double deadline) {
    if (quitting_)
        return false;
    const double remaining = deadline - clockSeconds();
    if (remaining > 0) {
        // The wait is capped at an hour and rounded up: 1.2 ms remaining waits 2 ms, so a timeout
        // alone never wakes before the deadline.
        const DWORD milliseconds = static_cast<DWORD>(std::ceil(std::min(remaining, 3600.0) * 1000.0));
        MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Leave the quit for the outer loop, which ends the program.
            quitting_ = true;
            // The quit is queued again with the same code for runMessageLoop. quitting_ makes
            // later calls return at once.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        dispatch(msg);
    }
    return true;
}

double Win32Toolkit::clockSeconds() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // The origin is arbitrary, so only differences mean anything, such as the comparison with
    // clipboardDeadline_.
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency_.QuadPart);
}

void Win32Toolkit::copyToClipboard(std::string_view text) {
    // The clipboard's owner window is made at the first copy, not at start-up.
    if (!serviceWindow_) {
        // HWND_MESSAGE makes a window that is never shown and gets no broadcasts.
        serviceWindow_.reset(check(
            CreateWindowExW(0, serviceClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance_, nullptr),
            L"CreateWindowExW (clipboard owner)"));
        // serviceProc finds the toolkit through this; until it is set, messages go to
        // DefWindowProcW.
        if (serviceWindow_)
            SetWindowLongPtrW(serviceWindow_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // A newer copy replaces one still waiting for the clipboard.
    pendingClipboard_ = widen(text);
    clipboardPending_ = true;
    // For example, a copy made at 10.0 s is retried until 10.4 s.
    clipboardDeadline_ = clockSeconds() + clipboardPatienceSeconds;
    // The first try is immediate; the timer starts only if the clipboard is held elsewhere.
    if (!tryClipboard() && serviceWindow_)
        check(SetTimer(serviceWindow_.get(), clipboardRetryTimer, clipboardRetryMilliseconds, nullptr),
              L"SetTimer (clipboard retry)");
}

bool Win32Toolkit::tryClipboard() {
    ClipboardGuard clipboard(serviceWindow_.get());
    if (!clipboard.open())
        return false;
    // Empties the clipboard and makes the service window its owner.
    EmptyClipboard();
    // Counts the terminating null: "abc" takes (3 + 1) * 2 = 8 bytes.
    const size_t bytes = (pendingClipboard_.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* target = GlobalLock(memory)) {
            std::memcpy(target, pendingClipboard_.c_str(), bytes);
            // Once SetClipboardData succeeds, the system owns the memory; only on failure is it
            // freed here.
            GlobalUnlock(memory);
            // Windows makes CF_TEXT from this for programs that read plain ANSI text.
            if (!SetClipboardData(CF_UNICODETEXT, memory))
                GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    // Reached whenever the clipboard opened, even if allocation failed, so the copy is never
    // retried after this point.
    clipboardPending_ = false;
    pendingClipboard_.clear();
    if (serviceWindow_)
        KillTimer(serviceWindow_.get(), clipboardRetryTimer);
    return true;
}

LRESULT CALLBACK Win32Toolkit::serviceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Win32Toolkit*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // self stays null until copyToClipboard stores it.
    if (self && message == WM_TIMER && wParam == clipboardRetryTimer) {
        // With nothing pending, or after a successful try, the timer stops. After a failed try it
        // keeps running until the deadline passes.
        if (!self->clipboardPending_ || self->tryClipboard())
            KillTimer(window, clipboardRetryTimer);
        else if (self->clockSeconds() > self->clipboardDeadline_) {
            // Another program keeps the clipboard: this copy is given up silently.
            self->clipboardPending_ = false;
            self->pendingClipboard_.clear();
            KillTimer(window, clipboardRetryTimer);
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void Win32Toolkit::messageBox(tk::Form* owner, std::string_view text, std::string_view title) {
    // A null owner gives an unowned box.
    HWND ownerWindow = owner ? reinterpret_cast<HWND>(owner->hWnd()) : nullptr;
    // The message box runs its own modal loop, so messages during it bypass dispatch.
    MessageBoxW(ownerWindow, widen(text).c_str(), widen(title).c_str(), MB_OK | MB_ICONINFORMATION);
}

void Win32Toolkit::beep() {
    MessageBeep(MB_OK);
}

std::string Win32Toolkit::programFolder() {
    std::wstring path = modulePath();
    const auto slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return ".";
    // A drive root keeps its backslash ("C:\"), so joining a file name stays absolute.
    const bool root = slash == 2 && path.size() > 1 && path[1] == L':';
    path.resize(root ? slash + 1 : slash);
    return narrow(path);
}

tk::VersionNumbers Win32Toolkit::versionNumbers() {
    tk::VersionNumbers fallback{static_cast<std::int16_t>(build::versionMajor),
                                static_cast<std::int16_t>(build::versionMinor),
                                static_cast<std::int16_t>(build::versionRevision)};
    // Version information is read only when the About window asks for it.
    static const auto infoSize =
        systemFunctionAs<decltype(&::GetFileVersionInfoSizeW)>(L"version.dll", "GetFileVersionInfoSizeW");
    static const auto infoRead =
        systemFunctionAs<decltype(&::GetFileVersionInfoW)>(L"version.dll", "GetFileVersionInfoW");
    static const auto infoQuery =
        systemFunctionAs<decltype(&::VerQueryValueW)>(L"version.dll", "VerQueryValueW");
    if (!infoSize || !infoRead || !infoQuery)
        return fallback;
    const std::wstring path = modulePath();
    DWORD ignored = 0;
    const DWORD size = infoSize(path.c_str(), &ignored);
    if (size == 0)
        return fallback;
    std::vector<unsigned char> data(size);
    if (!infoRead(path.c_str(), 0, size, data.data()))
        return fallback;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    // "\\" asks for the root block, VS_FIXEDFILEINFO; a shorter block falls back to the build
    // constants.
    if (!infoQuery(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info ||
        length < sizeof(VS_FIXEDFILEINFO))
        return fallback;
    return {static_cast<std::int16_t>(HIWORD(info->dwFileVersionMS)),
            static_cast<std::int16_t>(LOWORD(info->dwFileVersionMS)),
            static_cast<std::int16_t>(LOWORD(info->dwFileVersionLS))};
}

void Win32Toolkit::endProgram() {
    // Ends the process at once; runMessageLoop never returns and the objects on WinMain's stack
    // are not destroyed.
    ExitProcess(0);
}

} // namespace zorbinka::win32
