#pragma once

#include "color/ColorText.h"
#include "platform/Toolkit.h"
#include "platform/WinApi.h"

namespace zorbinka {

// How often the standard view samples, in milliseconds.
inline constexpr int samplingIntervalMs = 10;

// The standard view's controls the tick writes into.
struct SamplingFields {
    tk::Control& Picture1; // swatch
    tk::Control& Text1;    // red
    tk::Control& Text2;    // green
    tk::Control& Text3;    // blue
    tk::Control& Text4;    // system colour (decimal)
    tk::Control& Text5;    // HEX
    tk::Control& Text6;    // lightness
    tk::Control& Text7;    // saturation
    tk::Control& Text8;    // hue
    tk::Control& Text9;    // HTML
};

// One sampling tick: reads the pixel under the pointer and writes the swatch and the
// nine fields. `cursorPos` and `components` are the standard view's window-level values.
void SamplingTick(WinApi& api, SamplingFields& fields, CursorPos& cursorPos, ComponentTexts& components);

} // namespace zorbinka
