/*
 * Tests the extended view through AdvancedFixture, which starts the standard view and switches to
 * the extended one. Key presses, clicks and timer ticks go through the fake forms. The write log,
 * the SetWindowPos calls, the mode file and the about window show what each action did. Lock (F5)
 * and unlock (F6) must write the same seven properties in the same order every time. Leaving by
 * Basic, the close box or Konec decides whether the program ends and what the mode file holds.
 */
#include "views/extended/Advanced.h"

#include "views/about/Informace.h"
#include "views/extended/AdvancedFixture.h"

namespace zorbinka::testing {
namespace {

// Lock disables the mirror timer, swaps Image2 for Image1, rewrites the two key-hint labels and
// enables Command1 and Command2. The order of these seven writes is part of the check.
const std::vector<WriteRecord> lockWrites = {
    {"Advanced", "Timer1", "enabled", "0"},
    {"Advanced", "Image2", "visible", "0"},
    {"Advanced", "Image1", "visible", "1"},
    {"Advanced", "Label3", "text", "F6"},
    {"Advanced", "Label2", "text", "Stiskni F6 pro umožnění výběru nové barvy"},
    {"Advanced", "Command1", "enabled", "1"},
    {"Advanced", "Command2", "enabled", "1"},
};

// Unlock writes the same seven properties in the same order, with the opposite values.
const std::vector<WriteRecord> unlockWrites = {
    {"Advanced", "Timer1", "enabled", "1"},
    {"Advanced", "Image2", "visible", "1"},
    {"Advanced", "Image1", "visible", "0"},
    {"Advanced", "Label3", "text", "F5"},
    {"Advanced", "Label2", "text", "Stiskni F5 pro zablokování výběru"},
    {"Advanced", "Command1", "enabled", "0"},
    {"Advanced", "Command2", "enabled", "0"},
};

using AdvancedTest = AdvancedFixture;

TEST_F(AdvancedTest, OpensOverTheHiddenStandardViewAndRecordsTheMode) {
    EXPECT_EQ(fileContent(), "Adv\r\n");
    EXPECT_TRUE(advForm().visible());
    EXPECT_EQ(advForm().owner, &stdForm());
    EXPECT_FALSE(standard.visible());
}

TEST_F(AdvancedTest, LockAndUnlockSetAllSevenElementsInOrderEveryTime) {
    // Drops the writes made while opening, so only the key's own writes are compared.
    takeAdvancedWrites();
    // Pressing each key twice shows that all seven writes happen even when the state is already
    // set.
    for (int round = 0; round < 2; ++round) {
        advForm().pressKey(tk::keyF5);
        EXPECT_EQ(takeAdvancedWrites(), lockWrites) << "round " << round;
    }
    for (int round = 0; round < 2; ++round) {
        advForm().pressKey(tk::keyF6);
        EXPECT_EQ(takeAdvancedWrites(), unlockWrites) << "round " << round;
    }
}

// What a key press left behind, starting from a following, unpinned window.
struct KeyOutcome {
    // Taken from Timer1 being disabled, since lock stops the mirror timer.
    bool locked = false;
    bool loaded = true;
    // Counts every SetWindowPos call so far; the pins case expects one in total, so opening must
    // make none.
    std::size_t pinCalls = 0;
    bool ended = false;
    bool aboutOpen = false;
    // Counts writes to the extended view caused by the key alone, since the fixture's writes are
    // dropped first.
    std::size_t writes = 0;
    friend bool operator==(const KeyOutcome&, const KeyOutcome&) = default;
    friend std::ostream& operator<<(std::ostream& os, const KeyOutcome& o) {
        return os << "locked " << o.locked << " loaded " << o.loaded << " pinCalls " << o.pinCalls
                  << " ended " << o.ended << " aboutOpen " << o.aboutOpen << " writes " << o.writes;
    }
};

struct KeyCase {
    const char* name;
    // Lets gtest print the case name in failure messages.
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
    std::int16_t key;
    std::int16_t shift;
    KeyOutcome outcome;
};

constexpr std::int16_t shift = tk::shiftMaskShift;
constexpr std::int16_t ctrl = tk::shiftMaskCtrl;
constexpr std::int16_t alt = tk::shiftMaskAlt;

constexpr KeyOutcome nothing{};
constexpr KeyOutcome locks{.locked = true, .writes = 7};
// After unlocking, locked is false, the same as at the start, so only the seven writes show that
// the key acted.
constexpr KeyOutcome unlocks{.writes = 7};
// Leaving unloads the extended view, and no writes are counted for it.
constexpr KeyOutcome backToStandard{.loaded = false};
constexpr KeyOutcome pins{.pinCalls = 1, .writes = 1};
constexpr KeyOutcome ends{.ended = true};
constexpr KeyOutcome opensAbout{.aboutOpen = true};

class AdvancedKeyTest : public AdvancedFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(AdvancedKeyTest, ActsOnlyOnItsOwnKeys) {
    const KeyCase& c = GetParam();
    takeAdvancedWrites();
    FakeForm& form = advForm();
    form.pressKey(c.key, c.shift);
    const KeyOutcome actual{
        .locked = !form.fake(Advanced_Timer1).enabled(),
        .loaded = form.loaded(),
        .pinCalls = api.windowPosCalls.size(),
        .ended = tk.ended,
        .aboutOpen = about.isOpen(),
        .writes = takeAdvancedWrites().size(),
    };
    EXPECT_EQ(actual, c.outcome);
    // Only the way back to the standard view rewrites the mode file to Std; every other key leaves
    // Adv.
    if (c.outcome == backToStandard) {
        EXPECT_TRUE(standard.visible());
        EXPECT_EQ(fileContent(), "Std\r\n");
    } else {
        EXPECT_EQ(fileContent(), "Adv\r\n");
    }
}

// Shift or Ctrl+Alt do not stop F5, and Shift does not stop F6 or F1. Ctrl+A, Ctrl+Q and Ctrl+X
// act only with Ctrl alone, and the plain letters do nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, AdvancedKeyTest,
    ::testing::Values(
        KeyCase{"F5", tk::keyF5, 0, locks}, KeyCase{"ShiftF5", tk::keyF5, shift, locks},
        KeyCase{"CtrlAltF5", tk::keyF5, ctrl | alt, locks},
        KeyCase{"F6WhileFollowing", tk::keyF6, 0, unlocks}, KeyCase{"ShiftF6", tk::keyF6, shift, unlocks},
        KeyCase{"CtrlA", tk::keyA, ctrl, backToStandard},
        KeyCase{"CtrlShiftA", tk::keyA, ctrl | shift, nothing},
        KeyCase{"CtrlAltA", tk::keyA, ctrl | alt, nothing}, KeyCase{"A", tk::keyA, 0, nothing},
        KeyCase{"CtrlQ", tk::keyQ, ctrl, pins}, KeyCase{"CtrlShiftQ", tk::keyQ, ctrl | shift, nothing},
        KeyCase{"CtrlAltQ", tk::keyQ, ctrl | alt, nothing}, KeyCase{"Q", tk::keyQ, 0, nothing},
        KeyCase{"CtrlX", tk::keyX, ctrl, ends}, KeyCase{"CtrlShiftX", tk::keyX, ctrl | shift, nothing},
        KeyCase{"AltX", tk::keyX, alt, nothing}, KeyCase{"X", tk::keyX, 0, nothing},
        KeyCase{"F1", tk::keyF1, 0, opensAbout}, KeyCase{"ShiftF1", tk::keyF1, shift, opensAbout},
        KeyCase{"F2", 113, 0, nothing}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdvancedTest, MirrorTickCopiesSwatchThenEachResultBesideItsLabel) {
    // Each standard view field holds its own name, so a crossed wire shows.
    constexpr UkazatelId sources[] = {Ukazatel_Text1, Ukazatel_Text2, Ukazatel_Text3,
                                      Ukazatel_Text4, Ukazatel_Text5, Ukazatel_Text6,
                                      Ukazatel_Text7, Ukazatel_Text8, Ukazatel_Text9};
    // Each standard field holds text naming itself, so a field copied to the wrong place shows up
    // in the expected list.
    for (UkazatelId id : sources)
        stdForm().fake(id).type(std::string("std ") + stdForm().fake(id).layout().name);
    // A distinctive swatch colour; the fake records colours as decimal strings, hence
    // std::to_string below.
    stdForm().fake(Ukazatel_Picture1).setBackColor(0x00123456);
    takeAdvancedWrites();

    // Firing the timer runs exactly one mirror tick.
    advForm().fireTimer(Advanced_Timer1);

    // The swatch comes first, then the fields in the extended view's order. Hue, saturation and
    // lightness come from standard Text8, Text7 and Text6. HTML, system colour and HEX come from
    // Text9, Text4 and Text5.
    const std::vector<WriteRecord> expected = {
        {"Advanced", "Picture1", "backColor", std::to_string(0x00123456)},
        {"Advanced", "Text1", "text", "std Text1"}, // red
        {"Advanced", "Text2", "text", "std Text2"}, // green
        {"Advanced", "Text3", "text", "std Text3"}, // blue
        {"Advanced", "Text6", "text", "std Text8"}, // hue
        {"Advanced", "Text5", "text", "std Text7"}, // saturation
        {"Advanced", "Text4", "text", "std Text6"}, // lightness
        {"Advanced", "Text7", "text", "std Text9"}, // HTML
        {"Advanced", "Text8", "text", "std Text4"}, // system colour
        {"Advanced", "Text9", "text", "std Text5"}, // HEX
    };
    EXPECT_EQ(takeAdvancedWrites(), expected);
}

TEST_F(AdvancedTest, LockFreezesTheFieldsUntilUnlocked) {
    stdForm().fake(Ukazatel_Text1).type("10");
    // One tick copies "10" before the lock.
    advForm().fireTimer(Advanced_Timer1);
    lock();

    stdForm().fake(Ukazatel_Text1).type("20");
    field(Advanced_Text2).type("typed");
    // While locked, a tick leaves every field as it was, including text the user typed.
    advForm().fireTimer(Advanced_Timer1);
    EXPECT_EQ(field(Advanced_Text1).text(), "10");
    EXPECT_EQ(field(Advanced_Text2).text(), "typed");

    advForm().pressKey(tk::keyF6);
    // After F6, the next tick copies the new "20" and overwrites the typed text.
    advForm().fireTimer(Advanced_Timer1);
    EXPECT_EQ(field(Advanced_Text1).text(), "20");
    EXPECT_NE(field(Advanced_Text2).text(), "typed");
}

TEST_F(AdvancedTest, BasicLeavesForTheStandardViewAndTheNextOpeningStartsAfresh) {
    // Leaves the window locked, with Check1 ticked, a bulk copy run, a field typed and Label7
    // shown, so that a carried-over state would show on reopening.
    lock();
    advForm().click(Advanced_Check1);
    advForm().click(Advanced_Command1); // the bulk copy runs to its end on the test clock
    field(Advanced_Text4).type("typed");
    ASSERT_TRUE(field(Advanced_Label7).visible());
    // Remembers SetWindowPos calls so far, to show that the reopened window makes none.
    const std::size_t pinCalls = api.windowPosCalls.size();

    advForm().click(Advanced_Command3);

    EXPECT_EQ(fileContent(), "Std\r\n");
    EXPECT_TRUE(standard.visible());
    // The extended form is destroyed, not just hidden, and the program goes on.
    EXPECT_EQ(tk.find("Advanced"), nullptr);
    EXPECT_FALSE(tk.ended);

    // Reopening must start unlocked with every field at "0", whatever state was left behind.
    standard.adv_Click();
    FakeForm& again = advForm();
    EXPECT_EQ(fileContent(), "Adv\r\n");
    EXPECT_TRUE(again.fake(Advanced_Timer1).enabled());
    EXPECT_TRUE(again.fake(Advanced_Image2).visible());
    EXPECT_FALSE(again.fake(Advanced_Image1).visible());
    EXPECT_EQ(again.fake(Advanced_Label3).text(), "F5");
    EXPECT_EQ(again.fake(Advanced_Label2).text(), "Stiskni F5 pro zablokování výběru");
    EXPECT_FALSE(again.fake(Advanced_Command1).enabled());
    EXPECT_FALSE(again.fake(Advanced_Command2).enabled());
    EXPECT_FALSE(again.fake(Advanced_Label7).visible());
    EXPECT_FALSE(again.fake(Advanced_Label8).visible());
    EXPECT_EQ(again.fake(Advanced_Check1).value(), 0);
    EXPECT_EQ(api.windowPosCalls.size(), pinCalls); // a new window is a normal one already
    for (AdvancedId id : {Advanced_Text1, Advanced_Text2, Advanced_Text3, Advanced_Text4, Advanced_Text5,
                          Advanced_Text6, Advanced_Text7, Advanced_Text8, Advanced_Text9})
        EXPECT_EQ(again.fake(id).text(), "0") << again.fake(id).layout().name;
}

TEST_F(AdvancedTest, CloseBoxEndsTheProgramWhileTheStandardViewIsHidden) {
    // With the standard view hidden, closing the extended view ends the program and leaves the
    // mode file on Adv.
    advForm().closeBox();
    EXPECT_TRUE(tk.ended);
    EXPECT_EQ(fileContent(), "Adv\r\n");
}

TEST_F(AdvancedTest, ClosingWithTheStandardViewVisibleLetsTheProgramGoOn) {
    // Showing the standard view first is the only difference from the test above.
    standard.setVisible(true);
    advForm().closeBox();
    EXPECT_FALSE(tk.ended);
}

TEST_F(AdvancedTest, KonecEndsTheProgramAndKeepsTheModeFile) {
    // Command5 ends the program without touching the mode file.
    advForm().click(Advanced_Command5);
    EXPECT_TRUE(tk.ended);
    EXPECT_EQ(fileContent(), "Adv\r\n");
}

TEST_F(AdvancedTest, InformaceOpensTheAboutWindowOwnedByThisWindow) {
    advForm().click(Advanced_Command4);
    ASSERT_TRUE(about.isOpen());
    // The owner is the extended view's own form, and that form stays loaded behind the about
    // window.
    EXPECT_EQ(dynamic_cast<FakeForm&>(about.window()->form()).owner, &advForm());
    EXPECT_TRUE(advForm().loaded());
}

} // namespace
} // namespace zorbinka::testing
