/*
 * Copies rectangles of the screen into a reused 32-bit top-down DIB section and turns them into
 * ColorValue cells, leaving cells outside every monitor unreadable. take fills a held copy that
 * read hands over once for the same block. Otherwise read copies afresh from the screen context
 * GetDC returns. prepare rebuilds the bitmap only when the size changes, and each rebuild makes
 * the monitor list be gathered again.
 */
#include "platform/win32/ScreenBlock.h"

#include <algorithm>

namespace zorbinka::win32 {

namespace {

BOOL CALLBACK addMonitor(HMONITOR, HDC, LPRECT area, LPARAM list) {
    // list is the address of monitors_ passed by refreshMonitors; each monitor's rectangle is
    // appended in virtual-screen coordinates, and TRUE keeps the enumeration going.
    reinterpret_cast<std::vector<RECT>*>(list)->push_back(*area);
    return TRUE;
}

} // namespace

bool ScreenBlockReader::prepare(int width, int height) {
    // A bitmap of the same size is reused, the usual case while a loupe watches a block of fixed
    // size.
    if (bitmap_ && width == width_ && height == height_)
        return true;
    freeBitmap();
    memory_.reset(CreateCompatibleDC(nullptr));
    if (!memory_)
        return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_.reset(CreateDIBSection(memory_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap_ || !bits) {
        freeBitmap();
        return false;
    }
    // The bitmap stays selected into the memory context for BitBlt; the object it replaced is kept
    // so freeBitmap can select it back before both are destroyed.
    previous_ = SelectObject(memory_.get(), bitmap_.get());
    bits_ = static_cast<const std::uint32_t*>(bits);
    width_ = width;
    height_ = height;
    return true;
}

void ScreenBlockReader::release() {
    hasTaken_ = false;
    taken_ = {};
    freeBitmap();
}

void ScreenBlockReader::freeBitmap() {
    // -1 equals no real monitor count, so the next refreshMonitors always enumerates again.
    monitorCount_ = -1;
    if (memory_ && previous_)
        SelectObject(memory_.get(), previous_);
    previous_ = nullptr;
    bitmap_.reset();
    memory_.reset();
    bits_ = nullptr;
    width_ = height_ = 0;
}

void ScreenBlockReader::refreshMonitors() {
    const RECT desktop{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                       GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                       GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    const int count = GetSystemMetrics(SM_CMONITORS);
    if (count == monitorCount_ && EqualRect(&desktop, &desktop_))
        return;
    monitors_.clear();
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&monitors_));
    desktop_ = desktop;
    monitorCount_ = count;
}

void ScreenBlockReader::read(const ScreenBlock& block, std::vector<ColorValue>& pixels) {
    // Handed over by swap, so taken_ receives the caller's old buffer and the copy is used at most
    // once.
    if (hasTaken_ && takenBlock_ == block) {
        hasTaken_ = false;
        pixels.swap(taken_);
        return;
    }
    hasTaken_ = false;
    HDC screen = GetDC(nullptr);
    copy(screen, block, pixels);
    if (screen)
        ReleaseDC(nullptr, screen);
}

bool ScreenBlockReader::take(HDC screen, const ScreenBlock& block) {
    // A block that could not be copied is all unreadable, which is not what GetPixel says
    // of a pixel it can read: nothing is kept.
    hasTaken_ = copy(screen, block, taken_);
    takenBlock_ = block;
    return hasTaken_;
}

ColorValue ScreenBlockReader::taken(std::int32_t x, std::int32_t y) const {
    const std::int32_t column = x - takenBlock_.left, row = y - takenBlock_.top;
    // x and y are screen coordinates: with a block at left 100 and width 9, x 108 is column 8, the
    // last, and x 109 falls outside.
    if (!hasTaken_ || column < 0 || row < 0 || column >= takenBlock_.width || row >= takenBlock_.height)
        return tk::unreadableCell;
    return taken_[static_cast<std::size_t>(row) * static_cast<std::size_t>(takenBlock_.width) +
                  static_cast<std::size_t>(column)];
}

bool ScreenBlockReader::copy(HDC screen, const ScreenBlock& block, std::vector<ColorValue>& pixels) {
    // Filled with unreadable cells first, so every early return below still leaves a vector of the
    // block's size; a negative width or height gives an empty one.
    pixels.assign(static_cast<std::size_t>(std::max(block.width, 0)) *
                      static_cast<std::size_t>(std::max(block.height, 0)),
                  tk::unreadableCell);
    if (!screen || block.width <= 0 || block.height <= 0 || !prepare(block.width, block.height))
        return false;
    ++copies_;
    if (!BitBlt(memory_.get(), 0, 0, block.width, block.height, screen, block.left, block.top, SRCCOPY))
        return false;
    GdiFlush(); // the bits are read directly: GDI's batch must have reached them
    refreshMonitors();
    // i walks bits_ and pixels together, row by row: the bitmap is exactly block.width pixels of
    // 32 bits wide, so its rows carry no padding.
    std::size_t i = 0;
    for (int y = 0; y < block.height; ++y)
        for (int x = 0; x < block.width; ++x, ++i) {
            const POINT at{block.left + x, block.top + y};
            bool shown = false;
            for (const RECT& monitor : monitors_)
                shown = shown || PtInRect(&monitor, at);
            if (!shown)
                continue;
            // The DIB holds blue in its low byte; ColorValue holds red there.
            const std::uint32_t word = bits_[i];
            // For example, the DIB word 0x00112233 (red 0x11, blue 0x33) becomes 0x00332211.
            pixels[i] = ((word & 0xFF) << 16) | (word & 0xFF00) | ((word >> 16) & 0xFF);
        }
    return true;
}

} // namespace zorbinka::win32
