#pragma once

#include <gtk/gtk.h>

namespace zorbinka::gtk {

// Timers come last, as WM_TIMER does on Windows: after input, layout and painting, level
// with GTK's own idle work. A tick that takes longer than its interval (a remote display
// without shared memory, a busy server) keeps the timer always due; below
// GDK_PRIORITY_REDRAW it still leaves the windows their repaint.
inline constexpr int timerPriority = G_PRIORITY_DEFAULT_IDLE;
static_assert(timerPriority > GDK_PRIORITY_REDRAW, "timers must not hold painting off");

// The tick at start runs once, after pending input but before the first layout and
// paint, so the window's first frame already shows a reading.
inline constexpr int firstTickPriority = G_PRIORITY_HIGH_IDLE;
static_assert(firstTickPriority < GTK_PRIORITY_RESIZE);

} // namespace zorbinka::gtk
