/*
 * Maps the toolkit's pictures to icon resource ids and loads the chosen icon at a requested pixel
 * size.
 */
#include "platform/win32/Pictures.h"

#include "platform/win32/Check.h"
#include "resources/ResourceIds.h"

namespace zorbinka::win32 {

namespace {

int resourceOf(tk::Picture picture) {
    switch (picture) {
    case tk::Picture::Crayon:
        return ZORBINKA_IDI_CRAYON;
    case tk::Picture::PadlockOpen:
        return ZORBINKA_IDI_PADLOCK_OPEN;
    case tk::Picture::PadlockClosed:
        return ZORBINKA_IDI_PADLOCK_CLOSED;
    case tk::Picture::CopyTick:
        return ZORBINKA_IDI_COPY_TICK;
    case tk::Picture::InfoBubble:
        return ZORBINKA_IDI_INFO_BUBBLE;
    case tk::Picture::None:
        break;
    }
    // Zero means no resource: None and any value the switch does not name end here, and
    // loadPicture returns null for it.
    return 0;
}

} // namespace

HICON loadPicture(HINSTANCE instance, tk::Picture picture, int width, int height) {
    const int id = resourceOf(picture);
    // A zero or negative size is refused before LoadImageW is called.
    if (id == 0 || width <= 0 || height <= 0)
        return nullptr;
    return check(static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, width, height, 0)),
                 L"LoadImageW (picture)");
}

} // namespace zorbinka::win32
