#pragma once

#include <glib-object.h>

#include <memory>

namespace zorbinka::gtk {

// Owns one reference to a GObject (a pixbuf, a cursor, a style provider). Widgets that
// a container owns are never held in one.
struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

} // namespace zorbinka::gtk
