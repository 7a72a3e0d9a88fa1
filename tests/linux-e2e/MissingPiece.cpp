#include "linux-e2e/MissingPiece.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zorbinka::linux_e2e {

bool missingPiecesAllowed() {
    const char* allowed = std::getenv("ZORBINKA_ALLOW_MISSING_PIECES");
    return allowed && *allowed && std::strcmp(allowed, "false") != 0 && std::strcmp(allowed, "0") != 0;
}

void cannotRun(const std::string& why) {
    // Flushed first: whatever the test framework printed stays in order before the reason.
    std::fflush(stdout);
    if (!missingPiecesAllowed()) {
        std::fprintf(stderr, "FAILED: %s (ZORBINKA_ALLOW_MISSING_PIECES=1 reports it as skipped)\n",
                     why.c_str());
        std::exit(1);
    }
    std::printf("SKIPPED: %s\n", why.c_str());
    std::fflush(stdout);
    std::exit(skippedExitCode);
}

} // namespace zorbinka::linux_e2e
