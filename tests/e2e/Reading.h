#pragma once

// The nine results as a view shows them, and what they must read for the board's
// colours.

#include "e2e/ColorBoard.h"

#include <windows.h>

#include <ostream>
#include <string>

namespace zorbinka::e2e {

Reading standardReading(HWND standardView);
Reading extendedReading(HWND extendedView);

// The colour the view's swatch shows on the screen, read at its centre.
COLORREF standardSwatch(HWND standardView);
COLORREF extendedSwatch(HWND extendedView);

} // namespace zorbinka::e2e
