#include "platform/gtk/Pictures.h"

#include "platform/gtk/EmbeddedPictures.h"
#include "platform/gtk/GObjectPtr.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <span>
#include <vector>

namespace zorbinka::gtk {

namespace {

std::span<const unsigned char> iconFile(tk::Picture picture) {
    switch (picture) {
    case tk::Picture::Crayon:
        return embedded::crayonIco;
    case tk::Picture::PadlockOpen:
        return embedded::padlockOpenIco;
    case tk::Picture::PadlockClosed:
        return embedded::padlockClosedIco;
    case tk::Picture::CopyTick:
        return embedded::copyTickIco;
    case tk::Picture::InfoBubble:
        return embedded::infoBubbleIco;
    case tk::Picture::None:
        break;
    }
    return {};
}

unsigned readWord(std::span<const unsigned char> bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8);
}

std::uint32_t readLong(std::span<const unsigned char> bytes, std::size_t at) {
    return readWord(bytes, at) | (static_cast<std::uint32_t>(readWord(bytes, at + 2)) << 16);
}

// An icon file holding only the frame nearest `size` (the smallest at least that
// large, else the largest): gdk-pixbuf's loader would always take the largest.
std::vector<unsigned char> singleFrame(std::span<const unsigned char> file, int size) {
    if (file.size() < 6)
        return {};
    const unsigned count = readWord(file, 4);
    if (file.size() < 6 + 16 * static_cast<std::size_t>(count))
        return {};
    int best = -1, bestSize = 0;
    for (unsigned i = 0; i < count; ++i) {
        const int frameSize = file[6 + 16 * i] == 0 ? 256 : file[6 + 16 * i];
        const bool better = best < 0 || (frameSize >= size && (bestSize < size || frameSize < bestSize)) ||
                            (frameSize < size && bestSize < size && frameSize > bestSize);
        if (better) {
            best = static_cast<int>(i);
            bestSize = frameSize;
        }
    }
    if (best < 0)
        return {};
    const std::size_t entry = 6 + 16 * static_cast<std::size_t>(best);
    const std::uint32_t length = readLong(file, entry + 8), offset = readLong(file, entry + 12);
    if (offset > file.size() || length > file.size() - offset)
        return {};
    std::vector<unsigned char> out(file.begin(), file.begin() + 6);
    out[4] = 1;
    out[5] = 0;
    out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(entry),
               file.begin() + static_cast<std::ptrdiff_t>(entry + 16));
    const std::uint32_t newOffset = 6 + 16;
    for (int b = 0; b < 4; ++b)
        out[6 + 12 + b] = static_cast<unsigned char>(newOffset >> (8 * b));
    out.insert(out.end(), file.begin() + offset, file.begin() + offset + length);
    return out;
}

GdkPixbuf* decode(const std::vector<unsigned char>& bytes) {
    if (bytes.empty())
        return nullptr;
    const GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("ico", nullptr));
    if (!loader)
        return nullptr;
    const bool written = gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), nullptr);
    // Closed in any case, so the loader never complains of an unfinished image.
    const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
    GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
    return pixbuf ? GDK_PIXBUF(g_object_ref(pixbuf)) : nullptr;
}

} // namespace

GdkPixbuf* loadPicture(tk::Picture picture, int width, int height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    GObjectPtr<GdkPixbuf> frame(decode(singleFrame(iconFile(picture), width > height ? width : height)));
    if (!frame ||
        (gdk_pixbuf_get_width(frame.get()) == width && gdk_pixbuf_get_height(frame.get()) == height))
        return frame.release();
    // Pixel art keeps its hard edges when it grows; it is smoothed only when it shrinks.
    const bool grows =
        width >= gdk_pixbuf_get_width(frame.get()) && height >= gdk_pixbuf_get_height(frame.get());
    return gdk_pixbuf_scale_simple(frame.get(), width, height,
                                   grows ? GDK_INTERP_NEAREST : GDK_INTERP_BILINEAR);
}

HotSpot handCursorHotSpot() {
    // A cursor file's directory entry holds the hot spot where an icon's holds planes
    // and bit count.
    const std::span<const unsigned char> file = embedded::handCur;
    if (file.size() < 6 + 16 || readWord(file, 2) != 2)
        return {};
    return {static_cast<int>(readWord(file, 6 + 4)), static_cast<int>(readWord(file, 6 + 6))};
}

GdkCursor* loadHandCursor(GdkDisplay* display) {
    const std::span<const unsigned char> file = embedded::handCur;
    const GObjectPtr<GdkPixbuf> image(decode(std::vector<unsigned char>(file.begin(), file.end())));
    if (!image)
        return nullptr;
    const HotSpot hotSpot = handCursorHotSpot();
    return gdk_cursor_new_from_pixbuf(display, image.get(), hotSpot.x, hotSpot.y);
}

} // namespace zorbinka::gtk
