// The sway session: a Wayland desktop whose ScreenCast portal (the wlroots backend)
// offers no cursor metadata, the case where the program must draw on what it gets.

#include "linux-wayland/HarnessSession.h"
#include "linux-wayland/SessionBus.h"

#include <gtest/gtest.h>

namespace zorbinka::linux_wayland {
namespace {

class SwaySession : public ::testing::Environment {
public:
    void SetUp() override { requireWaylandSession("run-sway-session.sh", nullptr); }
};
[[maybe_unused]] const auto* registered = ::testing::AddGlobalTestEnvironment(new SwaySession);

TEST(SwaySession, ScreenCastPortalOffersNoCursorMetadata) {
    ASSERT_NE(std::getenv("SWAYSOCK"), nullptr) << "not a sway session";
    const SessionBus bus;
    OwnedVariant modes = bus.property("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                      "org.freedesktop.portal.ScreenCast", "AvailableCursorModes");
    ASSERT_TRUE(modes) << "the portal has no ScreenCast";
    const guint32 available = g_variant_get_uint32(modes.get());
    constexpr guint32 hidden = 1, embedded = 2, metadata = 4;
    EXPECT_EQ(available & metadata, 0u) << "cursor modes " << available;
    // A screen cast is still possible: the cursor comes drawn into the frames or not at all.
    EXPECT_NE(available & (hidden | embedded), 0u) << "cursor modes " << available;
}

} // namespace
} // namespace zorbinka::linux_wayland
