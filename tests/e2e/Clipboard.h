#pragma once

// The clipboard as another program reads it: plain Unicode text.

#include <optional>
#include <string>

namespace zorbinka::e2e {

// The clipboard's text as UTF-8; nothing when it holds no text or stays busy.
std::optional<std::string> clipboardText();
// Puts a text of the test's own on the clipboard, so a later copy shows as a change.
bool setClipboardText(const std::string& text);

} // namespace zorbinka::e2e
