#pragma once

#include "platform/Toolkit.h"

#include <windows.h>

namespace zorbinka::win32 {

// The project's picture as an icon of exactly width x height pixels: the system picks
// the icon file's image nearest that size and stretches it to fit. Null for
// tk::Picture::None or an empty size.
HICON loadPicture(HINSTANCE instance, tk::Picture picture, int width, int height);

} // namespace zorbinka::win32
