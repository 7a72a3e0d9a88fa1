#pragma once

#include "platform/WinApi.h"
#include "platform/win32/ScreenBlock.h"

namespace zorbinka::win32 {

// Forwards to user32, gdi32 and shell32.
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

private:
    ScreenBlockReader blocks_;
};

} // namespace zorbinka::win32
