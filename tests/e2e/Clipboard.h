#pragma once

// The clipboard as another program reads it: plain Unicode text, and the ANSI text an
// older program asks for.

#include <optional>
#include <ostream>
#include <string>

namespace zorbinka::e2e {

// The clipboard's text as UTF-8; nothing when it holds no text or stays busy.
std::optional<std::string> clipboardText();

// The clipboard's text in both plain-text formats, each as UTF-8: CF_UNICODETEXT, and
// CF_TEXT decoded with the code page of the clipboard's locale, as its readers decode it.
struct ClipboardTexts {
    std::optional<std::string> unicode;
    std::optional<std::string> ansi;
    bool operator==(const ClipboardTexts&) const = default;
};
void PrintTo(const ClipboardTexts& texts, std::ostream* out);
ClipboardTexts clipboardTexts();
// The same text in both formats.
ClipboardTexts bothFormats(const std::string& text);
// Puts a text of the test's own on the clipboard, so a later copy shows as a change.
bool setClipboardText(const std::string& text);

} // namespace zorbinka::e2e
