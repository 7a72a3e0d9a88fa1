#include "e2e/Clipboard.h"

#include "e2e/Poll.h"
#include "e2e/WindowQuery.h"

#include <windows.h>

#include <cstring>

namespace zorbinka::e2e {

namespace {

// The program may hold the clipboard for a moment while it copies.
bool openClipboard() {
    return pollUntil([] { return OpenClipboard(nullptr) != FALSE; }, 2s);
}

} // namespace

std::optional<std::string> clipboardText() {
    if (!openClipboard())
        return std::nullopt;
    std::optional<std::string> text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = narrow(chars);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

bool setClipboardText(const std::string& text) {
    if (!openClipboard())
        return false;
    EmptyClipboard();
    const std::wstring wide = widen(text);
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    bool done = false;
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(GlobalLock(memory), wide.c_str(), bytes);
        GlobalUnlock(memory);
        done = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        if (!done)
            GlobalFree(memory);
    }
    CloseClipboard();
    return done;
}

} // namespace zorbinka::e2e
