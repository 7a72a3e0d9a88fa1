/*
 * Reads a form's menu from inside the program under test. It loads the hook DLL and installs its
 * WH_GETMESSAGE hook on the thread that owns the form. It then posts the registered request
 * message, passing a message-only window's handle in wParam. The hook answers with WM_COPYDATA;
 * answerProc stores the text in the optional whose address was given at window creation, while
 * pollUntil pumps this thread's messages until the optional is filled. The RAII holders are
 * destroyed in reverse order, so the window goes first, then the hook is removed, then the library
 * is freed.
 */
#include "e2e/MenuReader.h"

#include "e2e/MenuReaderProtocol.h"
#include "e2e/Poll.h"
#include "e2e/Program.h"
#include "e2e/WindowQuery.h"

#include <cstdio>
#include <memory>
#include <type_traits>

namespace zorbinka::e2e {

namespace {

// Deleters that let std::unique_ptr own the library, the hook and the answer window, releasing
// each with its matching Win32 call.
struct LibraryFree {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
struct HookRemove {
    void operator()(HHOOK hook) const { UnhookWindowsHookEx(hook); }
};
struct WindowDestroy {
    void operator()(HWND window) const { DestroyWindow(window); }
};
using unique_library = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryFree>;
using unique_hook = std::unique_ptr<std::remove_pointer_t<HHOOK>, HookRemove>;
using unique_window = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroy>;

constexpr wchar_t answerClass[] = L"ZorbinkaE2eMenuAnswer";

// Keeps the first answer in the std::optional<std::wstring> the window was made with.
LRESULT CALLBACK answerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE is the first message that carries the CREATESTRUCT. Storing lpCreateParams, the
    // address of `answer` from makeAnswerWindow, in GWLP_USERDATA lets later messages find it.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == WM_COPYDATA) {
        auto* answer =
            reinterpret_cast<std::optional<std::wstring>*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // Messages that arrive before WM_NCCREATE find null user data. Copies with any other tag
        // fall through to DefWindowProcW.
        if (answer && data && data->dwData == menureader::answerTag) {
            // The data has no terminator and cbData counts bytes, so the length is bytes divided
            // by sizeof(wchar_t). For example, 24 bytes give 12 characters.
            answer->emplace(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(wchar_t));
            // TRUE tells the sender that the data was taken.
            return TRUE;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

unique_window makeAnswerWindow(std::optional<std::wstring>& answer) {
    // The class is registered once per process. A failed registration stays cached, so every later
    // call also returns null.
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = answerProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = answerClass;
        return RegisterClassW(&windowClass) != 0;
    }();
    if (!registered)
        return nullptr;
    // HWND_MESSAGE makes an invisible message-only window that can still receive the sent
    // WM_COPYDATA. `answer` must outlive the window, because the window keeps its address.
    return unique_window(CreateWindowExW(0, answerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                         GetModuleHandleW(nullptr), &answer));
}

// Only text ended by '\n' becomes a line, and empty text gives no lines. For example, L"File\n
// Open\n" gives {"File", "  Open"}.
std::vector<std::string> linesOf(const std::wstring& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find(L'\n'); end != std::wstring::npos; end = text.find(L'\n', start)) {
        lines.push_back(narrow(text.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

} // namespace

std::optional<std::vector<std::string>> menuOf(HWND form) {
    const auto dll = testFile(menureader::dllVariable, menureader::dllName);
    const unique_library library(LoadLibraryW(dll.c_str()));
    // FARPROC is converted to HOOKPROC by way of void*.
    const auto hookProc = library ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(
                                        GetProcAddress(library.get(), menureader::hookProcName)))
                                  : nullptr;
    if (!hookProc) {
        std::fprintf(stderr, "the menu reader %ls cannot be loaded\n", dll.c_str());
        return std::nullopt;
    }
    // The hook goes only on the thread that owns the form, so it runs in the program's process.
    const DWORD programThread = GetWindowThreadProcessId(form, nullptr);
    // Passing the library handle lets the system load the same DLL into the program so the hook
    // can run there.
    const unique_hook hook(SetWindowsHookExW(WH_GETMESSAGE, hookProc, library.get(), programThread));
    std::optional<std::wstring> answer;
    const unique_window answerWindow = makeAnswerWindow(answer);
    if (!hook || !answerWindow)
        return std::nullopt;
    // A registered message name yields the same value in every process, so the hook, which
    // registers the same name, recognises the request.
    static const UINT request = RegisterWindowMessageW(menureader::requestName);
    // The request is posted, not sent, because a WH_GETMESSAGE hook sees only messages taken from
    // the queue. The WM_COPYDATA the hook sends back reaches answerProc while pollUntil pumps
    // messages.
    if (!PostMessageW(form, request, reinterpret_cast<WPARAM>(answerWindow.get()), 0) ||
        !pollUntil([&] { return answer.has_value(); }))
        return std::nullopt;
    return linesOf(*answer);
}

} // namespace zorbinka::e2e
