// When the program reads: on X11 where the server tells of pointer moves and screen
// changes it reads on those and sleeps otherwise; elsewhere every 10 ms. Either way a
// still spell is followed by a repaint under the still pointer and by a move, and the
// program says once which way it reads.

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
    const std::string way = expected && *expected ? expected : "when the pointer moves or the screen changes";
    const std::string said = program->errorOutput();
    EXPECT_NE(said.find("zorbinka: reading the screen " + way), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

} // namespace
} // namespace zorbinka::linux_e2e
