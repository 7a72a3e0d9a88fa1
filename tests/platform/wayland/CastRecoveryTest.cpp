#include "platform/wayland/CastRecovery.h"

#include <gtest/gtest.h>

namespace zorbinka::wayland {
namespace {

// The desktop's own doing is mended, the user's stop is told, and nothing is tried for
// ever.
TEST(CastRecoveryTest, OnlyTheDesktopsOwnEndsAreOpenedAgainAndOnlyAFewTimes) {
    struct Case {
        const char* name;
        CastEndSigns signs;
        int attempts;
        AfterCastEnd expected;
    };
    const Case cases[] = {
        {"nothing seen: the user's stop", {}, 0, AfterCastEnd::Tell},
        {"PipeWire restarted", {.remoteLost = true}, 0, AfterCastEnd::Reopen},
        {"the backend restarted", {.backendGone = true}, 1, AfterCastEnd::Reopen},
        {"a monitor changed", {.monitorsChanged = true}, 2, AfterCastEnd::Reopen},
        {"a monitor added", {.monitorsChanged = true, .monitorAdded = true}, 0, AfterCastEnd::ReopenAsking},
        {"tried enough", {.remoteLost = true}, maxReopenAttempts, AfterCastEnd::Tell},
    };
    for (const Case& c : cases)
        EXPECT_EQ(afterCastEnd(c.signs, c.attempts), c.expected) << c.name;
    // Each attempt waits longer, so a piece of the desktop that takes its time is met.
    EXPECT_LT(reopenDelayMs(0), reopenDelayMs(1));
    EXPECT_LT(reopenDelayMs(1), reopenDelayMs(2));
}

} // namespace
} // namespace zorbinka::wayland
