#pragma once

#include "platform/WinApi.h"
#include "platform/win32/ScreenBlock.h"

namespace zorbinka::win32 {

// Forwards to user32, gdi32 and shell32. While a loupe watches a block, GetPixel on the
// whole desktop's context copies that block's size around its pixel and answers from the
// copy, and the loupe's read of that block is answered from the same copy: with
// desktop composition each read of the screen is a read back of the composed surface,
// so a tick reads the screen once, not twice.
class Win32Api final : public WinApi {
public:
    bool GetCursorPos(CursorPos& position) override;
    DeviceContext CreateDCA(const char* driver, const char* device, const char* output) override;
    ColorValue GetPixel(DeviceContext dc, std::int32_t x, std::int32_t y) override;
    bool DeleteDC(DeviceContext dc) override;
    bool SetWindowPos(tk::NativeHandle window, std::intptr_t insertAfter, int x, int y, int cx, int cy,
                      unsigned flags) override;
    void ShellExecuteA(tk::NativeHandle window, const char* operation, const char* file) override;
    void readScreenBlock(const ScreenBlock& block, std::vector<ColorValue>& pixels) override;
    bool SetCursorPos(std::int32_t x, std::int32_t y) override;
    void watchScreenBlock(const ScreenBlock* block) override;

    // The BitBlts made from the screen so far.
    std::uint64_t screenCopies() const { return blocks_.copies(); }

private:
    ScreenBlockReader blocks_;
    // The context CreateDCA made for the whole desktop, until DeleteDC frees it.
    DeviceContext desktop_ = 0;
    // The watched block's size; 0 while no block is watched.
    std::int32_t watchedWidth_ = 0, watchedHeight_ = 0;
};

} // namespace zorbinka::win32
