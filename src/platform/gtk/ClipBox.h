#pragma once

#include <gtk/gtk.h>

namespace zorbinka::gtk {

// An event box that takes exactly the size asked of it (gtk_widget_set_size_request),
// whatever its child would like, and shows the child clipped to it: a control keeps
// its layout size even where a line's empty descent runs past it, as on Windows.
GtkWidget* clipBoxNew();

} // namespace zorbinka::gtk
