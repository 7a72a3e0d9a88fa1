/*
 * Checks how GTK key presses become Windows key codes and shift states, and how menu captions and
 * shortcuts are carried back to GTK. translateKey takes a keyval, a modifier mask and a callable
 * that lists the hardware key's keyvals in every group; when the keyval gives no code by itself, a
 * Latin letter or digit from another group stands in, and with none the result is {0, 0}. One
 * parameterized test runs the case table, and separate tests show that Latin keys never call the
 * lookup.
 */
#include "platform/gtk/Keys.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace zorbinka::gtk {
namespace {

// Captures the vector by value, so the returned lookup stays valid after the argument is gone.
KeyvalsOfHardwareKey keyvals(std::vector<unsigned> values) {
    return [values] { return values; };
}

struct KeyCase {
    const char* what;
    unsigned keyval;
    unsigned modifiers;
    std::vector<unsigned> hardwareKey; // the key's values in every group
    // Windows code, then shift bits as the cases show them: 1 Shift, 2 Ctrl, 4 Alt, so
    // Ctrl+Shift+x gives {88, 3}.
    KeyDown expected;
};

class KeysTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeysTest, GivesTheWindowsKeyCodeAndShiftState) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(translateKey(c.keyval, c.modifiers, keyvals(c.hardwareKey)), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeysTest,
    ::testing::Values(
        KeyCase{"F5", GDK_KEY_F5, 0, {GDK_KEY_F5}, {116, 0}},
        KeyCase{"Shift+F5", GDK_KEY_F5, GDK_SHIFT_MASK, {GDK_KEY_F5}, {116, 1}},
        KeyCase{"F1 and F6", GDK_KEY_F1, 0, {}, {112, 0}}, KeyCase{"F6", GDK_KEY_F6, 0, {}, {117, 0}},
        KeyCase{"Ctrl+a: the capital's code", GDK_KEY_a, GDK_CONTROL_MASK, {GDK_KEY_a, GDK_KEY_A}, {65, 2}},
        KeyCase{
            "Ctrl+Shift+x", GDK_KEY_X, GDK_CONTROL_MASK | GDK_SHIFT_MASK, {GDK_KEY_x, GDK_KEY_X}, {88, 3}},
        KeyCase{"Alt+q", GDK_KEY_q, GDK_MOD1_MASK, {GDK_KEY_q, GDK_KEY_Q}, {81, 4}},
        KeyCase{"Cyrillic ef on the A key",
                GDK_KEY_Cyrillic_ef,
                GDK_CONTROL_MASK,
                {GDK_KEY_a, GDK_KEY_A, GDK_KEY_Cyrillic_ef, GDK_KEY_Cyrillic_EF},
                {65, 2}},
        KeyCase{"Cyrillic layout listed first",
                GDK_KEY_Cyrillic_che,
                GDK_CONTROL_MASK,
                {GDK_KEY_Cyrillic_che, GDK_KEY_Cyrillic_CHE, GDK_KEY_x, GDK_KEY_X},
                {88, 2}},
        KeyCase{"Czech e-caron on the digit row", GDK_KEY_ecaron, 0, {GDK_KEY_ecaron, GDK_KEY_2}, {50, 0}},
        KeyCase{"a non-Latin key with no Latin letter in any group",
                GDK_KEY_Cyrillic_ef,
                0,
                {GDK_KEY_Cyrillic_ef, GDK_KEY_Cyrillic_EF},
                {0, 0}},
        KeyCase{"Ctrl alone", GDK_KEY_Control_L, GDK_CONTROL_MASK, {}, {17, 2}},
        KeyCase{"Enter", GDK_KEY_Return, 0, {}, {13, 0}}, KeyCase{"digit", GDK_KEY_7, 0, {}, {55, 0}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) {
        // Test names allow only letters, digits and underscores, so every other byte becomes '_':
        // "Shift+F5" becomes "Shift_F5". The unsigned char cast keeps UTF-8 bytes valid for
        // isalnum.
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// The lookup only records being called, so the test proves that a and F6 are translated from their
// keyval alone.
TEST(KeysTest, ALatinKeyNeverAsksForTheHardwareKeysValues) {
    bool asked = false;
    const KeyvalsOfHardwareKey lookup = [&] {
        asked = true;
        return std::vector<unsigned>{};
    };
    EXPECT_EQ(translateKey(GDK_KEY_a, 0, lookup), (KeyDown{65, 0}));
    EXPECT_EQ(translateKey(GDK_KEY_F6, 0, lookup), (KeyDown{117, 0}));
    EXPECT_FALSE(asked);
}

TEST(KeysTest, MenuShortcutCodesBecomeTheirKeysToShow) {
    EXPECT_EQ(keyvalOfCode(116), static_cast<unsigned>(GDK_KEY_F5));
    EXPECT_EQ(keyvalOfCode(112), static_cast<unsigned>(GDK_KEY_F1));
    // Letter codes are the capital's, such as 'X', yet the keyval to show is the lowercase letter.
    EXPECT_EQ(keyvalOfCode('X'), static_cast<unsigned>(GDK_KEY_x));
    EXPECT_EQ(keyvalOfCode('A'), static_cast<unsigned>(GDK_KEY_a));
}

// An '&' marks the access key and becomes GTK's '_', so a literal underscore is doubled to keep
// GTK from reading it as a mnemonic.
TEST(KeysTest, AccessKeysOfCaptionsBecomeGtkMnemonics) {
    EXPECT_EQ(mnemonicCaption("&Zablokování výběru"), "_Zablokování výběru");
    EXPECT_EQ(mnemonicCaption("R && G"), "R & G");           // a plain ampersand
    EXPECT_EQ(mnemonicCaption("snake_case"), "snake__case"); // a plain underscore
    EXPECT_EQ(mnemonicCaption(""), "");
}

} // namespace
} // namespace zorbinka::gtk
