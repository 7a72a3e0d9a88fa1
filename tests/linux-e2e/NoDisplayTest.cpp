// Started with no display at all, the program says so in one line on its error output
// and ends with a failure code at once.

#include "linux-e2e/Poll.h"
#include "linux-e2e/Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace zorbinka::linux_e2e {
namespace {

TEST(NoDisplay, OneLineOnStderrAndAFailureCodeWithinASecond) {
    ProgramSetup setup;
    setup.withDisplay = false;
    Program program(setup);
    ASSERT_TRUE(program.installed());
    const auto started = Clock::now();
    ASSERT_TRUE(program.start(false));

    EXPECT_TRUE(program.exits(1s)) << "still running a second after the start";
    std::printf("[ figures  ] ended after %lld ms\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count()));
    ASSERT_TRUE(program.exits(10s));
    ASSERT_TRUE(program.exitCode()) << "ended by a signal";
    EXPECT_NE(*program.exitCode(), 0);
    const std::string said = program.errorOutput();
    EXPECT_FALSE(said.empty() || said == "\n") << "nothing on stderr";
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "stderr: " << said;
    EXPECT_TRUE(!said.empty() && said.back() == '\n') << "stderr: " << said;
    EXPECT_FALSE(program.viewModeFile());
    EXPECT_FALSE(program.xdgViewModeFile());
}

} // namespace
} // namespace zorbinka::linux_e2e
