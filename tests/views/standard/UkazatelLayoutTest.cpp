/*
 * Tests the standard view's static layout table, the control and menu specs returned by
 * ukazatelLayout, without creating a window. It checks the focus order and that ids and names are
 * unique. It also checks that every control lies inside the client area, and it checks the bottom
 * strip's caption and the sampling timer's settings.
 */
#include "views/standard/UkazatelLayout.h"

#include "BuildInfo.h"
#include "sampling/SamplingTick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zorbinka {
namespace {

TEST(UkazatelLayoutTest, FocusOrderIsTheSwatchThenTheNineFields) {
    std::vector<const tk::ControlSpec*> stops;
    std::set<int> indices;
    // Controls with noTabStop are skipped. A tab index used twice fails the test, and sorting by
    // tabIndex puts the stops in focus order.
    for (const auto& c : ukazatelLayout().controls)
        if (c.tabIndex != tk::noTabStop) {
            EXPECT_TRUE(indices.insert(c.tabIndex).second) << "tab index " << c.tabIndex << " twice";
            stops.push_back(&c);
        }
    std::ranges::sort(stops, {}, &tk::ControlSpec::tabIndex);

    std::vector<std::string> order;
    for (const auto* c : stops)
        order.emplace_back(c->name);
    EXPECT_EQ(order, (std::vector<std::string>{"Picture1", "Text1", "Text2", "Text3", "Text4", "Text5",
                                               "Text6", "Text7", "Text8", "Text9"}));
}

TEST(UkazatelLayoutTest, IdsAndNamesAreUniqueAndEveryControlFitsTheClientArea) {
    const auto& form = ukazatelLayout();
    std::set<int> ids;
    std::set<std::string_view> names;
    // Controls and menu items share one id set and one name set, so a menu item may not reuse a
    // control's id or name. Every control must sit directly on the form and end within clientWidth
    // and clientHeight.
    for (const auto& c : form.controls) {
        EXPECT_TRUE(ids.insert(c.id).second) << c.name;
        EXPECT_TRUE(names.insert(c.name).second) << c.name;
        EXPECT_EQ(c.container, tk::noContainer) << c.name;
        EXPECT_LE(c.left + c.width, form.clientWidth) << c.name;
        EXPECT_LE(c.top + c.height, form.clientHeight) << c.name;
    }
    for (const auto& m : form.menu) {
        EXPECT_TRUE(ids.insert(m.id).second) << m.name;
        EXPECT_TRUE(names.insert(m.name).second) << m.name;
    }
}

TEST(UkazatelLayoutTest, BottomStripNamesTheMakerAndTheWebAddress) {
    const auto& controls = ukazatelLayout().controls;
    auto strip = std::ranges::find(controls, Ukazatel_Label7, &tk::ControlSpec::id);
    ASSERT_NE(strip, controls.end());
    const std::string_view caption = strip->caption;
    EXPECT_TRUE(caption.starts_with(build::makerCopyright)) << caption;
    EXPECT_TRUE(caption.ends_with(build::makerUrl)) << caption;
    EXPECT_GT(caption.size(),
              std::string_view(build::makerCopyright).size() + std::string_view(build::makerUrl).size());
}

TEST(UkazatelLayoutTest, SamplesEveryTenMillisecondsFromTheWindowsCreation) {
    const auto& controls = ukazatelLayout().controls;
    auto timer = std::ranges::find(controls, Ukazatel_Timer1, &tk::ControlSpec::id);
    ASSERT_NE(timer, controls.end());
    // The interval must be 10 and equal the sampling constant, so the two cannot drift apart.
    // Being enabled means sampling starts as soon as the window is created.
    EXPECT_EQ(timer->interval, 10);
    EXPECT_EQ(timer->interval, samplingIntervalMs);
    EXPECT_TRUE(timer->enabled);
}

} // namespace
} // namespace zorbinka
