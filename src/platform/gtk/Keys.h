#pragma once

// GDK key events as the views' key handlers receive them: the Windows key code and the
// shift state.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zorbinka::gtk {

struct KeyDown {
    std::int16_t code = 0; // 0: a key the views have no code for
    std::int16_t shift = 0;
    friend bool operator==(const KeyDown&, const KeyDown&) = default;
};

// The key values a hardware key gives in every group of the keyboard layout.
using KeyvalsOfHardwareKey = std::function<std::vector<unsigned>()>;

// `keyval` and `modifiers` as GDK gives them. A key whose value is no Latin letter or
// digit (a Cyrillic letter, a Czech letter on the digit row) takes the first Latin
// letter or digit its hardware key gives in any group, as Windows' key codes do.
KeyDown translateKey(unsigned keyval, unsigned modifiers, const KeyvalsOfHardwareKey& keyvalsOfHardwareKey);

// The GDK key value and modifiers of a menu shortcut's key code, for showing it.
unsigned keyvalOfCode(std::int16_t code);

// A caption's access key as GTK marks it: the layouts' "&" marks one and "&&" is a plain
// "&"; GTK marks one with "_" and doubles a plain "_".
std::string mnemonicCaption(const char* caption);

} // namespace zorbinka::gtk
