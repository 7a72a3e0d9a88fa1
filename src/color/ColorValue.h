#pragma once

#include <cstdint>

namespace zorbinka {

// A colour as GetPixel returns it and a swatch holds it: red in bits 0-7, green in
// bits 8-15, blue in bits 16-23, the top byte zero.
using ColorValue = std::uint32_t;

inline constexpr ColorValue maxColorValue = 0x00FFFFFF;

constexpr ColorValue makeColor(int red, int green, int blue) {
    return static_cast<ColorValue>(red) | (static_cast<ColorValue>(green) << 8) |
           (static_cast<ColorValue>(blue) << 16);
}

} // namespace zorbinka
