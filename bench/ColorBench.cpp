// One colour through every text a sampling tick produces, and all colours through
// RGBToHSL. Each benchmark reports the time per colour.

#include "color/ColorText.h"
#include "color/Hsl.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <string>
#include <vector>

namespace zorbinka {
namespace {

// Stands in for the hue, saturation and lightness fields.
struct HslTexts final : HslTextTarget {
    std::string hue, saturation, lightness;
    void setHueText(std::string_view text) override { hue.assign(text); }
    void setSaturationText(std::string_view text) override { saturation.assign(text); }
    void setLightnessText(std::string_view text) override { lightness.assign(text); }
};

// The nine field texts of one tick.
struct TickTexts {
    ComponentTexts components;
    HslTexts hsl;
    std::string Text1, Text2, Text3, Text4, Text5, Text9;
};

std::int16_t componentValue(const std::string& text) {
    // The text is " 255": the value starts after the space.
    std::int16_t value = 0;
    std::from_chars(text.data() + 1, text.data() + text.size(), value);
    return value;
}

void tick(TickTexts& t, ColorValue color) {
    t.components.gfnLongToRGBString(color);
    RGBToHSL(componentValue(t.components.RedText), componentValue(t.components.GreenText),
             componentValue(t.components.BlueText), t.hsl);
    t.Text1 = ComponentFieldText(t.components.RedText);
    t.Text2 = ComponentFieldText(t.components.GreenText);
    t.Text3 = ComponentFieldText(t.components.BlueText);
    t.Text4 = DecimalColorText(color);
    t.Text9 = HtmlColorText(color);
    t.Text5 = HexColorText(color);
}

// Colours of every text length and HSL branch: a fixed pseudo-random spread plus greys,
// primaries and colours with small components.
std::vector<ColorValue> variedColours() {
    std::vector<ColorValue> colours;
    std::uint32_t state = 0x12345678;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1664525u + 1013904223u;
        const ColorValue c = (state >> 8) & maxColorValue;
        switch (i % 8) {
        case 0:
            colours.push_back(c & 0xFF);
            break; // red only
        case 1:
            colours.push_back(c & 0xFFFF);
            break; // no blue
        case 2:
            colours.push_back(makeColor(i & 0xFF, i & 0xFF, i & 0xFF));
            break; // grey
        case 3:
            colours.push_back(c & 0x0F0F0F);
            break; // dark
        default:
            colours.push_back(c);
            break;
        }
    }
    return colours;
}

void setPerColour(benchmark::State& state, std::int64_t coloursPerIteration) {
    state.SetItemsProcessed(state.iterations() * coloursPerIteration);
    state.counters["per_colour"] =
        benchmark::Counter(static_cast<double>(coloursPerIteration),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TickTexts(benchmark::State& state) {
    const std::vector<ColorValue> colours = variedColours();
    TickTexts texts;
    for (auto _ : state) {
        for (const ColorValue color : colours) {
            tick(texts, color);
            benchmark::DoNotOptimize(texts);
        }
        benchmark::ClobberMemory();
    }
    setPerColour(state, static_cast<std::int64_t>(colours.size()));
}
BENCHMARK(BM_TickTexts)->Unit(benchmark::kMicrosecond);

void BM_RGBToHSLAllColours(benchmark::State& state) {
    for (auto _ : state) {
        for (int B = 0; B < 256; ++B) {
            for (int G = 0; G < 256; ++G) {
                for (int R = 0; R < 256; ++R) {
                    benchmark::DoNotOptimize(RGBToHSL(static_cast<std::int16_t>(R),
                                                      static_cast<std::int16_t>(G),
                                                      static_cast<std::int16_t>(B)));
                }
            }
        }
    }
    setPerColour(state, std::int64_t{1} << 24);
}
BENCHMARK(BM_RGBToHSLAllColours)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zorbinka

BENCHMARK_MAIN();
