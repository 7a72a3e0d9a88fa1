// The real program on a Wayland desktop whose ScreenCast portal cannot give the
// pointer's position (sway with xdg-desktop-portal-wlr): it says so once and goes on.

#include "linux-e2e/Poll.h"
#include "linux-e2e/Program.h"
#include "linux-e2e/Views.h"
#include "linux-wayland/HarnessSession.h"
#include "linux-wayland/ProgramSession.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zorbinka::linux_wayland {
namespace {

using namespace std::chrono_literals;

class SwaySession : public ::testing::Environment {
public:
    void SetUp() override { requireWaylandSession("run-sway-session.sh", nullptr); }
};
[[maybe_unused]] const auto* registered = ::testing::AddGlobalTestEnvironment(new SwaySession);

TEST(ProgramOnSway, ADesktopWithoutThePointersPositionGivesTheMessageOnceAndTheProgramGoesOn) {
    StateFolder state;
    linux_e2e::Program program;
    ASSERT_TRUE(program.installed());
    ASSERT_TRUE(program.start(true, 30s)) << program.errorOutput();
    linux_e2e::Ui ui(program.id());
    EXPECT_TRUE(messageShown(ui, "Toto pracovní prostředí nedává programům")) << program.errorOutput();
    EXPECT_TRUE(program.running());
    const std::string errors = program.errorOutput();
    EXPECT_NE(errors.find("pointer"), std::string::npos) << errors;
    // One line, and nothing asked again.
    EXPECT_TRUE(linux_e2e::holdsFor([&] { return program.errorOutput() == errors; }, 2s));
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_FALSE(state.hasToken());
}

} // namespace
} // namespace zorbinka::linux_wayland
