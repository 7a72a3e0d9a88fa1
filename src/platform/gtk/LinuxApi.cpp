#include "platform/gtk/LinuxApi.h"

#include "platform/gtk/GtkToolkit.h"
#include "platform/gtk/Screen.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

namespace zorbinka::gtk {

bool LinuxApi::GetCursorPos(CursorPos& position) {
    return screen_.GetCursorPos(position);
}

DeviceContext LinuxApi::CreateDCA(const char* driver, const char* device, const char* output) {
    return screen_.CreateDCA(driver, device, output);
}

ColorValue LinuxApi::GetPixel(DeviceContext dc, std::int32_t x, std::int32_t y) {
    return screen_.GetPixel(dc, x, y);
}

bool LinuxApi::DeleteDC(DeviceContext dc) {
    return screen_.DeleteDC(dc);
}

void LinuxApi::readScreenBlock(const ScreenBlock& block, std::vector<ColorValue>& pixels) {
    screen_.readBlock(block, pixels);
}

bool LinuxApi::SetCursorPos(std::int32_t x, std::int32_t y) {
    return screen_.movePointer(x, y);
}

void LinuxApi::watchScreenBlock(const ScreenBlock* block) {
    screen_.watchBlock(block);
}

bool LinuxApi::SetWindowPos(tk::NativeHandle window, std::intptr_t insertAfter, int, int, int, int,
                            unsigned) {
    GtkWindow* gtkWindow = toolkit_.windowOf(window);
    if (!gtkWindow)
        return false;
    if (insertAfter == insertTopmost)
        gtk_window_set_keep_above(gtkWindow, TRUE);
    else if (insertAfter == insertNoTopmost)
        gtk_window_set_keep_above(gtkWindow, FALSE);
    return true;
}

void LinuxApi::ShellExecuteA(tk::NativeHandle window, const char* operation, const char* file) {
    if (!operation || !file || g_ascii_strcasecmp(operation, "open") != 0)
        return;
    // The handler starts on the asking window's screen with the time of the click that
    // asked, so a desktop that keeps new windows from stealing the focus still brings it
    // to the front. A desktop without a handler for the address leaves it unopened,
    // silently.
    // The handle is looked up among the toolkit's forms, never taken for a pointer.
    GError* error = nullptr;
    if (!gtk_show_uri_on_window(toolkit_.windowOf(window), file, gtk_get_current_event_time(), &error))
        g_clear_error(&error);
}

} // namespace zorbinka::gtk
