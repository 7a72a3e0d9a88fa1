// The least a picker that shows its reading can do: the bare tick's four calls every
// 10 ms, and, when the pixel differs from the last one, nine EDIT boxes given a text
// each (no swatch, no conversion worth the name). With the pointer moving, the real
// program is set against this one to show what the nine fields alone cost.

#include "BareWindow.h"

#include <cwchar>

namespace {

constexpr int fieldCount = 9;
HWND fields[fieldCount] = {};
COLORREF shown = CLR_INVALID;

void tick() {
    const COLORREF pixel = zorbinka::bench::bare::pixelUnderPointer();
    if (pixel == shown)
        return;
    shown = pixel;
    const unsigned r = GetRValue(pixel), g = GetGValue(pixel), b = GetBValue(pixel);
    wchar_t text[fieldCount][16];
    std::swprintf(text[0], 16, L"%u", r);
    std::swprintf(text[1], 16, L"%u", g);
    std::swprintf(text[2], 16, L"%u", b);
    std::swprintf(text[3], 16, L"%u", (r + g + b) / 3);
    std::swprintf(text[4], 16, L"%u", r ^ g);
    std::swprintf(text[5], 16, L"%u", g ^ b);
    std::swprintf(text[6], 16, L"%lu", static_cast<unsigned long>(pixel));
    std::swprintf(text[7], 16, L"%06lX", static_cast<unsigned long>(pixel));
    std::swprintf(text[8], 16, L"#%02X%02X%02X", r, g, b);
    for (int i = 0; i < fieldCount; ++i)
        SetWindowTextW(fields[i], text[i]);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    using namespace zorbinka::bench;
    HWND window = bare::createWindow(instance, L"ZorbinkaBaselineFields", L"Baseline fields", 420, 160);
    for (int i = 0; i < fieldCount; ++i)
        fields[i] = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                                    10 + (i % 3) * 130, 10 + (i / 3) * 30, 120, 24, window, nullptr, instance,
                                    nullptr);
    bare::startTicking(window, tick);
    ShowWindow(window, show);
    return bare::runMessageLoop();
}
