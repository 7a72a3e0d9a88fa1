/*
 * Checks the about window's static layout. Only the OK button is a tab stop, and it is also the
 * default button. Every control has its own id and fits inside the client area or inside the frame
 * that holds it.
 */
#include "views/about/InformaceLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>

namespace zorbinka {
namespace {

TEST(InformaceLayoutTest, OkIsTheOnlyTabStopAndTheDefaultButton) {
    for (const auto& c : informaceLayout().controls) {
        const bool ok = c.id == Informace_Command1;
        // Each check expects true for OK and false for every other control, so a second tab stop
        // or a second default button fails too.
        EXPECT_EQ(c.tabIndex != tk::noTabStop, ok) << c.name;
        EXPECT_EQ(c.isDefault, ok) << c.name;
    }
}

TEST(InformaceLayoutTest, EveryControlFitsItsContainer) {
    const auto& form = informaceLayout();
    std::set<int> ids;
    for (const auto& c : form.controls) {
        EXPECT_TRUE(ids.insert(c.id).second) << c.name;
        int width = form.clientWidth, height = form.clientHeight;
        if (c.container != tk::noContainer) {
            // A control inside a frame is measured against that frame's width and height, not the
            // client area's.
            auto frame = std::ranges::find(form.controls, c.container, &tk::ControlSpec::id);
            ASSERT_NE(frame, form.controls.end()) << c.name;
            EXPECT_EQ(frame->kind, tk::ControlKind::Frame) << c.name;
            width = frame->width;
            height = frame->height;
        }
        EXPECT_LE(c.left + c.width, width) << c.name;
        EXPECT_LE(c.top + c.height, height) << c.name;
    }
}

} // namespace
} // namespace zorbinka
