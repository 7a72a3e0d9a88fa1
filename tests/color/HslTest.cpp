/*
 * Checks RGBToHSL against worked values, the order and form of the texts it writes to an
 * HslTextTarget, the clamping of components outside 0..255, and a sweep of all 16,777,216 colours.
 * The function returns hue, saturation and lightness on a 0..239 scale. The sweep compares it with
 * two reference computations, one done wholly in double and one that narrows every step to float.
 * It pins how many colours each reference disagrees on, so any change to the function's precision
 * or rounding shows up as a changed count.
 */
#include "color/Hsl.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace zorbinka {
namespace {

// The three components and the expected H, S and L; the comments on the table rows show the
// arithmetic behind each edge case.
struct HslCase {
    std::int16_t R, G, B;
    HSLColor expected;
};

const HslCase hslCases[] = {
    {255, 0, 0, {0, 239, 119}},     // L x 239 = 119.5, cut
    {0, 255, 0, {79, 239, 119}},    // 478 / 6 truncated
    {0, 0, 255, {159, 239, 119}},   //
    {255, 255, 0, {39, 239, 119}},  // red ties with green: red formula
    {0, 255, 255, {119, 239, 119}}, // green ties with blue: green formula
    {255, 0, 255, {201, 239, 119}}, // H = -1: -239 / 6 = -39, plus 240
    {255, 255, 255, {0, 0, 239}},   // grey
    {0, 0, 0, {0, 0, 0}},           // grey
    {128, 128, 128, {0, 0, 119}},   // grey
    {255, 128, 0, {20, 239, 119}},  // 119.97 to 120
    {255, 0, 5, {0, 239, 119}},     // -4.69 to -5, quotient 0
    {255, 0, 6, {239, 239, 119}},   // -5.62 to -6, quotient -1
    {2, 0, 1, {220, 239, 0}},       // -119.5 to -120 (even)
    {10, 20, 30, {139, 119, 18}},   // 836.5 to 836 (even)
    {4, 2, 3, {221, 79, 2}},        // single-precision fractions: H = -0.49999994
    {5, 1, 3, {220, 159, 2}},       // H = -0.5 exactly
    {200, 100, 39, {15, 160, 112}}, // S just below 161/239
    {4, 4, 235, {159, 231, 112}},   // S x 239 just above 231
};

// Joins H, S and L into one string, so a mismatch shows all three values at once.
std::string describe(const HSLColor& c) {
    return std::to_string(c.H) + "/" + std::to_string(c.S) + "/" + std::to_string(c.L);
}

void PrintTo(const HslCase& c, std::ostream* os) {
    *os << c.R << ", " << c.G << ", " << c.B;
}

class HslTableTest : public testing::TestWithParam<HslCase> {};

TEST_P(HslTableTest, GivesTheWorkedValues) {
    const HslCase& c = GetParam();
    EXPECT_EQ(describe(RGBToHSL(c.R, c.G, c.B)), describe(c.expected));
}

INSTANTIATE_TEST_SUITE_P(WorkedColours, HslTableTest, testing::ValuesIn(hslCases),
                         [](const testing::TestParamInfo<HslCase>& info) {
                             char name[24];
                             std::snprintf(name, sizeof name, "R%dG%dB%d", info.param.R, info.param.G,
                                           info.param.B);
                             return std::string(name);
                         });

// Records every write, in order.
class RecordingTarget final : public HslTextTarget {
public:
    // Each write is recorded under the name of the field it fills, so the test checks both the
    // values and their order.
    void setHueText(std::string_view text) override { calls.push_back("Text8=" + std::string(text)); }
    void setSaturationText(std::string_view text) override { calls.push_back("Text7=" + std::string(text)); }
    void setLightnessText(std::string_view text) override { calls.push_back("Text6=" + std::string(text)); }
    std::vector<std::string> calls;
};

// The texts are the returned values as plain decimals without padding, written in the order hue,
// saturation, lightness.
TEST(HslFieldsTest, WritesHueSaturationLightnessAsPlainDecimals) {
    RecordingTarget fields;
    const HSLColor result = RGBToHSL(255, 0, 255, fields);
    EXPECT_EQ(result, (HSLColor{201, 239, 119}));
    EXPECT_EQ(fields.calls, (std::vector<std::string>{"Text8=201", "Text7=239", "Text6=119"}));

    fields.calls.clear();
    RGBToHSL(0, 0, 0, fields);
    EXPECT_EQ(fields.calls, (std::vector<std::string>{"Text8=0", "Text7=0", "Text6=0"}));

    fields.calls.clear();
    RGBToHSL(10, 20, 30, fields);
    EXPECT_EQ(fields.calls, (std::vector<std::string>{"Text8=139", "Text7=119", "Text6=18"}));
}

// Components outside 0..255 never reach it; they are clamped to that range.
TEST(HslRangeTest, ComponentsOutsideTheRangeAreClamped) {
    // Worked example: -1 clamps to 0, and both 300 and 32767 clamp to 255, giving the same result
    // as 0, 255, 255.
    EXPECT_EQ(RGBToHSL(-1, 300, 32767), RGBToHSL(0, 255, 255));
    EXPECT_EQ(RGBToHSL(-32768, -5, 256), RGBToHSL(0, 0, 255));
    EXPECT_EQ(RGBToHSL(1000, 1000, 1000), RGBToHSL(255, 255, 255));
}

// The two other ways of doing the same arithmetic, to show that the mixed precision is
// what gives the shown numbers.
double nearestEven(double x) {
    return std::nearbyint(x); // default rounding mode: ties to even
}

// Hue is H × 239, rounded half to even, divided by 6 with truncation toward zero, plus 240 if the
// result is negative. S and L are × 239 and truncated. Example: H = -1 gives -239 / 6 = -39, and
// -39 + 240 = 201.
template <typename Real> HSLColor scale(Real H, Real S, Real L) {
    auto hue = static_cast<std::int32_t>(nearestEven(static_cast<double>(H) * 239.0)) / 6;
    if (hue < 0) {
        hue += 240;
    }
    return {static_cast<std::int16_t>(hue), static_cast<std::int16_t>(static_cast<double>(S) * 239.0),
            static_cast<std::int16_t>(static_cast<double>(L) * 239.0)};
}

// Every working value in double.
HSLColor inDouble(int R, int G, int B) {
    const double r = R / 255.0, g = G / 255.0, b = B / 255.0;
    const double max = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const double min = r < g ? (r < b ? r : b) : (g < b ? g : b);
    const double L = (max + min) / 2;
    double S = 0, H = 0;
    // A grey keeps H and S at 0. Otherwise S uses the first formula below half lightness. H uses
    // the red, green or blue formula according to which component equals max, tested in that
    // order, so a tie goes to red and then to green.
    if (max != min) {
        S = L < 0.5 ? (max - min) / (max + min) : (max - min) / ((2 - max) - min);
        if (max == r) {
            H = (g - b) / (max - min);
        } else if (max == g) {
            H = 2 + (b - r) / (max - min);
        } else {
            H = 4 + (r - g) / (max - min);
        }
    }
    return scale(H, S, L);
}

// Narrows a value to single precision; it is applied after each operation so that every
// intermediate result is stored as a float.
float n(double value) {
    return static_cast<float>(value);
}

// Every intermediate result narrowed to single precision.
HSLColor inSingle(int R, int G, int B) {
    const float r = n(R / 255.0), g = n(G / 255.0), b = n(B / 255.0);
    const float max = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const float min = r < g ? (r < b ? r : b) : (g < b ? g : b);
    // The sum is done in double and then narrowed, so each step rounds to float once.
    const float L = n(n(static_cast<double>(max) + min) / 2.0);
    float S = 0, H = 0;
    if (max != min) {
        const float range = n(static_cast<double>(max) - min);
        if (L < 0.5f) {
            S = n(range / static_cast<double>(n(static_cast<double>(max) + min)));
        } else {
            S = n(range / static_cast<double>(n(n(2.0 - max) - static_cast<double>(min))));
        }
        if (max == r) {
            H = n(n(static_cast<double>(g) - b) / static_cast<double>(range));
        } else if (max == g) {
            H = n(2.0 + n(n(static_cast<double>(b) - r) / static_cast<double>(range)));
        } else {
            H = n(4.0 + n(n(static_cast<double>(r) - g) / static_cast<double>(range)));
        }
    }
    return scale(H, S, L);
}

// Sweeps every 24-bit colour and counts the colours on which each reference gives a different H or
// S. It also records which values of H, S and L occur at all. Any value outside 0..240 is reported
// as a failure and ends the sweep.
TEST(HslPrecisionTest, EveryColourAgainstDoubleAndSinglePrecision) {
    long changedInDouble = 0;
    long changedInSingle = 0;
    long lightnessDiffers = 0;
    std::bitset<241> hues, saturations, lightnesses;
    for (int B = 0; B < 256; ++B) {
        for (int G = 0; G < 256; ++G) {
            for (int R = 0; R < 256; ++R) {
                const HSLColor real = RGBToHSL(static_cast<std::int16_t>(R), static_cast<std::int16_t>(G),
                                               static_cast<std::int16_t>(B));
                const HSLColor d = inDouble(R, G, B);
                const HSLColor s = inSingle(R, G, B);
                changedInDouble += (d.H != real.H || d.S != real.S) ? 1 : 0;
                changedInSingle += (s.H != real.H || s.S != real.S) ? 1 : 0;
                // Lightness must match both references for every colour.
                lightnessDiffers += (d.L != real.L || s.L != real.L) ? 1 : 0;
                if (real.H >= 0 && real.H <= 240 && real.S >= 0 && real.S <= 240 && real.L >= 0 &&
                    real.L <= 240) {
                    hues.set(static_cast<std::size_t>(real.H));
                    saturations.set(static_cast<std::size_t>(real.S));
                    lightnesses.set(static_cast<std::size_t>(real.L));
                } else {
                    ADD_FAILURE() << "out of range for " << R << ", " << G << ", " << B << ": "
                                  << describe(real);
                    return;
                }
            }
        }
    }
    // Pinned counts: any change to the function's precision or rounding changes them.
    EXPECT_EQ(changedInDouble, 100938);
    EXPECT_EQ(changedInSingle, 43626);
    EXPECT_EQ(lightnessDiffers, 0);

    // Hue 200 and saturation 238 never occur, and 240 never occurs for any of the three.
    EXPECT_FALSE(hues[200]);
    EXPECT_FALSE(hues[240]);
    EXPECT_FALSE(saturations[238]);
    EXPECT_FALSE(saturations[240]);
    EXPECT_FALSE(lightnesses[240]);
    EXPECT_EQ(hues.count(), 239u);        // 0..239 without 200
    EXPECT_EQ(saturations.count(), 239u); // 0..237 and 239
    EXPECT_EQ(lightnesses.count(), 240u); // every value 0..239
}

} // namespace
} // namespace zorbinka
