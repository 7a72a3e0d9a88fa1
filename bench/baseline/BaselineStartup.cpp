// The least a program with fields can do at start: open a window with one text box
// and put a text in it. The real program's start-up is measured against this one's.

#include "BaselineStartup.h"

#include "BareWindow.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    using namespace zorbinka::bench;
    HWND window = bare::createWindow(instance, baselineStartupClass, L"Baseline start-up", 240, 120);
    HWND field = CreateWindowExW(
        WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 120, 24, window,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(baselineFieldId)), instance, nullptr);
    ShowWindow(window, show);
    SetWindowTextW(field, baselineFieldText);
    return bare::runMessageLoop();
}
