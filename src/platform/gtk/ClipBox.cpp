/*
 * Defines a GtkEventBox subclass that reports a zero preferred size in every direction, so only
 * its size request decides its size. It then allocates its child at least the child's minimum
 * width and the height for that width. Anything beyond the box's own allocation is left to its
 * window to clip. clipBoxNew creates instances of the type.
 */
#include "platform/gtk/ClipBox.h"

#include <algorithm>

namespace {

struct ZorbinkaClipBox {
    GtkEventBox parent;
};

struct ZorbinkaClipBoxClass {
    GtkEventBoxClass parentClass;
};

// Generates zorbinka_clip_box_get_type and zorbinka_clip_box_parent_class, and needs the
// class_init and init functions defined below.
G_DEFINE_TYPE(ZorbinkaClipBox, zorbinka_clip_box, GTK_TYPE_EVENT_BOX)

// No room asked beyond the size request, which GTK adds on top.
void askNothing(GtkWidget*, gint* minimum, gint* natural) {
    *minimum = *natural = 0;
}

void askNothingFor(GtkWidget*, gint, gint* minimum, gint* natural) {
    *minimum = *natural = 0;
}

void allocate(GtkWidget* widget, GtkAllocation* allocation) {
    // The parent's handler runs first to set the box's own allocation. The child's allocation is
    // then replaced.
    GTK_WIDGET_CLASS(zorbinka_clip_box_parent_class)->size_allocate(widget, allocation);
    // The child gets at least what it needs; the box's window clips the rest.
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
    if (!child || !gtk_widget_get_visible(child))
        return;
    gint minimumWidth = 0, naturalWidth = 0, minimumHeight = 0, naturalHeight = 0;
    // The width is at least the child's minimum: 50 px allocated against a minimum of 80 gives the
    // child 80. The height is asked for that width, so wrapping text gets the height it needs at
    // the width it actually gets.
    gtk_widget_get_preferred_width(child, &minimumWidth, &naturalWidth);
    const gint width = std::max(allocation->width, minimumWidth);
    gtk_widget_get_preferred_height_for_width(child, width, &minimumHeight, &naturalHeight);
    GtkAllocation inside{0, 0, width, std::max(allocation->height, minimumHeight)};
    gtk_widget_size_allocate(child, &inside);
}

void zorbinka_clip_box_class_init(ZorbinkaClipBoxClass* type) {
    GtkWidgetClass* widget = GTK_WIDGET_CLASS(type);
    widget->get_preferred_width = askNothing;
    widget->get_preferred_height = askNothing;
    widget->get_preferred_height_for_width = askNothingFor;
    widget->get_preferred_width_for_height = askNothingFor;
    // All four size queries answer zero, and allocation goes through `allocate` above.
    widget->size_allocate = allocate;
}

void zorbinka_clip_box_init(ZorbinkaClipBox*) {}

} // namespace

namespace zorbinka::gtk {

GtkWidget* clipBoxNew() {
    return GTK_WIDGET(g_object_new(zorbinka_clip_box_get_type(), nullptr));
}

} // namespace zorbinka::gtk
