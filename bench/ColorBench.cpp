// One colour through every text a sampling tick produces, and all colours through
// RGBToHSL. Each benchmark reports the time per colour.

#include "color/ColorText.h"
#include "color/Hsl.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

// What a tick keeps between its steps.
struct TickTexts {
    ComponentTexts components;
    HslTexts hsl;
};

// The tick's own steps are left out: reading the component texts back as numbers (it
// passes RGBToHSL the same values as the colour's bytes) and handing each text to its
// control, which here only takes the text as it comes back.
void tick(TickTexts& t, ColorValue color) {
    t.components.gfnLongToRGBString(color);
    RGBToHSL(static_cast<std::int16_t>(color & 0xFF), static_cast<std::int16_t>((color >> 8) & 0xFF),
             static_cast<std::int16_t>((color >> 16) & 0xFF), t.hsl);
    benchmark::DoNotOptimize(ComponentFieldText(t.components.RedText));
    benchmark::DoNotOptimize(ComponentFieldText(t.components.GreenText));
    benchmark::DoNotOptimize(ComponentFieldText(t.components.BlueText));
    benchmark::DoNotOptimize(DecimalColorText(color));
    benchmark::DoNotOptimize(HtmlColorText(color));
    benchmark::DoNotOptimize(HexColorText(color));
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
// On a busy machine run with --benchmark_repetitions=N and read the "min" line.
double fastest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

BENCHMARK(BM_TickTexts)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);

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
BENCHMARK(BM_RGBToHSLAllColours)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

} // namespace
} // namespace zorbinka

BENCHMARK_MAIN();
