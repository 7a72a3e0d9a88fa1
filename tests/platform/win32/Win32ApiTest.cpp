// The sampling tick's reads on the real desktop while a loupe watches its block: GetPixel
// and the loupe's block share one copy of the screen, and both say what the plain calls
// say. The screen shows a pattern in which every pixel has a colour of its own, so a
// block taken around the wrong place cannot pass.

#include "platform/win32/Win32Api.h"

#include "e2e/PixelPattern.h"
#include "views/loupe/LoupeGeometry.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

namespace zorbinka::win32 {
namespace {

// The loupe's block at its smallest zoom on a 96 dpi monitor.
constexpr int side = 27;

ColorValue plainGetPixel(POINT at) {
    HDC display = ::CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    const auto colour = static_cast<ColorValue>(::GetPixel(display, at.x, at.y));
    ::DeleteDC(display);
    return colour;
}

std::vector<ColorValue> unwatchedBlock(const ScreenBlock& block) {
    Win32Api fresh;
    std::vector<ColorValue> pixels;
    fresh.readScreenBlock(block, pixels);
    return pixels;
}

// One sampling tick as the standard view runs it with the loupe open: GetCursorPos's
// place read through a context of the desktop, then the loupe's block around it.
struct Tick {
    ColorValue pixel = 0;
    std::vector<ColorValue> block;
};

Tick tick(Win32Api& api, POINT at) {
    Tick result;
    const DeviceContext dc = api.CreateDCA("DISPLAY", "", "");
    EXPECT_NE(dc, 0u);
    result.pixel = api.GetPixel(dc, at.x, at.y);
    api.DeleteDC(dc);
    const ScreenBlock block = loupe::blockAround({at.x, at.y}, side);
    api.readScreenBlock(block, result.block);
    api.watchScreenBlock(&block);
    return result;
}

class Win32ApiTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pattern.onScreen()); }

    e2e::PixelPattern pattern{{300, 200}};
};

TEST_F(Win32ApiTest, WithABlockWatchedATickCopiesTheScreenOnceAndAnswersAsThePlainCalls) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    struct Place {
        const char* name;
        POINT at;
        bool shown; // false: no monitor shows the pixel
    };
    const Place places[] = {
        {"in the pattern", {pattern.origin().x + 100, pattern.origin().y + 80}, true},
        {"the pattern's top left pixel", pattern.origin(), true},
        {"the screen's top right corner", {screenWidth - 1, 0}, true},
        {"above the screen's top left corner", {-1, -1}, false},
    };
    Win32Api api;
    const ScreenBlock watched = loupe::blockAround({0, 0}, side);
    api.watchScreenBlock(&watched);
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        const ScreenBlock block = loupe::blockAround({place.at.x, place.at.y}, side);
        // Windows' GetPixel gives CLR_INVALID outside the context's clipping region, and
        // the desktop's is what its monitors show.
        const ColorValue expectedPixel = place.shown ? plainGetPixel(place.at) : CLR_INVALID;
        const std::vector<ColorValue> expectedBlock = unwatchedBlock(block);

        const std::uint64_t before = api.screenCopies();
        const Tick read = tick(api, place.at);
        EXPECT_EQ(api.screenCopies() - before, 1u) << "the loupe's block was copied a second time";
        EXPECT_EQ(read.pixel, expectedPixel);
        EXPECT_EQ(read.block, expectedBlock);
        // The centre of the block is the pixel GetPixel read.
        ASSERT_EQ(read.block.size(), static_cast<std::size_t>(side * side));
        EXPECT_EQ(read.block[read.block.size() / 2], expectedPixel);
    }
    // Around the pattern each cell is the pattern's own pixel.
    const POINT at{pattern.origin().x + 100, pattern.origin().y + 80};
    const Tick read = tick(api, at);
    EXPECT_EQ(read.pixel, pattern.colourAt(at));
    ASSERT_EQ(read.block.size(), static_cast<std::size_t>(side * side));
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column) {
            const POINT cell{at.x - side / 2 + column, at.y - side / 2 + row};
            ASSERT_EQ(read.block[static_cast<std::size_t>(row * side + column)], pattern.colourAt(cell))
                << "cell " << column << "," << row;
        }
}

TEST_F(Win32ApiTest, TheCopyServesOneReadOfItsBlockInItsTickAndNothingElse) {
    Win32Api api;
    const POINT at{pattern.origin().x + 50, pattern.origin().y + 60};
    const ScreenBlock block = loupe::blockAround({at.x, at.y}, side);
    api.watchScreenBlock(&block);
    std::vector<ColorValue> pixels;

    // Runs `step` and checks the BitBlts it made.
    auto expectCopies = [&](const char* name, std::uint64_t copies, auto step) {
        const std::uint64_t before = api.screenCopies();
        step();
        EXPECT_EQ(api.screenCopies() - before, copies) << name;
    };
    DeviceContext dc = api.CreateDCA("DISPLAY", "", "");
    expectCopies("GetPixel", 1, [&] { api.GetPixel(dc, at.x, at.y); });
    api.DeleteDC(dc);
    expectCopies("the first read", 0, [&] { api.readScreenBlock(block, pixels); });
    expectCopies("the second read", 1, [&] { api.readScreenBlock(block, pixels); });
    EXPECT_EQ(pixels[pixels.size() / 2], pattern.colourAt(at));

    // Another block is read afresh, and the copy is gone after it.
    dc = api.CreateDCA("DISPLAY", "", "");
    api.GetPixel(dc, at.x, at.y);
    api.DeleteDC(dc);
    const ScreenBlock beside = loupe::blockAround({at.x + 1, at.y}, side);
    expectCopies("a block beside", 1, [&] { api.readScreenBlock(beside, pixels); });
    EXPECT_EQ(pixels[pixels.size() / 2], pattern.colourAt({at.x + 1, at.y}));
    expectCopies("the block after one beside", 1, [&] { api.readScreenBlock(block, pixels); });

    // A copy left over from one tick is not the next tick's.
    dc = api.CreateDCA("DISPLAY", "", "");
    api.GetPixel(dc, at.x, at.y);
    api.DeleteDC(dc);
    dc = api.CreateDCA("DISPLAY", "", "");
    api.DeleteDC(dc);
    expectCopies("a read in the next tick", 1, [&] { api.readScreenBlock(block, pixels); });

    // No block watched: GetPixel is the plain call and copies nothing.
    api.watchScreenBlock(nullptr);
    dc = api.CreateDCA("DISPLAY", "", "");
    expectCopies("GetPixel, no block watched", 0,
                 [&] { EXPECT_EQ(api.GetPixel(dc, at.x, at.y), pattern.colourAt(at)); });
    expectCopies("GetPixel outside, no block watched", 0, [&] { api.GetPixel(dc, -1, -1); });
    api.DeleteDC(dc);
    expectCopies("a read, no block watched", 1, [&] { api.readScreenBlock(block, pixels); });
}

} // namespace
} // namespace zorbinka::win32
