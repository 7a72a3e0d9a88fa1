#pragma once

// Steps a user takes that several tests begin with.

#include "e2e/ColorBoard.h"

#include <windows.h>

namespace zorbinka::e2e {

// Points at `patch`, waits until the extended view shows its colour, then locks the
// view with F5 and waits for its padlock hint to say so. True only when the locked view
// shows the patch's colour; false when a step did not take.
bool lockExtendedViewOn(HWND extendedView, const ColorBoard& board, Patch patch);

} // namespace zorbinka::e2e
