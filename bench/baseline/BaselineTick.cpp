// The least a sampler can do: a window whose 10 ms timer makes the four calls of one
// sampling tick (pointer position, display context, one pixel, context freed) and
// nothing else. The real program's processor time is measured against this one's.

#include "BareWindow.h"

namespace {

// Kept where the optimiser cannot drop the read.
volatile COLORREF lastPixel = 0;

void tick() {
    lastPixel = zorbinka::bench::bare::pixelUnderPointer();
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    using namespace zorbinka::bench;
    HWND window = bare::createWindow(instance, L"ZorbinkaBaselineTick", L"Baseline tick", 240, 120);
    bare::startTicking(window, tick);
    ShowWindow(window, show);
    return bare::runMessageLoop();
}
