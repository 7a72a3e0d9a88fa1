#include "platform/wayland/ScreenCastFrames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorbinka::wayland {
namespace {

// A frame of 32-bit pixels whose rows are padded, as compositors' often are.
class Frame {
public:
    Frame(int width, int height, FrameByteOrder order, int padding = 8)
        : width_(width), height_(height), stride_(width * 4 + padding), order_(order),
          bytes_(static_cast<std::size_t>(stride_ * height), 0xEE) {}

    void set(int x, int y, int red, int green, int blue) {
        std::uint8_t* pixel = bytes_.data() + y * stride_ + x * 4;
        const int first = order_ == FrameByteOrder::Bgrx ? blue : red;
        const int third = order_ == FrameByteOrder::Bgrx ? red : blue;
        pixel[0] = static_cast<std::uint8_t>(first);
        pixel[1] = static_cast<std::uint8_t>(green);
        pixel[2] = static_cast<std::uint8_t>(third);
        pixel[3] = 0x55; // never read: x or alpha
    }

    void fill(int red, int green, int blue) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                set(x, y, red, green, blue);
    }

    FrameView view() const { return {bytes_.data(), width_, height_, stride_, order_}; }

private:
    int width_, height_, stride_;
    FrameByteOrder order_;
    std::vector<std::uint8_t> bytes_;
};

TEST(ScreenCastFramesTest, EachByteOrderReadsTheSameColour) {
    for (const FrameByteOrder order : {FrameByteOrder::Bgrx, FrameByteOrder::Rgbx}) {
        Frame frame(8, 4, order);
        frame.set(7, 3, 200, 100, 39);
        ScreenCastFrames frames;
        frames.addStream({0, 0, 8, 4});
        frames.setFrameSize(0, 8, 4);
        frames.setFrame(0, frame.view());
        EXPECT_EQ(frames.pixelAt(7, 3), makeColor(200, 100, 39));
    }
}

TEST(ScreenCastFramesTest, MonitorsSideBySideMakeOneDesktop) {
    // A 1280 x 800 monitor at the origin and a 1024 x 768 one to its right, as the
    // desktop placed them.
    Frame left(1280, 800, FrameByteOrder::Bgrx), right(1024, 768, FrameByteOrder::Bgrx);
    left.set(1279, 0, 1, 2, 3);
    right.set(0, 0, 4, 5, 6);
    right.set(1023, 767, 7, 8, 9);
    ScreenCastFrames frames;
    frames.addStream({0, 0, 1280, 800});
    frames.addStream({1280, 0, 1024, 768});
    frames.setFrameSize(0, 1280, 800);
    frames.setFrameSize(1, 1024, 768);
    frames.setFrame(0, left.view());
    frames.setFrame(1, right.view());

    EXPECT_EQ(frames.pixelAt(1279, 0), makeColor(1, 2, 3));
    EXPECT_EQ(frames.pixelAt(1280, 0), makeColor(4, 5, 6));
    EXPECT_EQ(frames.pixelAt(2303, 767), makeColor(7, 8, 9));
    // Below the smaller monitor, beyond the right edge, and before the origin lie on no
    // monitor.
    for (const CursorPos off : {CursorPos{1500, 790}, CursorPos{2304, 0}, CursorPos{-1, 0}, CursorPos{0, -1}})
        EXPECT_EQ(frames.pixelAt(off.x, off.y), invalidColor) << off.x << "," << off.y;

    // The pointer is where the stream that last saw it says, in the desktop's coordinates.
    EXPECT_FALSE(frames.pointer());
    frames.setPointer(0, FramePoint{100, 200});
    frames.setPointer(1, FramePoint{10, 20});
    ASSERT_TRUE(frames.pointer());
    EXPECT_EQ(frames.pointer()->x, 1290);
    EXPECT_EQ(frames.pointer()->y, 20);
}

// The pointer's reports from monitors side by side, in the order they came, and where it
// is then: a report older than another monitor's newer one elsewhere is never read, even
// when the newer one's monitor has since said the pointer left (for an unshared monitor,
// say, while the older one's own news of leaving was dropped).
struct ReportCase {
    const char* name;
    std::vector<std::pair<int, std::optional<FramePoint>>> reports;
    std::optional<CursorPos> expected;
};

class PointerReportsTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(PointerReportsTest, TheNewestReportThatStillStandsIsRead) {
    ScreenCastFrames frames;
    frames.addStream({0, 0, 1280, 800});
    frames.addStream({1280, 0, 1024, 768});
    frames.setFrameSize(0, 1280, 800);
    frames.setFrameSize(1, 1024, 768);
    for (const auto& [stream, point] : GetParam().reports)
        frames.setPointer(static_cast<std::size_t>(stream), point);
    const std::optional<CursorPos> at = frames.pointer();
    ASSERT_EQ(at.has_value(), GetParam().expected.has_value());
    if (at) {
        EXPECT_EQ(at->x, GetParam().expected->x);
        EXPECT_EQ(at->y, GetParam().expected->y);
    }
}

INSTANTIATE_TEST_SUITE_P(
    TwoMonitors, PointerReportsTest,
    ::testing::Values(
        ReportCase{"OnTheLeft", {{0, FramePoint{100, 200}}}, CursorPos{100, 200}},
        ReportCase{"MovedRight", {{0, FramePoint{100, 200}}, {1, FramePoint{10, 20}}}, CursorPos{1290, 20}},
        ReportCase{"MovedRightAndTheLeftSaysSo",
                   {{0, FramePoint{100, 200}}, {1, FramePoint{10, 20}}, {0, std::nullopt}},
                   CursorPos{1290, 20}},
        ReportCase{
            "BackLeft",
            {{0, FramePoint{100, 200}}, {1, FramePoint{10, 20}}, {0, FramePoint{5, 5}}, {1, std::nullopt}},
            CursorPos{5, 5}},
        // The right one saw it last, then lost it: the left one's older report is stale.
        ReportCase{"LeftTheRightForNoMonitorShared",
                   {{0, FramePoint{100, 200}}, {1, FramePoint{10, 20}}, {1, std::nullopt}},
                   std::nullopt},
        // The left one never said the pointer left; the right one saw it since.
        ReportCase{"TheLeftsLeavingWasDropped",
                   {{1, FramePoint{10, 20}},
                    {0, FramePoint{1279, 20}},
                    {1, FramePoint{900, 700}},
                    {1, std::nullopt}},
                   std::nullopt},
        // A newer report of the same place off the right one's frame, as a compositor
        // sends for a pointer picture that overlaps it, leaves the left one's standing.
        ReportCase{"TheNeighbourSeesThePictureAtTheSamePlace",
                   {{0, FramePoint{1279, 20}}, {1, FramePoint{-1, 20}}},
                   CursorPos{1279, 20}}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

TEST(ScreenCastFramesTest, AScaledMonitorReadsThePixelUnderThePointerItself) {
    // A monitor of scale 2: 640 x 400 logical points, 1280 x 800 frame pixels.
    Frame frame(1280, 800, FrameByteOrder::Bgrx);
    frame.set(301, 201, 10, 20, 30); // the pointer's own pixel
    frame.set(300, 200, 40, 50, 60); // the top-left pixel of its logical point
    ScreenCastFrames frames;
    frames.addStream({0, 0, 640, 400});
    frames.setFrameSize(0, 1280, 800);
    frames.setFrame(0, frame.view());
    frames.setPointer(0, FramePoint{301, 201});

    ASSERT_TRUE(frames.pointer());
    EXPECT_EQ(frames.pointer()->x, 150);
    EXPECT_EQ(frames.pointer()->y, 100);
    EXPECT_EQ(frames.pixelAt(150, 100), makeColor(10, 20, 30));
    // Any other point reads the top-left pixel of its logical point.
    frames.setPointer(0, std::nullopt);
    EXPECT_EQ(frames.pixelAt(150, 100), makeColor(40, 50, 60));
}

TEST(ScreenCastFramesTest, NoFrameOrAPlaceWithoutASizeReadsNothingUntilTheFrameComes) {
    Frame frame(64, 32, FrameByteOrder::Rgbx);
    frame.set(63, 31, 9, 9, 9);
    ScreenCastFrames frames;
    // A single monitor may come without a place: its frame's size is its size.
    frames.addStream({});
    EXPECT_EQ(frames.pixelAt(0, 0), invalidColor);
    frames.setFrameSize(0, 64, 32);
    EXPECT_EQ(frames.pixelAt(63, 31), invalidColor);
    frames.setFrame(0, frame.view());
    EXPECT_EQ(frames.pixelAt(63, 31), makeColor(9, 9, 9));
    EXPECT_EQ(frames.pixelAt(64, 31), invalidColor);
    // A frame handed back (the stream renegotiated) is never read again.
    frames.dropFrame(0);
    EXPECT_EQ(frames.pixelAt(63, 31), invalidColor);
}

// Three monitors in a row, each of another scale, each frame of one colour: the pointer
// near an edge is reported by the monitor it is on and, at a point off its frame, by the
// neighbour its picture overlaps, in either order.
struct EdgeCase {
    const char* name;
    CursorPos at;  // where the pointer's hot spot is on the desktop
    int monitor;   // the monitor that point is on
    int neighbour; // the monitor whose frame the picture overlaps
    bool neighbourLast;
};

class ThreeScalesTest : public ::testing::TestWithParam<EdgeCase> {
protected:
    // Scale 1 at the origin, scale 2 to its right, scale 1.25 beyond.
    static constexpr StreamPlace places[3] = {{0, 0, 1280, 800}, {1280, 0, 640, 400}, {1920, 0, 800, 600}};
    static constexpr int frameSizes[3][2] = {{1280, 800}, {1280, 800}, {1000, 750}};
    static constexpr int colours[3][3] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}};

    ThreeScalesTest() {
        for (int m = 0; m < 3; ++m) {
            frames_.emplace_back(frameSizes[m][0], frameSizes[m][1], FrameByteOrder::Bgrx, 0);
            frames_.back().fill(colours[m][0], colours[m][1], colours[m][2]);
            screen.addStream(places[m]);
            screen.setFrameSize(static_cast<std::size_t>(m), frameSizes[m][0], frameSizes[m][1]);
        }
        for (int m = 0; m < 3; ++m)
            screen.setFrame(static_cast<std::size_t>(m), frames_[static_cast<std::size_t>(m)].view());
    }

    // The desktop point in monitor m's frame pixels, off its frame when it lies elsewhere.
    static FramePoint inFrameOf(int m, CursorPos at) {
        const auto down = [](std::int64_t value, int to, int from) {
            const std::int64_t product = value * to;
            return static_cast<int>(product >= 0 ? product / from : -((-product + from - 1) / from));
        };
        return {down(at.x - places[m].x, frameSizes[m][0], places[m].width),
                down(at.y - places[m].y, frameSizes[m][1], places[m].height)};
    }

    std::vector<Frame> frames_;
    ScreenCastFrames screen;
};

TEST_P(ThreeScalesTest, TheMonitorWhoseFrameHoldsThePointerIsRead) {
    const EdgeCase& c = GetParam();
    const auto report = [&](int m) { screen.setPointer(static_cast<std::size_t>(m), inFrameOf(m, c.at)); };
    // Each report comes twice, as with every buffer of a playing stream.
    for (int repeat = 0; repeat < 2; ++repeat) {
        report(c.neighbourLast ? c.monitor : c.neighbour);
        report(c.neighbourLast ? c.neighbour : c.monitor);
    }
    ASSERT_TRUE(screen.pointer());
    EXPECT_EQ(screen.pointer()->x, c.at.x);
    EXPECT_EQ(screen.pointer()->y, c.at.y);
    const int* colour = colours[c.monitor];
    EXPECT_EQ(screen.pixelAt(c.at.x, c.at.y), makeColor(colour[0], colour[1], colour[2]));
}

INSTANTIATE_TEST_SUITE_P(
    EitherSideOfEachEdge, ThreeScalesTest,
    ::testing::Values(EdgeCase{"LastOfTheFirst", {1279, 100}, 0, 1, true},
                      EdgeCase{"LastOfTheFirstReportedFirst", {1279, 100}, 0, 1, false},
                      EdgeCase{"FirstOfTheSecond", {1280, 100}, 1, 0, true},
                      EdgeCase{"FirstOfTheSecondReportedFirst", {1280, 100}, 1, 0, false},
                      EdgeCase{"LastOfTheSecond", {1919, 300}, 1, 2, true},
                      EdgeCase{"FirstOfTheThird", {1920, 300}, 2, 1, true},
                      EdgeCase{"FirstOfTheThirdReportedFirst", {1920, 300}, 2, 1, false}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

TEST(ScreenCastFramesTest, OnlyAMoveIsNewsAndAStillPointerIsNotTakenOver) {
    ScreenCastFrames frames;
    frames.addStream({0, 0, 100, 100});
    frames.addStream({100, 0, 100, 100});
    frames.setFrameSize(0, 100, 100);
    frames.setFrameSize(1, 100, 100);
    EXPECT_TRUE(frames.setPointer(0, FramePoint{10, 10}));
    EXPECT_FALSE(frames.setPointer(0, FramePoint{10, 10})) << "the same place again";
    EXPECT_FALSE(frames.setPointer(1, std::nullopt)) << "still not over the other monitor";
    // The pointer moves onto the second monitor: it leaves the first, and the first's
    // repeated absence takes nothing from the second.
    EXPECT_TRUE(frames.setPointer(1, FramePoint{5, 5}));
    EXPECT_TRUE(frames.setPointer(0, std::nullopt));
    EXPECT_FALSE(frames.setPointer(0, std::nullopt));
    ASSERT_TRUE(frames.pointer());
    EXPECT_EQ(frames.pointer()->x, 105);
}

// The loupe's block on a monitor of scale 2 beside one of scale 1: every cell is a frame
// pixel of its own, the centre is the pointer's own pixel, a cell past the scaled frame
// comes from its neighbour, and one past both is unreadable.
TEST(ScreenCastFramesTest, BlockCellsAreFramePixelsFromTheMonitorThatShowsThem) {
    // Left: 640 x 400 logical points, 1280 x 800 frame pixels. Right: 100 x 400, unscaled.
    Frame left(1280, 800, FrameByteOrder::Bgrx), right(100, 400, FrameByteOrder::Rgbx);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1280; ++x)
            left.set(x, y, x & 0xFF, y & 0xFF, 1);
    right.fill(0, 0, 200);
    right.set(0, 0, 7, 7, 7);
    ScreenCastFrames frames;
    frames.addStream({0, 0, 640, 400});
    frames.addStream({640, 0, 100, 400});
    frames.setFrameSize(0, 1280, 800);
    frames.setFrameSize(1, 100, 400);
    frames.setFrame(0, left.view());
    frames.setFrame(1, right.view());
    frames.setPointer(0, FramePoint{301, 201});
    ASSERT_TRUE(frames.pointer());

    std::vector<ColorValue> cells;
    frames.readBlock(*frames.pointer(), 5, cells);
    ASSERT_EQ(cells.size(), 25u);
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            EXPECT_EQ(cells[static_cast<std::size_t>(row) * 5 + column],
                      makeColor((299 + column) & 0xFF, (199 + row) & 0xFF, 1))
                << column << "," << row;

    // At the top right corner of the scaled monitor: right of it the neighbour, above it
    // nothing.
    frames.setPointer(0, FramePoint{1279, 0});
    frames.readBlock(*frames.pointer(), 3, cells);
    EXPECT_EQ(cells[4], makeColor(1279 & 0xFF, 0, 1)); // the centre
    EXPECT_EQ(cells[3], makeColor(1278 & 0xFF, 0, 1));
    EXPECT_EQ(cells[5], makeColor(7, 7, 7)); // the neighbour's first pixel
    for (int above : {0, 1, 2})
        EXPECT_EQ(cells[static_cast<std::size_t>(above)], invalidColor) << above;

    // A centre that is not the pointer's point is the top left pixel of its logical point.
    frames.readBlock({10, 20}, 1, cells);
    EXPECT_EQ(cells[0], makeColor(20, 40, 1));
}

} // namespace
} // namespace zorbinka::wayland
