#pragma once

// An owned connection to the session's X display. Each thread of the tests that talks
// to the X server has a connection of its own.

#include <memory>

// Xlib's Display, named without Xlib's macros, which clash with the test framework's.
struct _XDisplay;

namespace zorbinka::linux_e2e {

// An X window's id, as Xlib's Window.
using XWindow = unsigned long;

struct DisplayCloser {
    void operator()(_XDisplay* display) const;
};
using XConnection = std::unique_ptr<_XDisplay, DisplayCloser>;

// A new connection to $DISPLAY; null when there is none.
XConnection openDisplay();

// The connection of the calling test thread, opened on first use and kept to the end of
// the run.
_XDisplay* testDisplay();

// The colour of one screen pixel as 0xRRGGBB, or -1 when it cannot be read.
long screenPixel(_XDisplay* display, int x, int y);

} // namespace zorbinka::linux_e2e
