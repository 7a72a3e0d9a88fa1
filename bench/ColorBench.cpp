// One colour through every text a sampling tick produces, and all colours through
// RGBToHSL. Each benchmark reports the time per colour.

#include "color/ColorText.h"
#include "color/Hsl.h"

#include <benchmark/benchmark.h>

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

// The nine field texts of one tick, held as the fields would hold them.
struct TickTexts {
    ComponentTexts components;
    HslTexts hsl;
    std::string Text1, Text2, Text3, Text4, Text5, Text9;
};

// The tick's own steps are left out: reading the component texts back as numbers (it
// passes RGBToHSL the same values as the colour's bytes) and writing the controls.
void tick(TickTexts& t, ColorValue color) {
    t.components.gfnLongToRGBString(color);
    RGBToHSL(static_cast<std::int16_t>(color & 0xFF), static_cast<std::int16_t>((color >> 8) & 0xFF),
             static_cast<std::int16_t>((color >> 16) & 0xFF), t.hsl);
    t.Text1 = ComponentFieldText(t.components.RedText);
    t.Text2 = ComponentFieldText(t.components.GreenText);
    t.Text3 = ComponentFieldText(t.components.BlueText);
    t.Text4 = DecimalColorText(color);
    t.Text9 = HtmlColorText(color);
    t.Text5 = HexColorText(color);
}

// A fixed pseudo-random spread of colours, with every few of them cut down to red only,
// to no blue, to a dark colour or to a grey, so that every text length and both HSL
// branches turn up in an order the processor cannot predict.
std::vector<ColorValue> variedColours() {
    constexpr ColorValue keptBits[] = {0x0000FF,      0x00FFFF,      0x0F0F0F,      maxColorValue,
                                       maxColorValue, maxColorValue, maxColorValue, 0};
    std::vector<ColorValue> colours;
    std::uint32_t state = 0x12345678;
    for (std::uint32_t i = 0; i < 4096; ++i) {
        state = state * 1664525u + 1013904223u;
        const ColorValue kept = keptBits[(state >> 4) % 8];
        const ColorValue grey = makeColor(i & 0xFF, i & 0xFF, i & 0xFF);
        colours.push_back(kept == 0 ? grey : (state >> 8) & kept);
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
