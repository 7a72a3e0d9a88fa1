#pragma once

#include "color/ColorValue.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorbinka {

// The standard view's three component texts and the operation that fills them. The
// window owns one of these; nothing here touches a control.
struct ComponentTexts {
    std::string RedText; // " 255": one leading space, then the decimal digits
    std::string GreenText;
    std::string BlueText;

    // Splits the colour into red, green and blue, stores their texts above and returns
    // them joined in that order (" 255 128 0").
    std::string gfnLongToRGBString(const ColorValue& color);
};

// The colour's hex digits right-aligned in six characters, spaces to their left: blue in
// positions 1-2, green in 3-4, red in 5-6 (" A0B0C" for red 12, green 11, blue 10).
std::array<char, 6> ComponentField(ColorValue color);

// 0-9 for "0".."9", 10-15 for "A".."F", 0 for anything else (a space, lower case).
std::int16_t HexDigitValue(std::string_view digit);

// The colour's value in decimal: "16777215".
std::string DecimalColorText(ColorValue color);

// Six upper-case hex digits in the order red, green, blue: "FF0000" for pure red.
std::string HexColorText(ColorValue color);

// "#" followed by HexColorText.
std::string HtmlColorText(ColorValue color);

// A component text with every space removed: " 255" gives "255".
std::string ComponentFieldText(std::string_view componentText);

} // namespace zorbinka
