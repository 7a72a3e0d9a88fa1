#pragma once

// The project's own pixel art (the icons and the cursor of src/resources), compiled
// into the program and read by gdk-pixbuf's icon loader.

#include "platform/Toolkit.h"

#include <gdk/gdk.h>

namespace zorbinka::gtk {

// The picture stretched to width x height, from the frame of the icon nearest that
// size; a new reference, or nullptr.
GdkPixbuf* loadPicture(tk::Picture picture, int width, int height);

// The point of the pointing hand that points: the fingertip, as hand.cur gives it.
struct HotSpot {
    int x = 0, y = 0;
};
HotSpot handCursorHotSpot();

// The pointing hand from hand.cur, pointing with its hot spot; a new reference, or nullptr.
GdkCursor* loadHandCursor(GdkDisplay* display);

} // namespace zorbinka::gtk
