// The program's entry: the standard view is the startup window; the message loop runs
// until the program ends.

#include "platform/win32/Dpi.h"
#include "platform/win32/Text.h"
#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Toolkit.h"
#include "settings/ViewModeFile.h"
#include "views/about/AboutWindow.h"
#include "views/standard/Ukazatel.h"

#include <windows.h>

#include <commctrl.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    using namespace zorbinka;
    win32::enablePerMonitorDpiAwareness();
    // The standard controls and tooltips are all the program uses.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);

    win32::Win32Toolkit toolkit(instance);
    win32::Win32Api api;
    const ViewModeFile viewMode(ViewModeFile::NativeFolder{win32::widen(toolkit.programFolder())});
    AboutWindow about(toolkit, api);
    Ukazatel ukazatel(toolkit, api, viewMode, about);
    ukazatel.start();
    return toolkit.runMessageLoop();
}
