#pragma once

// What every end-to-end test shares: the colour board on screen, and a way to start the
// program and wait for its first window. When there is no program to test or no session
// to test it in, the whole suite fails (reported as skipped where missing pieces are
// allowed: linux-e2e/MissingPiece.h).

#include "linux-e2e/ColorBoard.h"
#include "linux-e2e/Program.h"
#include "linux-e2e/Steps.h"
#include "linux-e2e/Views.h"

#include <memory>

namespace zorbinka::linux_e2e {

// A started program with its first window on screen; null when it did not get there.
std::unique_ptr<Program> startProgram(ProgramSetup setup = {});

} // namespace zorbinka::linux_e2e
