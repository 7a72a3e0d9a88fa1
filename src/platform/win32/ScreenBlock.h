#pragma once

#include "platform/WinApi.h"
#include "platform/win32/Handles.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace zorbinka::win32 {

// Reads a block of screen pixels with one BitBlt into a DIB section kept between reads
// of the same size, and marks the pixels no monitor shows.
class ScreenBlockReader {
public:
    // The block as the screen shows it now, or, if `block` is the one taken last and not
    // yet read, that copy: handed over once, then the next read copies afresh.
    void read(const ScreenBlock& block, std::vector<ColorValue>& pixels);
    // Copies `block` from `screen`, a context of the whole desktop, and keeps it for the
    // next read. False when nothing could be copied; nothing is kept then.
    bool take(HDC screen, const ScreenBlock& block);
    // A pixel of the block taken and not yet read: tk::unreadableCell where no monitor
    // shows it, outside the block, or with nothing taken.
    ColorValue taken(std::int32_t x, std::int32_t y) const;
    // The block taken is not handed to any later read.
    void forgetTaken() { hasTaken_ = false; }
    // Frees the bitmap and what was taken: a closed loupe holds nothing.
    void release();
    // The BitBlts made so far.
    std::uint64_t copies() const { return copies_; }

private:
    // False when no BitBlt was made or it failed; the pixels are all unreadable then.
    bool copy(HDC screen, const ScreenBlock& block, std::vector<ColorValue>& pixels);
    bool prepare(int width, int height);
    void freeBitmap();
    void refreshMonitors();

    unique_hdc memory_;
    unique_hbitmap bitmap_;
    HGDIOBJ previous_ = nullptr;
    const std::uint32_t* bits_ = nullptr; // the DIB section's pixels, 0x00RRGGBB, top-down
    int width_ = 0, height_ = 0;
    // The monitors' places, gathered again only when the desktop's bounds or the number
    // of monitors change: enumerating them is the dearest part of a read.
    std::vector<RECT> monitors_;
    RECT desktop_{};
    int monitorCount_ = -1;
    ScreenBlock takenBlock_{};
    std::vector<ColorValue> taken_;
    bool hasTaken_ = false;
    std::uint64_t copies_ = 0;
};

} // namespace zorbinka::win32
