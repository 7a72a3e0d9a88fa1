#pragma once

#include "platform/wayland/ScreenCastPortal.h"

namespace zorbinka::wayland {

// Whether a start that opened no cast shows the saved choice (the restore token) to be
// worth nothing, so the next start asks the user rather than present it again. Only the
// portal turning down a start made with it does: the user's refusal, a desktop without the
// portal, and whatever fails once the portal started the session (no monitor shared,
// PipeWire's remote or connection failing) say nothing of the choice, which is kept.
bool savedChoiceRefused(ScreenCastFailure failure, bool sentToken, bool portalStarted);

} // namespace zorbinka::wayland
