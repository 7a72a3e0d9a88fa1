// The standard view on a screen of 16 bits a pixel (5, 6 and 5 bits a channel): the
// fields show the colour the screen holds, each channel widened to 8 bits as X servers
// widen it. Runs in a session of that depth (ZORBINKA_SESSION_SCREEN=1600x1000x16).

#include "linux-e2e/Input.h"
#include "linux-e2e/Poll.h"
#include "linux-e2e/Session.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace zorbinka::linux_e2e {
namespace {

// 200,100,39 is held as 25 of 31, 25 of 63 and 4 of 31, which read 206,101,33 (11001 is
// 11001110, 011001 is 01100101, 00100 is 00100001); 173/239 lands just below 173 in
// single precision and is cut to 172. Channels all off or all on read as on any screen.
Reading expectedOnShallowScreen(Patch patch) {
    if (patch == MidPatch)
        return {"206", "101", "33", "15", "172", "112", "2188750", "CE6521", "#CE6521"};
    return expectedReading(patch);
}

class ShallowScreenReading : public ::testing::TestWithParam<Patch> {
protected:
    static void SetUpTestSuite() { program = startProgram(); }
    static void TearDownTestSuite() { program.reset(); }
    static inline std::unique_ptr<Program> program;
};

TEST_P(ShallowScreenReading, NineFieldsShowTheColourTheScreenHolds) {
    ASSERT_EQ(DefaultDepth(testDisplay(), DefaultScreen(testDisplay())), 16)
        << "run in a session of depth 16 (ZORBINKA_SESSION_SCREEN=1600x1000x16)";
    ASSERT_TRUE(program && program->running()) << "the program did not start";
    Ui ui(program->id());
    ASSERT_TRUE(ui.shown(View::Standard));
    movePointer(board().centreOf(GetParam()));
    const Reading expected = expectedOnShallowScreen(GetParam());
    EXPECT_EQ(eventually([&] { return ui.reading(View::Standard); }, expected), expected);
}

INSTANTIATE_TEST_SUITE_P(BoardColours, ShallowScreenReading,
                         ::testing::Values(MidPatch, RedPatch, WhitePatch),
                         [](const auto& info) { return nameOfPatch(info.param); });

} // namespace
} // namespace zorbinka::linux_e2e
