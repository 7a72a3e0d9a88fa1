// The Windows program's entry: makes the Win32 toolkit and API and hands them to the
// program.

#include "app/Program.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Toolkit.h"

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
    return runProgram(toolkit, api);
}
