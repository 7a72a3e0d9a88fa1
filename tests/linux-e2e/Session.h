#pragma once

// What every end-to-end test shares: the colour board on screen, and a way to start the
// program and wait for its first window. The whole suite is skipped, with the reason,
// when there is no program to test or no session to test it in.

#include "linux-e2e/ColorBoard.h"
#include "linux-e2e/Program.h"
#include "linux-e2e/Views.h"

#include <memory>

namespace zorbinka::linux_e2e {

ColorBoard& board();

// A started program with its first window on screen; null when it did not get there.
std::unique_ptr<Program> startProgram(ProgramSetup setup = {});

// Moves the pointer onto the patch and waits until the view reads it.
bool pointAt(Ui& ui, View view, Patch patch);

// The extended view locked (F5) on the patch's colour, so clicks that move the pointer
// over the window leave its fields as they are.
bool lockExtendedViewOn(Ui& ui, Patch patch);

// Makes whichever of the program's windows is in front the active one: the About
// window when it is open, else the view on screen.
bool activateProgram(const Ui& ui);

} // namespace zorbinka::linux_e2e
