#pragma once

#include "platform/WinApi.h"
#include "platform/win32/Handles.h"

#include <windows.h>

#include <vector>

namespace zorbinka::win32 {

// Reads a block of screen pixels with one BitBlt into a DIB section kept between reads
// of the same size, and marks the pixels no monitor shows.
class ScreenBlockReader {
public:
    void read(const ScreenBlock& block, std::vector<ColorValue>& pixels);
    // Frees the bitmap: a closed loupe holds nothing.
    void release();

private:
    bool prepare(int width, int height);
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
};

} // namespace zorbinka::win32
