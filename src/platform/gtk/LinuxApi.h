#pragma once

#include "platform/WinApi.h"

namespace zorbinka::gtk {

class GtkToolkit;
class Screen;

// The Windows API routines the views call, with their Linux meanings: the screen
// routines are the screen source's, keep-above is the toolkit's window manager hint, and
// an address opens in the desktop's default handler.
class LinuxApi final : public WinApi {
public:
    // Both outlive the API.
    LinuxApi(const GtkToolkit& toolkit, Screen& screen) : toolkit_(toolkit), screen_(screen) {}

    bool GetCursorPos(CursorPos& position) override;
    DeviceContext CreateDCA(const char* driver, const char* device, const char* output) override;
    ColorValue GetPixel(DeviceContext dc, std::int32_t x, std::int32_t y) override;
    bool DeleteDC(DeviceContext dc) override;
    // Keep-above for a live form of the toolkit; any other handle is refused untouched.
    bool SetWindowPos(tk::NativeHandle window, std::intptr_t insertAfter, int x, int y, int cx, int cy,
                      unsigned flags) override;
    void ShellExecuteA(tk::NativeHandle window, const char* operation, const char* file) override;
    void readScreenBlock(const ScreenBlock& block, std::vector<ColorValue>& pixels) override;
    bool SetCursorPos(std::int32_t x, std::int32_t y) override;
    void watchScreenBlock(const ScreenBlock* block) override;

private:
    const GtkToolkit& toolkit_;
    Screen& screen_;
};

} // namespace zorbinka::gtk
