/*
 * Reads and writes the system clipboard the way another program would, for end-to-end checks. Each
 * public function opens the clipboard, retrying while the program under test holds it, then reads
 * or writes through the helpers and closes it again. The helpers must only be called while the
 * clipboard is open. Texts come back as UTF-8, and CF_TEXT is decoded in the code page given by
 * the clipboard's CF_LOCALE.
 */
#include "e2e/Clipboard.h"

#include "e2e/Poll.h"
#include "e2e/WindowQuery.h"

#include <windows.h>

#include <cstring>

namespace zorbinka::e2e {

namespace {

// The program may hold the clipboard for a moment while it copies.
bool openClipboard() {
    // Gives up after two seconds.
    return pollUntil([] { return OpenClipboard(nullptr) != FALSE; }, 2s);
}

// Both read while the clipboard is open.
std::optional<std::string> unicodeText() {
    std::optional<std::string> text;
    // A missing format or a failed lock leaves the result empty.
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = narrow(chars);
            GlobalUnlock(data);
        }
    }
    return text;
}

std::optional<std::string> ansiText() {
    // Falls back to the system ANSI code page when there is no CF_LOCALE or its code page cannot
    // be read.
    UINT codePage = CP_ACP;
    if (HANDLE data = GetClipboardData(CF_LOCALE)) {
        if (const auto* locale = static_cast<const LCID*>(GlobalLock(data))) {
            DWORD number = 0;
            // LOCALE_RETURN_NUMBER writes the code page as a number into the buffer, whose size is
            // given in wide characters.
            if (GetLocaleInfoW(*locale, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                               reinterpret_cast<LPWSTR>(&number), sizeof number / sizeof(wchar_t)))
                codePage = number;
            GlobalUnlock(data);
        }
    }
    std::optional<std::string> text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const auto* bytes = static_cast<const char*>(GlobalLock(data))) {
            const int length = static_cast<int>(std::strlen(bytes));
            // The buffer holds one wide character per byte; the string is then cut to the count
            // actually written, and a failed decode returns zero, which leaves it empty.
            std::wstring wide(static_cast<size_t>(length), L'\0');
            wide.resize(
                static_cast<size_t>(MultiByteToWideChar(codePage, 0, bytes, length, wide.data(), length)));
            text = narrow(wide);
            GlobalUnlock(data);
        }
    }
    return text;
}

} // namespace

std::optional<std::string> clipboardText() {
    if (!openClipboard())
        return std::nullopt;
    auto text = unicodeText();
    // Closed before returning, so the program under test can use the clipboard again.
    CloseClipboard();
    return text;
}

ClipboardTexts clipboardTexts() {
    if (!openClipboard())
        return {};
    ClipboardTexts texts{unicodeText(), ansiText()};
    CloseClipboard();
    return texts;
}

ClipboardTexts bothFormats(const std::string& text) {
    return {text, text};
}

void PrintTo(const ClipboardTexts& texts, std::ostream* out) {
    const auto show = [out](const char* name, const std::optional<std::string>& text) {
        *out << name << (text ? " \"" + *text + "\"" : std::string(" none"));
    };
    show("CF_UNICODETEXT", texts.unicode);
    show(", CF_TEXT", texts.ansi);
}

bool setClipboardText(const std::string& text) {
    if (!openClipboard())
        return false;
    // Emptying the clipboard first removes every format, so a later read sees only this text.
    EmptyClipboard();
    const std::wstring wide = widen(text);
    // The size includes the terminating null wide character.
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    bool done = false;
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(GlobalLock(memory), wide.c_str(), bytes);
        GlobalUnlock(memory);
        done = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        // On success the clipboard owns the memory, so it is freed here only when the hand-over
        // fails.
        if (!done)
            GlobalFree(memory);
    }
    CloseClipboard();
    return done;
}

} // namespace zorbinka::e2e
