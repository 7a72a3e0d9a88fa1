#include "platform/ClickTracker.h"

#include <gtest/gtest.h>

namespace zorbinka::tk {
namespace {

// A copy picture of 16 x 16 pixels, as at 96 dpi.
constexpr PixelSize picture{16, 16};

TEST(ClickTrackerTest, OnlyTheTopLeftInclusiveBottomRightExclusiveAreaIsInside) {
    struct Case {
        int x, y;
        bool inside;
    };
    // Coordinates outside the control arrive while it holds the pointer: negative to the
    // left and above, the size or more to the right and below.
    const Case cases[] = {
        {0, 0, true},   {15, 15, true}, {8, 0, true},      {16, 8, false},  {8, 16, false},
        {-1, 8, false}, {8, -1, false}, {-40, -40, false}, {300, 8, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(contains(picture, c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_FALSE(contains(PixelSize{0, 0}, 0, 0));
}

TEST(ClickTrackerTest, AClickIsAPressAndAReleaseBothOnTheControl) {
    ClickTracker tracker;
    tracker.press();
    EXPECT_TRUE(tracker.pressed());
    EXPECT_TRUE(tracker.release(picture, 8, 8));
    EXPECT_FALSE(tracker.pressed());
    // Each release ends its press: a second release is no second click.
    EXPECT_FALSE(tracker.release(picture, 8, 8));
}

TEST(ClickTrackerTest, ReleasingOffTheControlOrAfterLosingThePointerMakesNoClick) {
    ClickTracker tracker;
    // Pressed elsewhere and released here.
    EXPECT_FALSE(tracker.release(picture, 8, 8));

    // Pressed here, slid off, released outside: nothing, and the next press starts afresh.
    tracker.press();
    EXPECT_FALSE(tracker.release(picture, 20, 8));
    EXPECT_FALSE(tracker.pressed());

    // Pressed here, the pointer taken by another window (a message box, a switch of
    // windows), then released here.
    tracker.press();
    tracker.cancel();
    EXPECT_FALSE(tracker.release(picture, 8, 8));

    // After all that, a plain click still counts.
    tracker.press();
    EXPECT_TRUE(tracker.release(picture, 0, 15));
}

} // namespace
} // namespace zorbinka::tk
