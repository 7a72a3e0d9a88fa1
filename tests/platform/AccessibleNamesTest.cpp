/*
 * Checks the accessible names given to text boxes: captionHeadings splitting a label's caption,
 * accessibleNameOf on both real form layouts, and on small hand-built forms that probe container,
 * overlap and heading-count rules. rowHeadings is checked on the standard layout's Label2 row.
 */
#include "platform/AccessibleNames.h"

#include "views/extended/AdvancedLayout.h"
#include "views/standard/UkazatelLayout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace zorbinka::tk {
namespace {

// Maps each text box's name to the name accessibleNameOf gives it; other kinds of control are left
// out.
std::map<std::string, std::string> textBoxNames(const FormSpec& form) {
    std::map<std::string, std::string> names;
    for (const auto& c : form.controls)
        if (c.kind == ControlKind::TextBox)
            names[c.name] = accessibleNameOf(form, c);
    return names;
}

// Runs of several spaces split headings, while single spaces inside a heading stay. Leading and
// trailing blanks are dropped, and a caption of only spaces yields no headings.
TEST(AccessibleNamesTest, HeadingsSplitAtRunsOfSpacesAndKeepSingleSpaces) {
    using Headings = std::vector<std::string>;
    EXPECT_EQ(captionHeadings("Složky:     Red:            Green:            Blue:"),
              (Headings{"Složky:", "Red:", "Green:", "Blue:"}));
    EXPECT_EQ(captionHeadings("  Systémová barva:                              HEX:  "),
              (Headings{"Systémová barva:", "HEX:"}));
    EXPECT_EQ(captionHeadings("HTML formát:"), (Headings{"HTML formát:"}));
    EXPECT_EQ(captionHeadings("   "), Headings{});
}

TEST(AccessibleNamesTest, StandardViewFieldsTakeTheHeadingJustLeftOfThem) {
    const std::map<std::string, std::string> expected{
        {"Text1", "Red:"}, {"Text2", "Green:"}, {"Text3", "Blue:"},        {"Text8", "H:"},
        {"Text7", "S:"},   {"Text6", "L:"},     {"Text9", "HTML formát:"}, {"Text4", "Systémová barva:"},
        {"Text5", "HEX:"},
    };
    EXPECT_EQ(textBoxNames(ukazatelLayout()), expected);
}

TEST(AccessibleNamesTest, ExtendedViewFieldsTakeTheLabelBesideThemInTheirFrame) {
    const std::map<std::string, std::string> expected{
        {"Text1", "Červená (R)"}, {"Text2", "Zelená (G)"}, {"Text3", "Modrá (B)"},
        {"Text6", "Odstín (H)"},  {"Text5", "Sytost (S)"}, {"Text4", "Světlost (L)"},
        {"Text7", "HTML:"},       {"Text8", "Systém:"},    {"Text9", "HEXA:"},
    };
    EXPECT_EQ(textBoxNames(advancedLayout()), expected);
}

// Box is in container 1. "Outside" is in another container, "Above" ends at top 90 while the box
// starts at 100, and "Right" lies right of it, so none of them names the box.
TEST(AccessibleNamesTest, OnlyALabelOfTheSameContainerOverlappingTheBoxNamesIt) {
    const ControlSpec controls[] = {
        {.id = 1,
         .name = "Frame",
         .kind = ControlKind::Frame,
         .left = 0,
         .top = 0,
         .width = 900,
         .height = 900},
        // Beside the box, but in another container.
        {.id = 2,
         .name = "Outside",
         .kind = ControlKind::Label,
         .left = 0,
         .top = 100,
         .width = 200,
         .height = 200,
         .caption = "Outside:"},
        // In the frame, left of the box, but above it.
        {.id = 3,
         .name = "Above",
         .kind = ControlKind::Label,
         .container = 1,
         .left = 0,
         .top = 0,
         .width = 200,
         .height = 90,
         .caption = "Above:"},
        // Right of the box.
        {.id = 4,
         .name = "Right",
         .kind = ControlKind::Label,
         .container = 1,
         .left = 600,
         .top = 100,
         .width = 200,
         .height = 200,
         .caption = "Right:"},
        {.id = 5,
         .name = "Box",
         .kind = ControlKind::TextBox,
         .container = 1,
         .left = 300,
         .top = 100,
         .width = 200,
         .height = 200},
    };
    const FormSpec form{.controls = controls};
    EXPECT_EQ(accessibleNameOf(form, controls[4]), "");
}

// One caption with two headings and three boxes in its row. The test expects the two rightmost
// boxes to take the headings in order and the leftmost box to get no name.
TEST(AccessibleNamesTest, ABoxBeyondTheCaptionsHeadingsHasNoName) {
    const ControlSpec controls[] = {
        {.id = 1,
         .name = "Row",
         .kind = ControlKind::Label,
         .left = 0,
         .top = 0,
         .width = 3000,
         .height = 200,
         .caption = "One:     Two:"},
        {.id = 2,
         .name = "A",
         .kind = ControlKind::TextBox,
         .left = 500,
         .top = 0,
         .width = 200,
         .height = 200},
        {.id = 3,
         .name = "B",
         .kind = ControlKind::TextBox,
         .left = 1500,
         .top = 0,
         .width = 200,
         .height = 200},
        {.id = 4,
         .name = "C",
         .kind = ControlKind::TextBox,
         .left = 2500,
         .top = 0,
         .width = 200,
         .height = 200},
    };
    const FormSpec form{.controls = controls};
    EXPECT_EQ(accessibleNameOf(form, controls[3]), "Two:");
    EXPECT_EQ(accessibleNameOf(form, controls[2]), "One:");
    EXPECT_EQ(accessibleNameOf(form, controls[1]), "");
}

TEST(AccessibleNamesTest, RowHeadingsPairEachHeadingWithTheBoxRightOfIt) {
    const FormSpec& form = ukazatelLayout();
    const ControlSpec* label2 = nullptr;
    for (const auto& c : form.controls)
        if (std::string(c.name) == "Label2")
            label2 = &c;
    // ASSERT ends the test here, so a missing Label2 is never dereferenced.
    ASSERT_NE(label2, nullptr);
    const auto headings = rowHeadings(form, *label2);
    // ASSERT keeps the indexes 0 to 3 below in range.
    ASSERT_EQ(headings.size(), 4u);
    EXPECT_EQ(headings[0].text, "Složky:");
    // The first heading, "Složky:", has no box to its right in the row, so its field is null.
    EXPECT_EQ(headings[0].field, nullptr);
    const char* fields[] = {"Text1", "Text2", "Text3"};
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(headings[k + 1].field, nullptr);
        EXPECT_STREQ(headings[k + 1].field->name, fields[k]);
    }
}

} // namespace
} // namespace zorbinka::tk
