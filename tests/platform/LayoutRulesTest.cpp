/*
 * Checks the pure layout rules that turn twip-based control rows into pixel geometry, tab and
 * stacking orders, native roles, shortcut texts, fonts and timer intervals. Most cases are tables
 * of worked numbers fed to twipsToPixels, placement and clientSize at several resolutions. The
 * orders are checked both on the three real layouts and on small hand-made row sets, always
 * compared through names() so a failure prints control names. No test shares state with another.
 */
#include "platform/LayoutRules.h"

#include "views/about/InformaceLayout.h"
#include "views/extended/AdvancedLayout.h"
#include "views/standard/UkazatelLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorbinka::tk {
namespace {

// Keeps the order of the list, since the tests compare orders, and gives gtest readable strings to
// print on a mismatch.
std::vector<std::string> names(const std::vector<const ControlSpec*>& controls) {
    std::vector<std::string> out;
    for (const auto* c : controls)
        out.emplace_back(c->name);
    return out;
}

TEST(LayoutRulesTest, TwipsBecomePixelsRoundedToTheNearestAtEachResolution) {
    struct Case {
        int twips, resolution, pixels;
    };
    // 15 twips a pixel at 96, 12 at 120, 10 at 144, 7.5 at 192; halves round away from 0.
    const Case cases[] = {
        {4815, 96, 321},  {4815, 120, 401}, {4815, 144, 482}, {4815, 192, 642}, {3255, 96, 217},
        {3255, 120, 271}, {3255, 144, 326}, {3255, 192, 434}, {7, 96, 0},       {8, 96, 1},
        {6, 120, 1},      {5, 120, 0},      {5, 144, 1},      {4, 144, 0},      {0, 192, 0},
        {-8, 96, -1},     {-7, 96, 0},
    };
    // Worked cases: 4815 / 12 = 401.25 gives 401; 6 / 12 = 0.5 rounds up to 1 while 5 / 12 gives
    // 0; -8 / 15 = -0.53 gives -1 while -7 / 15 gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(twipsToPixels(c.twips, c.resolution), c.pixels) << c.twips << " twips at " << c.resolution;
}

TEST(LayoutRulesTest, PositionAndSizeAreConvertedEachOnItsOwnInsideTheirFrame) {
    // 1560 + 120 = 1680 twips is 112 px at 96 dpi; 495 x 285 twips is 33 x 19 wherever it stands.
    static constexpr ControlSpec rows[] = {
        {.id = 1,
         .name = "Frame",
         .kind = ControlKind::Frame,
         .left = 1560,
         .top = 960,
         .width = 5295,
         .height = 1215},
        {.id = 2,
         .name = "Field",
         .kind = ControlKind::TextBox,
         .container = 1,
         .left = 120,
         .top = 367,
         .width = 495,
         .height = 285},
    };
    const FormSpec form{.clientWidth = 6990, .clientHeight = 4395, .controls = rows};
    EXPECT_EQ(placement(form, rows[1], 96), (PixelRect{112, 88, 33, 19}));
    // At 144, top 960 + 367 = 1327 twips is 132.7, so 133, and the height 285 / 10 = 28.5 rounds
    // away from zero to 29.
    EXPECT_EQ(placement(form, rows[1], 144), (PixelRect{168, 133, 50, 29}));
    EXPECT_EQ(placement(form, rows[1], 192), (PixelRect{224, 177, 66, 38}));
    // Client size at 120: 6990 / 12 = 582.5 rounds to 583, and 4395 / 12 = 366.25 rounds to 366.
    EXPECT_EQ(clientSize(form, 120), (PixelSize{583, 366}));
}

TEST(LayoutRulesTest, TabOrderOfEachWindowIsItsTabIndexOrder) {
    EXPECT_EQ(names(tabOrder(ukazatelLayout())),
              (std::vector<std::string>{"Picture1", "Text1", "Text2", "Text3", "Text4", "Text5", "Text6",
                                        "Text7", "Text8", "Text9"}));
    EXPECT_EQ(names(tabOrder(advancedLayout())),
              (std::vector<std::string>{"Picture1", "Text1", "Text2", "Text3", "Command1", "Command2",
                                        "Text4", "Text5", "Text6", "Text7", "Text8", "Text9", "Command3",
                                        "Check1", "Command4", "Command5"}));
    // The about window has a single tab stop.
    EXPECT_EQ(names(tabOrder(informaceLayout())), (std::vector<std::string>{"Command1"}));
}

// Size here is width times height: KeyHint (100 x 200) stacks above HelpLine (800 x 200).
TEST(LayoutRulesTest, StackingPutsTabStopsFirstSmallerOverlapsAboveLargerAndFramesLast) {
    static constexpr ControlSpec rows[] = {
        {.id = 1, .name = "Group", .kind = ControlKind::Frame, .width = 900, .height = 900, .border = true},
        {.id = 2, .name = "Panel", .kind = ControlKind::Frame, .width = 900, .height = 900},
        {.id = 3, .name = "Outline", .kind = ControlKind::Shape, .width = 800, .height = 800},
        {.id = 4, .name = "HelpLine", .kind = ControlKind::Label, .width = 800, .height = 200},
        {.id = 5, .name = "KeyHint", .kind = ControlKind::Label, .width = 100, .height = 200},
        {.id = 6, .name = "Second", .kind = ControlKind::Button, .width = 10, .height = 10, .tabIndex = 2},
        {.id = 7, .name = "First", .kind = ControlKind::TextBox, .width = 10, .height = 10, .tabIndex = 1},
        {.id = 8, .name = "Clock", .kind = ControlKind::Timer, .interval = 10},
        {.id = 9, .name = "Untabbed", .kind = ControlKind::Button, .width = 10, .height = 10},
    };
    const FormSpec form{.controls = rows};
    // The borderless frame, the shape and the timer are left out of the stacking list; Untabbed, a
    // button with no tabIndex, stacks after the tab stops.
    EXPECT_EQ(names(stackingOrder(form)),
              (std::vector<std::string>{"First", "Second", "Untabbed", "KeyHint", "HelpLine", "Group"}));
    // Only rows given a tabIndex are tab stops, so Untabbed is missing here.
    EXPECT_EQ(names(tabOrder(form)), (std::vector<std::string>{"First", "Second"}));
}

TEST(LayoutRulesTest, EachKindBecomesItsNativeRole) {
    struct Case {
        ControlSpec row;
        NativeRole role;
        bool focus, click;
    };
    // A frame's role depends on its border (GroupBox or Panel), and a shape shares Panel; labels
    // and images can be clicked but never take focus.
    const Case cases[] = {
        {{.kind = ControlKind::Label}, NativeRole::Label, false, true},
        {{.kind = ControlKind::TextBox}, NativeRole::Edit, true, false},
        {{.kind = ControlKind::PictureBox}, NativeRole::Swatch, true, false},
        {{.kind = ControlKind::Frame, .border = true}, NativeRole::GroupBox, false, false},
        {{.kind = ControlKind::Frame}, NativeRole::Panel, false, false},
        {{.kind = ControlKind::Shape}, NativeRole::Panel, false, false},
        {{.kind = ControlKind::Image}, NativeRole::Picture, false, true},
        {{.kind = ControlKind::CheckBox}, NativeRole::ToggleButton, true, true},
        {{.kind = ControlKind::Button}, NativeRole::PushButton, true, true},
        {{.kind = ControlKind::Timer}, NativeRole::None, false, false},
    };
    for (const auto& c : cases) {
        const ControlTraits traits = traitsOf(c.row);
        // The kind is printed as a number so a failing case can be told apart.
        EXPECT_EQ(traits.role, c.role) << static_cast<int>(c.row.kind);
        EXPECT_EQ(traits.takesFocus, c.focus) << static_cast<int>(c.row.kind);
        EXPECT_EQ(traits.clickable, c.click) << static_cast<int>(c.row.kind);
    }
}

TEST(LayoutRulesTest, ShortcutTextsFontsAndTimerIntervals) {
    EXPECT_EQ(shortcutText({keyF5}), "F5");
    EXPECT_EQ(shortcutText({keyF1}), "F1");
    // The second field marks a Ctrl shortcut.
    EXPECT_EQ(shortcutText({keyX, true}), "Ctrl+X");
    EXPECT_EQ(shortcutText({keyA, true}), "Ctrl+A");

    const FontSpec verdana{.face = "Verdana", .points = 8.25};
    std::string sameFace = "Verdana"; // another pointer to the same text
    EXPECT_TRUE(sameFont(verdana, FontSpec{.face = sameFace.c_str(), .points = 8.25}));
    // Bold alone is enough for two fonts to differ.
    EXPECT_FALSE(sameFont(verdana, FontSpec{.face = "Verdana", .points = 8.25, .bold = true}));
    EXPECT_FALSE(sameFont(verdana, FontSpec{}));
    // An empty spec resolves to the default font; a spec that sets only bold keeps the default
    // face and size.
    EXPECT_TRUE(sameFont(resolvedFont({}), defaultFont));
    EXPECT_TRUE(sameFont(resolvedFont({.bold = true}),
                         FontSpec{.face = "MS Sans Serif", .points = 8.25, .bold = true}));

    // Intervals below 10 are raised to 10; larger ones pass unchanged.
    EXPECT_EQ(effectiveTimerInterval(1), 10);
    EXPECT_EQ(effectiveTimerInterval(10), 10);
    EXPECT_EQ(effectiveTimerInterval(250), 250);
}

} // namespace
} // namespace zorbinka::tk
