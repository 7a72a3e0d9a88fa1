#include "platform/win32/Win32Api.h"

#include "platform/win32/SystemLibrary.h"
#include "platform/win32/Text.h"

#include <windows.h>

#include <shellapi.h>

namespace zorbinka::win32 {

static_assert(tk::unreadableCell == CLR_INVALID, "an unreadable cell is GetPixel's own answer");

bool Win32Api::GetCursorPos(CursorPos& position) {
    POINT point{};
    if (!::GetCursorPos(&point))
        return false;
    position.x = point.x;
    position.y = point.y;
    return true;
}

DeviceContext Win32Api::CreateDCA(const char* driver, const char* device, const char* output) {
    // An empty device name is passed as null, the documented way to ask for the whole
    // display; screen coordinates then address pixels on every monitor.
    auto orNull = [](const char* text) { return text && *text ? text : nullptr; };
    const auto dc =
        reinterpret_cast<DeviceContext>(::CreateDCA(driver, orNull(device), orNull(output), nullptr));
    if (dc != 0 && driver && lstrcmpiA(driver, "DISPLAY") == 0 && !orNull(device)) {
        desktop_ = dc;
        // A new context of the desktop starts a new tick: a copy taken in the last one is
        // no longer what the screen shows.
        blocks_.forgetTaken();
    }
    return dc;
}

ColorValue Win32Api::GetPixel(DeviceContext dc, std::int32_t x, std::int32_t y) {
    const HDC context = reinterpret_cast<HDC>(dc);
    if (watchedWidth_ > 0 && dc != 0 && dc == desktop_ &&
        blocks_.take(context, blockCentredOn(x, y, watchedWidth_, watchedHeight_)))
        // The copy marks what no monitor shows as unreadable, all bits set: CLR_INVALID,
        // as GetPixel answers there.
        return blocks_.taken(x, y);
    return static_cast<ColorValue>(::GetPixel(context, x, y));
}

bool Win32Api::DeleteDC(DeviceContext dc) {
    if (dc == desktop_)
        desktop_ = 0;
    return ::DeleteDC(reinterpret_cast<HDC>(dc)) != FALSE;
}

bool Win32Api::SetWindowPos(tk::NativeHandle window, std::intptr_t insertAfter, int x, int y, int cx, int cy,
                            unsigned flags) {
    return ::SetWindowPos(reinterpret_cast<HWND>(window), reinterpret_cast<HWND>(insertAfter), x, y, cx, cy,
                          flags) != FALSE;
}

void Win32Api::ShellExecuteA(tk::NativeHandle window, const char* operation, const char* file) {
    // The views hand over UTF-8; the shell gets UTF-16, so an address with letters
    // outside the system code page arrives whole. The shell is loaded on the first link
    // opened, not at every start.
    static const auto shellExecute =
        systemFunctionAs<decltype(&::ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
    if (!shellExecute || !file)
        return;
    // No operation leaves the choice to the shell (its default verb), as a null verb does.
    const std::wstring verb = operation ? widen(operation) : std::wstring();
    shellExecute(reinterpret_cast<HWND>(window), operation ? verb.c_str() : nullptr, widen(file).c_str(),
                 nullptr, nullptr, SW_SHOWNORMAL);
}

void Win32Api::readScreenBlock(const ScreenBlock& block, std::vector<ColorValue>& pixels) {
    blocks_.read(block, pixels);
}

bool Win32Api::SetCursorPos(std::int32_t x, std::int32_t y) {
    return ::SetCursorPos(x, y) != FALSE;
}

void Win32Api::watchScreenBlock(const ScreenBlock* block) {
    // Only the size matters: the next tick's GetPixel copies it around the pointer, where
    // the loupe will ask for it. A loupe closing lets the bitmap go.
    watchedWidth_ = block ? block->width : 0;
    watchedHeight_ = block ? block->height : 0;
    if (!block)
        blocks_.release();
}

} // namespace zorbinka::win32
