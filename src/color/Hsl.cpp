#include "color/Hsl.h"

#include "color/PackedText.h"

#include <algorithm>
#include <array>

namespace zorbinka {

namespace {

// The working values are floats; every expression is evaluated in double from the floats
// it reads and narrowed once when assigned. The shown numbers depend on both precisions.
constexpr float narrow(double value) {
    return static_cast<float>(value);
}

// r = R/255 for every component: the double quotient narrowed once. Worked out at compile
// time, so the three divisions stay out of every call.
constexpr std::array<float, 256> fractions = [] {
    std::array<float, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = narrow(static_cast<double>(i) / 255.0);
    }
    return table;
}();

// Nearest integer, a tie going to the even one, whatever rounding mode the thread is in.
// x = H x 239 lies within -239..1195 and has at most 32 significant bits, so x + 256.5 is
// exact and positive: truncating it gives floor(x + 0.5) + 256, and it is a whole number
// exactly when x lies halfway between two integers. The offset is even, so the parity
// of the sum is that of the result.
std::int32_t roundHalfEven(double x) {
    const double shifted = x + 256.5;
    auto i = static_cast<std::int32_t>(shifted);
    const bool tie = static_cast<double>(i) == shifted;
    i -= static_cast<std::int32_t>(tie) & i & 1;
    return i - 256;
}

} // namespace

HSLColor RGBToHSL(std::int16_t R, std::int16_t G, std::int16_t B) {
    // The one caller passes 0..255. Anything else is clamped to that range first, so the
    // divisors stay positive and every scaled value stays within 0..239.
    const auto component = [](std::int16_t value) {
        return fractions[static_cast<std::size_t>(std::clamp<std::int16_t>(value, 0, 255))];
    };
    const float r = component(R);
    const float g = component(G);
    const float b = component(B);

    // The larger of r and g against b (and the smaller for min) gives the same value as
    // "if r > g then max(r, b) else max(g, b)"; as two selects no branch depends on the
    // colour, which changes unpredictably from one call to the next.
    const float maxRG = r > g ? r : g;
    const float max = maxRG > b ? maxRG : b;
    const float minRG = r < g ? r : g;
    const float min = minRG < b ? minRG : b;

    const double dmax = max;
    const double dmin = min;
    const float L = narrow((dmax + dmin) / 2.0);
    float S = 0.0f;
    float H = 0.0f;
    if (max != min) {
        const double range = dmax - dmin;
        const double divisors[2] = {dmax + dmin, (2.0 - dmax) - dmin};
        S = narrow(range / divisors[L < 0.5f ? 0 : 1]);

        // A tie for the maximum takes the first formula whose component matches: red
        // (offset 0), then green (2), then blue (4). Adding the offset 0 leaves the red
        // formula's value unchanged.
        const auto notRed = static_cast<std::size_t>(max != r);
        const auto notGreen = static_cast<std::size_t>(max != g);
        const std::size_t sector = notRed * (1 + notGreen);
        const double numerators[3] = {static_cast<double>(g) - b, static_cast<double>(b) - r,
                                      static_cast<double>(r) - g};
        H = narrow(2.0 * static_cast<double>(sector) + numerators[sector] / range);
    }

    // 239 sixths-scale with a truncated quotient, so 200 is never reached and a negative
    // hue wraps by 240.
    std::int32_t hue = roundHalfEven(static_cast<double>(H) * 239.0) / 6;
    hue += hue < 0 ? 240 : 0;
    HSLColor result;
    result.H = static_cast<std::int16_t>(hue);
    result.S = static_cast<std::int16_t>(static_cast<double>(S) * 239.0);
    result.L = static_cast<std::int16_t>(static_cast<double>(L) * 239.0);
    return result;
}

HSLColor RGBToHSL(std::int16_t R, std::int16_t G, std::int16_t B, HslTextTarget& fields) {
    const HSLColor result = RGBToHSL(R, G, B);
    char buffer[8];
    const auto text = [&buffer](std::int16_t value) {
        const PackedText& digits = smallDecimals[static_cast<std::uint8_t>(value)];
        digits.storeTo(buffer);
        return std::string_view(buffer, digits.length);
    };
    fields.setHueText(text(result.H));
    fields.setSaturationText(text(result.S));
    fields.setLightnessText(text(result.L));
    return result;
}

} // namespace zorbinka
