#pragma once

#include "platform/Toolkit.h"
#include "platform/WinApi.h"

namespace zorbinka {

// The program on a toolkit: the view-mode file in the toolkit's settings folder, the
// About window, and the standard view as the startup window; then the message loop
// until the program ends. Returns the exit code. Each platform's entry point makes its
// toolkit and API and hands them over.
int runProgram(tk::Toolkit& toolkit, WinApi& api);

} // namespace zorbinka
