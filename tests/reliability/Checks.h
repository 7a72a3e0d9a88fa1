#pragma once

// What every reliability test asks of the program after a fault: it still answers, one
// view is on screen, it shows no message, switching views completes and the fields
// follow the pointer.

#include "e2e/ColorBoard.h"
#include "reliability/Installation.h"

#include <windows.h>

#include <chrono>
#include <ostream>
#include <string>

namespace zorbinka::reliability {

enum class View { None, Standard, Extended, Both };
std::ostream& operator<<(std::ostream& out, View view);

// The colour board of the test run.
e2e::ColorBoard& board();

// True when the window's thread answers a message within `timeout`.
bool answers(HWND window, std::chrono::milliseconds timeout = std::chrono::seconds(1));

// Which of the two views is on screen now.
View shownView(const Installation& program);
HWND formOf(const Installation& program, View view);

// Ctrl+A in the shown view; true once the other view alone is on screen.
bool switchViews(const Installation& program);

// The view's fields read the patch under the pointer, for two patches in turn.
bool followsPointer(HWND view, View kind);

// The program's top-level windows, one line each, with the window that has the focus
// and the foreground window: what a failure message shows of the program's state.
std::string windowReport(const Installation& program);

} // namespace zorbinka::reliability
