#pragma once

// The nine results as a view shows them, and what they must read for the board's
// colours.

#include "e2e/ColorBoard.h"

#include <windows.h>

#include <ostream>
#include <string>

namespace zorbinka::e2e {

struct Reading {
    std::string red, green, blue, hue, saturation, lightness, system, hex, html;
    bool operator==(const Reading&) const = default;
};

void PrintTo(const Reading& reading, std::ostream* out);

Reading expectedReading(Patch patch);
// A name for test case names: "Red", "Mid200_100_39".
std::string nameOfPatch(Patch patch);
inline void PrintTo(Patch patch, std::ostream* out) {
    *out << nameOfPatch(patch);
}
Reading standardReading(HWND standardView);
Reading extendedReading(HWND extendedView);

// The colour the view's swatch shows on the screen, read at its centre.
COLORREF standardSwatch(HWND standardView);
COLORREF extendedSwatch(HWND extendedView);

} // namespace zorbinka::e2e
