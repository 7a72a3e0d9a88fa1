#include "platform/gtk/Pictures.h"

#include "platform/gtk/PicturesResource.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdlib>

namespace zorbinka::gtk {

namespace {

const char* resourceOf(tk::Picture picture) {
    switch (picture) {
    case tk::Picture::Crayon:
        return "/cz/zorbinka/Zorbinka/pictures/crayon.ico";
    case tk::Picture::PadlockOpen:
        return "/cz/zorbinka/Zorbinka/pictures/padlock-open.ico";
    case tk::Picture::PadlockClosed:
        return "/cz/zorbinka/Zorbinka/pictures/padlock-closed.ico";
    case tk::Picture::CopyTick:
        return "/cz/zorbinka/Zorbinka/pictures/copy-tick.ico";
    case tk::Picture::InfoBubble:
        return "/cz/zorbinka/Zorbinka/pictures/info-bubble.ico";
    case tk::Picture::None:
        break;
    }
    return nullptr;
}

constexpr const char* handResource = "/cz/zorbinka/Zorbinka/pictures/hand.cur";

GdkPixbuf* decode(const char* resource) {
    // Registered with GIO when first needed; it stays for the life of the process.
    static const bool registered = (zorbinka_pictures_register_resource(), true);
    (void)registered;
    return resource ? gdk_pixbuf_new_from_resource(resource, nullptr) : nullptr;
}

int optionOf(GdkPixbuf* image, const char* key) {
    const char* value = gdk_pixbuf_get_option(image, key);
    return value ? std::atoi(value) : 0;
}

} // namespace

GdkPixbuf* loadPicture(tk::Picture picture, int width, int height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    GObjectPtr<GdkPixbuf> frame(decode(resourceOf(picture)));
    if (!frame ||
        (gdk_pixbuf_get_width(frame.get()) == width && gdk_pixbuf_get_height(frame.get()) == height))
        return frame.release();
    // Pixel art keeps its hard edges when it grows; it is smoothed only when it shrinks.
    const bool grows =
        width >= gdk_pixbuf_get_width(frame.get()) && height >= gdk_pixbuf_get_height(frame.get());
    return gdk_pixbuf_scale_simple(frame.get(), width, height,
                                   grows ? GDK_INTERP_NEAREST : GDK_INTERP_BILINEAR);
}

CursorImage handCursorImage(int scale) {
    CursorImage hand{GObjectPtr<GdkPixbuf>(decode(handResource))};
    if (!hand.image || scale < 1)
        return {};
    // The icon loader gives a cursor file's hot spot as options of the image.
    hand.hotX = optionOf(hand.image.get(), "x_hot") * scale;
    hand.hotY = optionOf(hand.image.get(), "y_hot") * scale;
    if (scale > 1)
        hand.image.reset(
            gdk_pixbuf_scale_simple(hand.image.get(), gdk_pixbuf_get_width(hand.image.get()) * scale,
                                    gdk_pixbuf_get_height(hand.image.get()) * scale, GDK_INTERP_NEAREST));
    return hand.image ? std::move(hand) : CursorImage{};
}

GdkCursor* loadHandCursor(GdkDisplay* display, int scale) {
    const CursorImage hand = handCursorImage(scale);
    if (!hand.image)
        return nullptr;
    // A surface of the device scale: GDK takes its pixels as they are and the hot spot in
    // its logical pixels.
    cairo_surface_t* surface = gdk_cairo_surface_create_from_pixbuf(hand.image.get(), scale, nullptr);
    GdkCursor* cursor = gdk_cursor_new_from_surface(display, surface, static_cast<double>(hand.hotX) / scale,
                                                    static_cast<double>(hand.hotY) / scale);
    cairo_surface_destroy(surface);
    return cursor;
}

} // namespace zorbinka::gtk
