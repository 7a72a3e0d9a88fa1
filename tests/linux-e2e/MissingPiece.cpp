#include "linux-e2e/MissingPiece.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zorbinka::linux_e2e {

bool inContinuousIntegration() {
    const char* ci = std::getenv("CI");
    return ci && *ci && std::strcmp(ci, "false") != 0 && std::strcmp(ci, "0") != 0;
}

void cannotRun(const std::string& why) {
    // Flushed first: whatever the test framework printed stays in order before the reason.
    std::fflush(stdout);
    if (inContinuousIntegration()) {
        std::fprintf(stderr, "FAILED: %s (CI needs every piece of the session)\n", why.c_str());
        std::exit(1);
    }
    std::printf("SKIPPED: %s\n", why.c_str());
    std::fflush(stdout);
    std::exit(skippedExitCode);
}

} // namespace zorbinka::linux_e2e
