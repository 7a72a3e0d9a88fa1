#pragma once

// Steps the cases and the soak share: pointing at a patch, locking the extended view,
// switching views as a user does, and checking that the program still follows the
// pointer.

#include "linux-e2e/ColorBoard.h"
#include "linux-e2e/Program.h"
#include "linux-e2e/Views.h"

#include <optional>

namespace zorbinka::linux_e2e {

// The colour board on screen, made by the program that uses these steps.
ColorBoard& board();

// Moves the pointer onto the patch and waits until the view reads it.
bool pointAt(Ui& ui, View view, Patch patch);

// The extended view locked (F5) on the patch's colour, so clicks that move the pointer
// over the window leave its fields as they are.
bool lockExtendedViewOn(Ui& ui, Patch patch);

// Makes whichever of the program's windows is in front the active one: the About
// window when it is open, else the view on screen.
bool activateProgram(const Ui& ui);

// The one view on screen now; nothing when neither or both are.
std::optional<View> shownView(const Ui& ui);

// Ctrl+A in the view on screen; true once the other view alone is on screen.
bool switchViews(const Ui& ui);

// The view on screen reads the patch under the pointer, for two patches in turn.
bool followsPointer(Ui& ui);

} // namespace zorbinka::linux_e2e
