/*
 * Judges the saved choice refused only when a start sent with it fails before the portal starts.
 */
#include "platform/wayland/SavedChoice.h"

namespace zorbinka::wayland {

bool savedChoiceRefused(ScreenCastFailure failure, bool sentToken, bool portalStarted) {
    return failure == ScreenCastFailure::Failed && sentToken && !portalStarted;
}

} // namespace zorbinka::wayland
