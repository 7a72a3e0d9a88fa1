#pragma once

// The CLIPBOARD selection as another X program reads and sets it.

#include <optional>
#include <string>

namespace zorbinka::linux_e2e {

enum class TextTarget { Utf8String, String };

// The clipboard's text converted by its owner to the target; nothing when there is no
// owner or the owner refuses the target.
std::optional<std::string> clipboardText(TextTarget target = TextTarget::Utf8String);

// Makes the tests the clipboard's owner, holding `text` until another program takes the
// clipboard: the known content before a copy that may or may not happen.
bool setClipboardText(const std::string& text);

} // namespace zorbinka::linux_e2e
