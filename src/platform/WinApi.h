#pragma once

// The Windows API routines the views call directly, behind the names they use. The
// Win32 implementation forwards to user32, gdi32 and shell32; tests use a double.

#include "color/ColorValue.h"
#include "platform/Toolkit.h"

#include <cstdint>
#include <vector>

namespace zorbinka {

struct CursorPos {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

using DeviceContext = std::uintptr_t;

// What GetPixel returns for a pixel it cannot read: all 32 bits set.
inline constexpr ColorValue invalidColor = 0xFFFFFFFF;

// A rectangle of screen pixels.
struct ScreenBlock {
    std::int32_t left = 0, top = 0;
    std::int32_t width = 0, height = 0;
    friend bool operator==(const ScreenBlock&, const ScreenBlock&) = default;
};

// The block of `width` x `height` pixels whose middle pixel is (x, y): the loupe asks for
// its block this way, and Windows' GetPixel takes the same block around its pixel.
constexpr ScreenBlock blockCentredOn(std::int32_t x, std::int32_t y, std::int32_t width,
                                     std::int32_t height) {
    return {x - width / 2, y - height / 2, width, height};
}

inline constexpr std::intptr_t insertTopmost = -1;   // HWND_TOPMOST
inline constexpr std::intptr_t insertNoTopmost = -2; // HWND_NOTOPMOST
inline constexpr unsigned swpNoSize = 1;
inline constexpr unsigned swpNoMove = 2;

// Reads `block` one pixel at a time through a source's display context and GetPixel: the
// plain way, for a source that cannot read a block at once. A source is anything with
// the four screen reads (the API below, a Linux screen).
template <typename PixelSource>
void readBlockPixelByPixel(PixelSource& source, const ScreenBlock& block, std::vector<ColorValue>& pixels) {
    pixels.assign(static_cast<std::size_t>(block.width) * static_cast<std::size_t>(block.height),
                  tk::unreadableCell);
    const DeviceContext dc = source.CreateDCA("DISPLAY", "", "");
    if (dc == 0)
        return;
    std::size_t i = 0;
    for (std::int32_t y = 0; y < block.height; ++y)
        for (std::int32_t x = 0; x < block.width; ++x, ++i)
            if (const ColorValue color = source.GetPixel(dc, block.left + x, block.top + y);
                color <= maxColorValue)
                pixels[i] = color;
    source.DeleteDC(dc);
}

class WinApi {
public:
    virtual ~WinApi() = default;
    virtual bool GetCursorPos(CursorPos& position) = 0;
    // 0 when no context could be made.
    virtual DeviceContext CreateDCA(const char* driver, const char* device, const char* output) = 0;
    virtual ColorValue GetPixel(DeviceContext dc, std::int32_t x, std::int32_t y) = 0;
    virtual bool DeleteDC(DeviceContext dc) = 0;
    virtual bool SetWindowPos(tk::NativeHandle window, std::intptr_t insertAfter, int x, int y, int cx,
                              int cy, unsigned flags) = 0;
    // Opens `file` with the shell's `operation` ("OPEN"), owned by `window`. Both texts are
    // UTF-8; the platform hands them to the shell in its own encoding.
    virtual void ShellExecuteA(tk::NativeHandle window, const char* operation, const char* file) = 0;

    // The loupe's reads, beside the routines above.
    // The block's pixels row by row; a pixel no screen shows (past the desktop's edges,
    // between monitors, on a monitor not shared) is tk::unreadableCell. This default reads
    // pixel by pixel; the platforms read the block at once.
    virtual void readScreenBlock(const ScreenBlock& block, std::vector<ColorValue>& pixels) {
        readBlockPixelByPixel(*this, block, pixels);
    }
    // Moves the pointer to a screen pixel; false where no program may move it.
    virtual bool SetCursorPos(std::int32_t /*x*/, std::int32_t /*y*/) { return false; }
    // The block a loupe shows, or none: a platform that reads on notices also tells of
    // changes inside it, not only under the pointer.
    virtual void watchScreenBlock(const ScreenBlock* /*block*/) {}
};

} // namespace zorbinka
