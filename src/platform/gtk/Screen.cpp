/*
 * Gives each screen source a default block read built from its own context and single-pixel
 * routines.
 */
#include "platform/gtk/Screen.h"

namespace zorbinka::gtk {

void Screen::readBlock(const ScreenBlock& block, std::vector<ColorValue>& pixels) {
    // Cells start as unreadableCell and run row by row (cell y * width + x). Without a context, or
    // where a read exceeds maxColorValue, the marker stays.
    pixels.assign(static_cast<std::size_t>(block.width) * static_cast<std::size_t>(block.height),
                  tk::unreadableCell);
    const DeviceContext dc = CreateDCA("DISPLAY", "", "");
    if (dc == 0)
        return;
    std::size_t i = 0;
    for (std::int32_t y = 0; y < block.height; ++y)
        for (std::int32_t x = 0; x < block.width; ++x, ++i)
            if (const ColorValue color = GetPixel(dc, block.left + x, block.top + y); color <= maxColorValue)
                pixels[i] = color;
    DeleteDC(dc);
}

} // namespace zorbinka::gtk
