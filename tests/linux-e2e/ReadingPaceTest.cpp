// When the program reads: on X11 where the server tells of pointer moves and screen
// changes it reads on those, looks again every 2 s while nothing is heard, and sleeps
// otherwise; elsewhere every 10 ms. Either way a still spell is followed by a repaint
// under the still pointer (also one the server's damage misses), by a move and by another
// program's warp, and the program says once which way it reads. A pointer device plugged
// in while it runs is no harm to it.

#include "linux-e2e/Input.h"
#include "linux-e2e/Poll.h"
#include "linux-e2e/Session.h"
#include "linux-e2e/Steps.h"
#include "linux-e2e/Views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace zorbinka::linux_e2e {
namespace {

Reading standardReading(Ui& ui) {
    return ui.reading(View::Standard);
}

TEST(ReadingPace, AfterAStillSpellARepaintUnderTheStillPointerAndAMoveAreFollowed) {
    const auto program = startProgram();
    ASSERT_TRUE(program);
    Ui ui(program->id());
    ASSERT_TRUE(pointAt(ui, View::Standard, MidPatch));
    EXPECT_TRUE(holdsFor([&] { return standardReading(ui) == expectedReading(MidPatch); }, 1s));

    ASSERT_TRUE(board().repaint(MidPatch, patchRgb(GreenPatch)));
    EXPECT_EQ(eventually([&] { return standardReading(ui); }, expectedReading(GreenPatch)),
              expectedReading(GreenPatch));
    ASSERT_TRUE(board().repaint(MidPatch, patchRgb(MidPatch)));
    EXPECT_EQ(eventually([&] { return standardReading(ui); }, expectedReading(MidPatch)),
              expectedReading(MidPatch));

    EXPECT_TRUE(holdsFor([&] { return standardReading(ui) == expectedReading(MidPatch); }, 1s));
    movePointer(board().centreOf(BluePatch));
    EXPECT_EQ(eventually([&] { return standardReading(ui); }, expectedReading(BluePatch)),
              expectedReading(BluePatch));

    // The session says which way to expect: on the server's notices unless it lacks them.
    const char* expected = std::getenv("ZORBINKA_EXPECT_READING");
    const std::string way =
        expected && *expected
            ? expected
            : "when the pointer moves or the screen changes (XInput 2.2, DAMAGE and RECORD)";
    const std::string said = program->errorOutput();
    EXPECT_NE(said.find("zorbinka: reading the screen " + way), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// xdotool moves the pointer with a warp, which no device reports: with the board and the
// pointer otherwise still, only the warp itself can make the program read.
TEST(ReadingPace, AnotherProgramsWarpOntoAPatchIsRead) {
    const auto program = startProgram();
    ASSERT_TRUE(program);
    Ui ui(program->id());
    ASSERT_TRUE(pointAt(ui, View::Standard, MidPatch));
    for (const Patch patch : {BluePatch, RedPatch, MidPatch}) {
        ASSERT_TRUE(warpPointer(board().centreOf(patch))) << "xdotool mousemove failed (Debian: xdotool)";
        EXPECT_EQ(eventually([&] { return standardReading(ui); }, expectedReading(patch)),
                  expectedReading(patch))
            << "after a warp onto " << ::testing::PrintToString(patch);
    }
}

// Content can reach the screen without the server's damage accounting (some drivers'
// direct-rendered flips): with the program told to ignore damage, a repaint under the
// still pointer is read all the same, within 3 s.
TEST(ReadingPace, ARepaintThatDamageMissesIsReadWithinThreeSeconds) {
    setenv("ZORBINKA_X11_IGNORE_DAMAGE", "1", 1);
    const auto program = startProgram();
    unsetenv("ZORBINKA_X11_IGNORE_DAMAGE");
    ASSERT_TRUE(program);
    Ui ui(program->id());
    ASSERT_TRUE(pointAt(ui, View::Standard, MidPatch));
    for (const Patch colour : {GreenPatch, MidPatch}) {
        ASSERT_TRUE(board().repaint(MidPatch, patchRgb(colour)));
        EXPECT_EQ(eventually([&] { return standardReading(ui); }, expectedReading(colour), 3s),
                  expectedReading(colour))
            << "a repaint to " << ::testing::PrintToString(colour) << " under the still pointer";
    }
}

// A master pointer added after the start (a second mouse or a tablet), moved and clicked
// over each view: the program learns of the device and goes on reading the pointer.
TEST(ReadingPace, APointerAddedWhileRunningMovesAndClicksOverBothViewsHarmlessly) {
    const auto program = startProgram();
    ASSERT_TRUE(program);
    Ui ui(program->id());
    ASSERT_TRUE(pointAt(ui, View::Standard, MidPatch));
    AddedPointer added("zorbinka-e2e");
    ASSERT_TRUE(added.added()) << "the server took no new master pointer";
    for (const View view : {View::Standard, View::Extended}) {
        if (view == View::Extended) {
            ASSERT_TRUE(switchViews(ui));
        }
        ASSERT_TRUE(added.moveTo(ui.field(view, 0).extents().centre()));
        added.click();
        ASSERT_TRUE(added.moveTo(board().centreOf(GreenPatch)));
        EXPECT_TRUE(pointAt(ui, view, RedPatch) && pointAt(ui, view, BluePatch))
            << "the " << (view == View::Standard ? "standard" : "extended") << " view stopped reading";
        ASSERT_TRUE(program->running()) << "the program ended after the added pointer's click over it\n"
                                        << program->errorOutput();
    }
}

} // namespace
} // namespace zorbinka::linux_e2e
