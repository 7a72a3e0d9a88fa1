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

// The tests' owner lets the clipboard go as a program does when it ends: nobody owns
// it until another program takes it.
void releaseClipboard();

// Some program owns the selection of this name (CLIPBOARD_MANAGER, for one).
bool selectionHasOwner(const std::string& selection);

} // namespace zorbinka::linux_e2e
