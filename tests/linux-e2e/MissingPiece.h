#pragma once

// What a test does when a piece it needs is missing (the program, a display, the
// accessibility bus, the package): it fails, since the test command must run every
// suite. Only with ZORBINKA_ALLOW_MISSING_PIECES set (which CI never sets) is it reported
// as skipped instead, and never as passed.

#include <string>

namespace zorbinka::linux_e2e {

// CTest's SKIP_RETURN_CODE for the whole suite.
inline constexpr int skippedExitCode = 77;

// True when ZORBINKA_ALLOW_MISSING_PIECES is set to anything but empty, "0" or "false".
bool missingPiecesAllowed();

// Says why and ends the process: exit code 1, or skippedExitCode where missing pieces
// are allowed.
[[noreturn]] void cannotRun(const std::string& why);

} // namespace zorbinka::linux_e2e

// The same for one test case: a failure, or a skipped case where missing pieces are allowed.
#define ZORBINKA_MISSING_PIECE(why)                                                                          \
    do {                                                                                                     \
        if (!::zorbinka::linux_e2e::missingPiecesAllowed())                                                  \
            GTEST_FAIL() << "missing: " << (why) << " (ZORBINKA_ALLOW_MISSING_PIECES=1 skips it)";           \
        GTEST_SKIP() << (why);                                                                               \
    } while (false)
