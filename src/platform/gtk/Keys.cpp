/*
 * Turns GDK key values into the views' key codes and shift bits, turns a menu shortcut's code back
 * into a GDK key value, and rewrites "&" access-key captions in GTK's "_" form. translateKey tries
 * a Latin letter or digit first, then the fixed table of other keys, and only then the other key
 * values of the same hardware key. Anything still unmatched keeps code 0.
 */
#include "platform/gtk/Keys.h"

#include <gdk/gdk.h>

namespace zorbinka::gtk {

namespace {

// Letters give their capital's code and digits their own, on the main block.
std::int16_t latinCode(unsigned keyval) {
    if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z)
        return static_cast<std::int16_t>('A' + (keyval - GDK_KEY_a));
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z)
        return static_cast<std::int16_t>('A' + (keyval - GDK_KEY_A));
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
        return static_cast<std::int16_t>('0' + (keyval - GDK_KEY_0));
    return 0;
}

// Function keys and keypad digits map by offset: F1 gives 112, so F5 gives 116, and keypad 0 gives
// 96. Every key not listed gives 0.
std::int16_t otherCode(unsigned keyval) {
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24)
        return static_cast<std::int16_t>(112 + (keyval - GDK_KEY_F1));
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
        return static_cast<std::int16_t>(96 + (keyval - GDK_KEY_KP_0));
    switch (keyval) {
    case GDK_KEY_BackSpace:
        return 8;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
        return 9;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
        return 13;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
        return 16;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
        return 17;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
        return 18;
    case GDK_KEY_Pause:
        return 19;
    case GDK_KEY_Escape:
        return 27;
    case GDK_KEY_space:
        return 32;
    case GDK_KEY_Page_Up:
        return 33;
    case GDK_KEY_Page_Down:
        return 34;
    case GDK_KEY_End:
        return 35;
    case GDK_KEY_Home:
        return 36;
    case GDK_KEY_Left:
        return 37;
    case GDK_KEY_Up:
        return 38;
    case GDK_KEY_Right:
        return 39;
    case GDK_KEY_Down:
        return 40;
    case GDK_KEY_Insert:
        return 45;
    case GDK_KEY_Delete:
        return 46;
    case GDK_KEY_KP_Add:
        return 107;
    case GDK_KEY_KP_Subtract:
        return 109;
    // The "=+" and "-_" keys of a US layout, as Windows names them.
    case GDK_KEY_equal:
    case GDK_KEY_plus:
        return 187;
    case GDK_KEY_minus:
    case GDK_KEY_underscore:
        return 189;
    default:
        return 0;
    }
}

} // namespace

KeyDown translateKey(unsigned keyval, unsigned modifiers, const KeyvalsOfHardwareKey& keyvalsOfHardwareKey) {
    KeyDown key;
    // The bits add up independently: Shift is 1, Control 2, Alt (Mod1) 4, so Ctrl+Shift gives 3.
    if (modifiers & GDK_SHIFT_MASK)
        key.shift |= 1;
    if (modifiers & GDK_CONTROL_MASK)
        key.shift |= 2;
    if (modifiers & GDK_MOD1_MASK)
        key.shift |= 4;
    key.code = latinCode(keyval);
    if (key.code == 0)
        key.code = otherCode(keyval);
    // The fallback runs only when both lookups gave 0 and a provider was passed. The assignment
    // inside the condition stops at the first group with a Latin letter or digit, so later groups
    // never overwrite it. If no group has one, the code stays 0.
    if (key.code == 0 && keyvalsOfHardwareKey)
        for (unsigned other : keyvalsOfHardwareKey())
            if ((key.code = latinCode(other)) != 0)
                break;
    return key;
}

// This inverts only F-keys (112 to 135 covers F1 to F24), letters and digits. Letters map to the
// lowercase key value; every other code gives 0.
unsigned keyvalOfCode(std::int16_t code) {
    if (code >= 112 && code <= 135)
        return GDK_KEY_F1 + static_cast<unsigned>(code - 112);
    if (code >= 'A' && code <= 'Z')
        return GDK_KEY_a + static_cast<unsigned>(code - 'A');
    if (code >= '0' && code <= '9')
        return GDK_KEY_0 + static_cast<unsigned>(code - '0');
    return 0;
}

// Example: "Save && E&xit_now" becomes "Save & E_xit__now". A lone "&" at the end turns into "_",
// and the loop then stops at the terminator.
std::string mnemonicCaption(const char* caption) {
    std::string out;
    for (const char* p = caption; *p; ++p) {
        if (*p == '&') {
            if (p[1] == '&') {
                out += '&';
                ++p;
            } else {
                out += '_';
            }
        } else if (*p == '_') {
            out += "__";
        } else {
            out += *p;
        }
    }
    return out;
}

} // namespace zorbinka::gtk
