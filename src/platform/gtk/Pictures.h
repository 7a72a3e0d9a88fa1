#pragma once

// The project's own pixel art (the icons and the cursor of src/resources), compiled into
// the program as a GResource bundle and decoded by gdk-pixbuf's icon loader.

#include "platform/Toolkit.h"
#include "platform/gtk/GObjectPtr.h"

#include <gdk/gdk.h>

namespace zorbinka::gtk {

// The picture stretched to width x height; a new reference, or nullptr. gdk-pixbuf's
// icon loader decodes an icon's largest frame only (a size asked of it merely smooths
// that frame afterwards), so every size is drawn from that frame.
GdkPixbuf* loadPicture(tk::Picture picture, int width, int height);

// The pointing hand of hand.cur at a device scale, with the point that points (the
// fingertip, as the file gives it) in the image's pixels.
struct CursorImage {
    GObjectPtr<GdkPixbuf> image;
    int hotX = 0, hotY = 0;
};
CursorImage handCursorImage(int scale);

// The pointing hand for windows of that scale, drawn pixel for pixel on the device; a
// new reference, or nullptr.
GdkCursor* loadHandCursor(GdkDisplay* display, int scale);

} // namespace zorbinka::gtk
