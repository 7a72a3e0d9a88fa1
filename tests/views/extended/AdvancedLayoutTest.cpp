/*
 * Checks the extended view's static layout table from advancedLayout(). It covers unique ids and
 * names, tab order, fit within frames, which pictures are clickable, form flags and the mirror
 * timer's interval. It also checks how copy pictures and bulk-copy groups line up with the
 * colorFields table. The helper find looks up a control spec by id and is shared by the tests.
 */
#include "views/extended/AdvancedLayout.h"

#include "platform/LayoutRules.h"
#include "views/extended/ColorFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zorbinka {
namespace {

// Linear search over the layout; it gives nullptr when no control has the id, and tests check that
// with ASSERT before using the result.
const tk::ControlSpec* find(int id) {
    for (const auto& c : advancedLayout().controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

TEST(AdvancedLayoutTest, EveryControlOnceWithItsOwnName) {
    std::set<int> ids;
    std::set<std::string> names;
    for (const auto& c : advancedLayout().controls) {
        EXPECT_TRUE(ids.insert(c.id).second) << c.name;
        EXPECT_TRUE(names.insert(c.name).second) << c.name;
    }
    // Ids are unique, so the set's size counts the controls; it must equal the value of
    // Advanced_Image13, and the lowest id must be Advanced_Frame1.
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(Advanced_Image13));
    EXPECT_EQ(*ids.begin(), Advanced_Frame1);
}

TEST(AdvancedLayoutTest, TabOrderRunsThroughTheFramesThenTheCommands) {
    std::map<int, std::string> byIndex;
    for (const auto& c : advancedLayout().controls) {
        if (c.tabIndex != tk::noTabStop) {
            // A tab index used twice fails here; the map then lists names in index order.
            EXPECT_TRUE(byIndex.emplace(c.tabIndex, c.name).second) << c.name;
        }
    }
    std::vector<std::string> order;
    for (const auto& [index, name] : byIndex)
        order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"Picture1", "Text1", "Text2", "Text3", "Command1", "Command2",
                                               "Text4", "Text5", "Text6", "Text7", "Text8", "Text9",
                                               "Command3", "Check1", "Command4", "Command5"}));
    // Sixteen distinct indices running from 0 to 15 leave no gap in the tab order.
    EXPECT_EQ(byIndex.begin()->first, 0);
    EXPECT_EQ(byIndex.rbegin()->first, 15);
}

TEST(AdvancedLayoutTest, ControlsLieWithinTheirFrameOrTheClientArea) {
    const auto& form = advancedLayout();
    for (const auto& c : form.controls) {
        // Timers are left out of the size and position check.
        if (c.kind == tk::ControlKind::Timer)
            continue;
        int width = form.clientWidth, height = form.clientHeight;
        if (c.container != tk::noContainer) {
            // Unlike the about layout test, a missing or non-frame container ends the whole test
            // at once through ASSERT.
            const tk::ControlSpec* frame = find(c.container);
            ASSERT_NE(frame, nullptr) << c.name;
            ASSERT_EQ(frame->kind, tk::ControlKind::Frame) << c.name;
            width = frame->width;
            height = frame->height;
        }
        EXPECT_LE(c.left + c.width, width) << c.name;
        EXPECT_LE(c.top + c.height, height) << c.name;
    }
}

TEST(AdvancedLayoutTest, TheElevenClickablePicturesShowTheHandAndATooltip) {
    std::set<std::string> hand;
    for (const auto& c : advancedLayout().controls) {
        // Only hand-pointer controls are checked, and each must be an image with a tooltip.
        if (!c.handPointer)
            continue;
        hand.insert(c.name);
        EXPECT_EQ(c.kind, tk::ControlKind::Image) << c.name;
        EXPECT_NE(c.tooltip, nullptr) << c.name;
        // Copy pictures must be exactly 240 by 240; every other hand picture must show the info
        // bubble.
        if (c.picture == tk::Picture::CopyTick) {
            EXPECT_EQ(std::make_pair(c.width, c.height), std::make_pair(240, 240)) << c.name;
        } else {
            EXPECT_EQ(c.picture, tk::Picture::InfoBubble) << c.name;
        }
    }
    // The set must hold exactly these eleven names, so a picture that gains or loses the hand
    // pointer fails.
    EXPECT_EQ(hand, (std::set<std::string>{"Image3", "Image4", "Image5", "Image6", "Image7", "Image8",
                                           "Image9", "Image10", "Image11", "Image12", "Image13"}));
}

TEST(AdvancedLayoutTest, WindowSeesKeysFirstAndOpensOverItsOwner) {
    const auto& form = advancedLayout();
    EXPECT_TRUE(form.keyPreview);
    EXPECT_EQ(form.startPosition, tk::StartPosition::CenterOwner);
    EXPECT_FALSE(form.maxButton);
    EXPECT_TRUE(form.menu.empty());
    // The title label carries the program name and version as fixed text.
    EXPECT_EQ(find(Advanced_Label1)->caption, std::string("Zorbinka, 2.0"));
}

TEST(AdvancedLayoutTest, MirrorAsksForOneMillisecondAndRunsAtTheTimerFloor) {
    const tk::ControlSpec* timer = find(Advanced_Timer1);
    ASSERT_NE(timer, nullptr);
    // The timer asks for 1 ms, the same as mirrorIntervalMs, but effectiveTimerInterval raises
    // that to 10, so the mirror runs at the 10 ms floor.
    EXPECT_EQ(timer->interval, 1);
    EXPECT_EQ(timer->interval, mirrorIntervalMs);
    EXPECT_EQ(tk::effectiveTimerInterval(timer->interval), 10);
}

TEST(AdvancedLayoutTest, EachCopyPictureStandsBesideTheFieldItCopies) {
    std::set<int> pictures;
    // For each colorFields row, the extended field must be a text box, and its copy picture must
    // be a CopyTick in the same frame beside it.
    for (const auto& row : colorFields) {
        const tk::ControlSpec* field = find(row.extended);
        const tk::ControlSpec* picture = find(row.copyPicture);
        ASSERT_NE(field, nullptr);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(field->kind, tk::ControlKind::TextBox) << field->name;
        EXPECT_EQ(picture->picture, tk::Picture::CopyTick) << picture->name;
        EXPECT_EQ(picture->container, field->container) << picture->name;
        // Just right of the field, within its height.
        EXPECT_GE(picture->left, field->left + field->width - 120) << picture->name;
        EXPECT_LE(picture->left, field->left + field->width + 120) << picture->name;
        EXPECT_GE(picture->top, field->top) << picture->name;
        EXPECT_LE(picture->top, field->top + field->height) << picture->name;
        // No two rows may name the same copy picture.
        EXPECT_TRUE(pictures.insert(row.copyPicture).second) << picture->name;
    }
    // No copy picture of the layout is left out of the table.
    for (const auto& c : advancedLayout().controls) {
        // This is the reverse check: every CopyTick picture in the layout must appear in
        // colorFields.
        if (c.picture == tk::Picture::CopyTick) {
            EXPECT_TRUE(pictures.contains(c.id)) << c.name;
        }
    }
}

TEST(AdvancedLayoutTest, BulkCopiesTakeTheirFramesFieldsLeftToRight) {
    // The HSL group lists Text6, Text5, Text4 in that order, and the loop below requires it to run
    // left to right.
    EXPECT_EQ(bulkFields(BulkGroup::Rgb), (std::array{Advanced_Text1, Advanced_Text2, Advanced_Text3}));
    EXPECT_EQ(bulkFields(BulkGroup::Hsl), (std::array{Advanced_Text6, Advanced_Text5, Advanced_Text4}));
    for (BulkGroup group : {BulkGroup::Rgb, BulkGroup::Hsl}) {
        const auto fields = bulkFields(group);
        for (std::size_t k = 1; k < fields.size(); ++k)
            EXPECT_LT(find(fields[k - 1])->left, find(fields[k])->left);
        // Only the first and third fields are compared for a shared container.
        EXPECT_EQ(find(fields[0])->container, find(fields[2])->container);
    }
}

} // namespace
} // namespace zorbinka
