#pragma once

#include <cstdint>
#include <string_view>

namespace zorbinka {

// Hue, saturation and lightness on the 0-239 scale.
struct HSLColor {
    std::int16_t H = 0;
    std::int16_t S = 0;
    std::int16_t L = 0;
    friend bool operator==(const HSLColor&, const HSLColor&) = default;
};

// Where RGBToHSL writes its three texts: the standard view's hue, saturation and
// lightness fields.
class HslTextTarget {
public:
    virtual void setHueText(std::string_view text) = 0;
    virtual void setSaturationText(std::string_view text) = 0;
    virtual void setLightnessText(std::string_view text) = 0;

protected:
    ~HslTextTarget() = default;
};

// Pure conversion of red, green and blue (0-255 each).
HSLColor RGBToHSL(std::int16_t R, std::int16_t G, std::int16_t B);

// The same, writing hue, then saturation, then lightness into the target as plain
// decimal texts before it returns.
HSLColor RGBToHSL(std::int16_t R, std::int16_t G, std::int16_t B, HslTextTarget& fields);

} // namespace zorbinka
