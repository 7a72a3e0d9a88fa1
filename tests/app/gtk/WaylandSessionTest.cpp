// A Wayland session is known by any one of its signs; only when none is there does the
// program read through the X server.

#include <gtest/gtest.h>

#include "app/gtk/WaylandSession.h"

#include <ostream>

namespace zorbinka::app {
namespace {

// One table row: a label that serves as the printed case name, the signs passed to
// isWaylandSession, and the expected answer.
struct SessionCase {
    const char* what;
    SessionSigns signs;
    bool wayland;
};

// Lets gtest print a failing case by its label instead of its raw bytes.
void PrintTo(const SessionCase& session, std::ostream* out) {
    *out << session.what;
}

class WaylandSessionTest : public ::testing::TestWithParam<SessionCase> {};

TEST_P(WaylandSessionTest, AnyOneSignMakesAWaylandSession) {
    EXPECT_EQ(isWaylandSession(GetParam().signs), GetParam().wayland) << GetParam().what;
}

// The cases cover each sign on its own, an empty WAYLAND_DISPLAY counting as absent, a session
// type that must equal wayland exactly rather than start with it, and the last flag being enough
// even when the session type says x11.
INSTANTIATE_TEST_SUITE_P(
    Signs, WaylandSessionTest,
    ::testing::Values(
        SessionCase{"nothing set, a plain X server", {nullptr, nullptr, false}, false},
        SessionCase{"an X11 login", {nullptr, "x11", false}, false},
        SessionCase{"WAYLAND_DISPLAY empty", {"", "tty", false}, false},
        SessionCase{"WAYLAND_DISPLAY named", {"wayland-0", nullptr, false}, true},
        SessionCase{"WAYLAND_DISPLAY with an X11 session type", {"wayland-0", "x11", false}, true},
        SessionCase{"a Wayland login without WAYLAND_DISPLAY", {nullptr, "wayland", false}, true},
        SessionCase{"only the server is XWayland", {nullptr, nullptr, true}, true},
        SessionCase{"XWayland under an environment left from an X11 login", {"", "x11", true}, true},
        SessionCase{"a session type that only starts like wayland", {nullptr, "waylandx", false}, false}));

} // namespace
} // namespace zorbinka::app
