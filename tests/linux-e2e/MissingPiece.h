#pragma once

// What a test does when a piece it needs is missing (the program, a display, the
// accessibility bus, the package): in CI, where everything must be there, it fails;
// elsewhere it is reported as skipped, never as passed.

#include <string>

namespace zorbinka::linux_e2e {

// CTest's SKIP_RETURN_CODE for the whole suite.
inline constexpr int skippedExitCode = 77;

// True in a CI run (CI set to anything but empty or "false").
bool inContinuousIntegration();

// Says why and ends the process: exit code 1 in CI, skippedExitCode elsewhere.
[[noreturn]] void cannotRun(const std::string& why);

} // namespace zorbinka::linux_e2e

// The same for one test case: a failure in CI, a skipped case elsewhere.
#define ZORBINKA_MISSING_PIECE(why)                                                                          \
    do {                                                                                                     \
        if (::zorbinka::linux_e2e::inContinuousIntegration())                                                \
            GTEST_FAIL() << "missing in CI: " << (why);                                                      \
        GTEST_SKIP() << (why);                                                                               \
    } while (false)
