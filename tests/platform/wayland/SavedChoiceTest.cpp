#include "platform/wayland/SavedChoice.h"

#include <gtest/gtest.h>

namespace zorbinka::wayland {
namespace {

// The saved choice goes only when the portal turned down a start made with it; a failure
// on the way to the streams, or the user's own answer, leaves it for the next start.
TEST(SavedChoiceTest, OnlyThePortalTurningDownAStartMadeWithItDropsTheChoice) {
    struct Case {
        const char* name;
        ScreenCastFailure failure;
        bool sentToken;
        bool portalStarted;
        bool refused;
    };
    const Case cases[] = {
        {"the portal turned the saved choice down", ScreenCastFailure::Failed, true, false, true},
        {"asked without a saved choice", ScreenCastFailure::Failed, false, false, false},
        {"PipeWire's remote or connection failed after the start", ScreenCastFailure::Failed, true, true,
         false},
        {"the user declined the dialog the choice led to", ScreenCastFailure::Refused, true, false, false},
        {"no portal, or none that gives the pointer", ScreenCastFailure::NoPointerPosition, true, false,
         false},
        {"the cast ended after it began", ScreenCastFailure::Ended, true, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(savedChoiceRefused(c.failure, c.sentToken, c.portalStarted), c.refused) << c.name;
}

} // namespace
} // namespace zorbinka::wayland
