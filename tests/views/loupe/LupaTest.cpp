/*
 * Tests the loupe window, opened from the standard or extended view, against a fake toolkit and a
 * fake screen API. The fixture starts the standard view over a patterned screen. Each tick fires
 * the standard view's sampling timer, which also refreshes an open loupe: it reads a block of
 * screen around the pointer, shows it as magnified cells and writes the pointer position to the
 * status line. Tests cover opening and closing, following the pointer, locking, zoom, scaling,
 * arrow keys, screen edges and when screen reads stop.
 */
#include "views/loupe/Lupa.h"

#include "settings/ViewModeFile.h"
#include "support/FakeToolkit.h"
#include "views/about/AboutWindow.h"
#include "views/extended/Advanced.h"
#include "views/standard/Ukazatel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace zorbinka {
namespace {

using testing::FakeControl;
using testing::FakeForm;
using testing::FakeToolkit;
using testing::FakeWinApi;

constexpr std::int16_t ctrl = tk::shiftMaskCtrl;

// A screen where every pixel has a colour of its own, and nothing left of or above 0.
ColorValue pattern(std::int32_t x, std::int32_t y) {
    // x and y each keep 12 bits, so pixels up to 4095 in each direction get distinct values and a
    // misplaced cell shows up in the comparison.
    if (x < 0 || y < 0)
        return invalidColor;
    return static_cast<ColorValue>((x & 0xFFF) | ((y & 0xFFF) << 12));
}

// A folder of the test's own for the view-mode file, gone afterwards.
class TempFolder {
public:
    TempFolder() {
        // Two random numbers in the name keep separate test runs from sharing a folder.
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("zorbinka-lupa-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // The error_code overload keeps the destructor from throwing if removal fails.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class LupaTest : public ::testing::Test {
protected:
    // Members are built before this body runs, in declaration order. So the folder exists before
    // viewMode uses its path, and the toolkit and API exist before the views. The screen and
    // pointer are set before start, so the first tick already sees them.
    LupaTest() {
        // shiftX moves the pattern sideways, letting a test change the screen under a pointer that
        // stays still.
        api.screen = [this](std::int32_t x, std::int32_t y) { return pattern(x + shiftX, y); };
        api.cursor = {100, 200};
        view.start();
    }

    FakeForm& standard() { return static_cast<FakeForm&>(view.form()); }
    FakeForm* loupe() { return toolkit.find("Lupa"); }
    FakeControl& magnifier() { return loupe()->fake(Lupa_Picture1); }
    std::string status() { return loupe()->fake(Lupa_Label1).text(); }
    void tick() { standard().fireTimer(Ukazatel_Timer1); }
    void open() {
        standard().pressKey(tk::keyL, ctrl);
        ASSERT_NE(loupe(), nullptr);
    }

    // Every cell shows the screen pixel it stands for around `centre`, with the centre
    // equal to the standard view's swatch.
    void expectCellsAround(CursorPos centre) {
        // Cell (column, row) stands for the pixel at the centre minus half plus that offset.
        // Readings above maxColorValue must appear as unreadableCell.
        const auto& shown = magnifier().magnified;
        ASSERT_EQ(shown.cellsPerSide % 2, 1);
        const int half = shown.cellsPerSide / 2;
        for (int row = 0; row < shown.cellsPerSide; ++row)
            for (int column = 0; column < shown.cellsPerSide; ++column) {
                const ColorValue screen = api.screen(centre.x - half + column, centre.y - half + row);
                ASSERT_EQ(shown.cell(column, row), screen > maxColorValue ? tk::unreadableCell : screen)
                    << column << "," << row;
            }
        EXPECT_EQ(shown.cell(half, half), standard().fake(Ukazatel_Picture1).backColor());
    }

    TempFolder folder;
    FakeToolkit toolkit;
    FakeWinApi api;
    ViewModeFile viewMode{folder.path()};
    AboutWindow about{toolkit, api};
    Ukazatel view{toolkit, api, viewMode, about};
    std::int32_t shiftX = 0;
};

TEST_F(LupaTest, CtrlLOpensASmallWindowAboveOthersBesideTheViewAndClosesIt) {
    tick();
    open();
    // Opening shows the cells at once, with the default 10-pixel cells and 11 per side, and the
    // status line gives the pointer position.
    EXPECT_EQ(std::string(loupe()->layout().caption), "Lupa");
    EXPECT_TRUE(loupe()->layout().topmost);
    EXPECT_EQ(loupe()->layout().border, tk::BorderStyle::FixedSingle);
    EXPECT_EQ(loupe()->layout().startPosition, tk::StartPosition::BesideOwner);
    EXPECT_EQ(loupe()->owner, &view.form());
    EXPECT_TRUE(loupe()->visible());
    // Shown at once, before the next tick.
    expectCellsAround({100, 200});
    EXPECT_EQ(magnifier().magnified.cellsPerSide, 11);
    EXPECT_EQ(magnifier().magnified.cellPixels, 10);
    EXPECT_EQ(status(), "Poloha: 100, 200");

    // Ctrl+L toggles the loupe from either window. The "lupa" menu, Escape and the close box open
    // or close it without ending the program or hiding the standard view.
    standard().pressKey(tk::keyL, ctrl);
    EXPECT_EQ(loupe(), nullptr);
    standard().pressKey(tk::keyL, ctrl);
    ASSERT_NE(loupe(), nullptr);
    loupe()->pressKey(tk::keyL, ctrl);
    EXPECT_EQ(loupe(), nullptr);
    standard().click("lupa");
    ASSERT_NE(loupe(), nullptr);
    loupe()->pressKey(tk::keyEscape);
    EXPECT_EQ(loupe(), nullptr);
    standard().click("lupa");
    loupe()->closeBox();
    EXPECT_EQ(loupe(), nullptr);
    EXPECT_FALSE(toolkit.ended);
    EXPECT_TRUE(standard().visible());
}

TEST_F(LupaTest, OtherShiftStatesLeaveTheLoupeAlone) {
    // Only Ctrl alone opens the loupe; plain L and Ctrl combined with Shift or Alt do nothing.
    for (std::int16_t shift : {0, tk::shiftMaskShift | ctrl, tk::shiftMaskAlt | ctrl}) {
        standard().pressKey(tk::keyL, static_cast<std::int16_t>(shift));
        EXPECT_EQ(loupe(), nullptr) << shift;
    }
}

TEST_F(LupaTest, FollowsThePointerAndTheScreenOnEveryTick) {
    open();
    api.cursor = {300, 7};
    tick();
    expectCellsAround({300, 7});
    EXPECT_EQ(status(), "Poloha: 300, 7");
    shiftX = 5; // a repaint under the pointer
    tick();
    expectCellsAround({300, 7});
}

TEST_F(LupaTest, CentreIsTheTicksReadingWhenTheScreenChangesBetweenTheReads) {
    open();
    // The block read sees a different screen from GetPixel's.
    api.screen = [this](std::int32_t x, std::int32_t y) { return pattern(x + api.blockReads, y); };
    tick();
    const auto& shown = magnifier().magnified;
    // The centre cell takes the tick's single-pixel reading, not the block's, so it matches the
    // swatch and the decimal text in Text4.
    EXPECT_EQ(shown.cell(5, 5), standard().fake(Ukazatel_Picture1).backColor());
    EXPECT_EQ(standard().fake(Ukazatel_Text4).text(), DecimalColorText(shown.cell(5, 5)));
}

TEST_F(LupaTest, FreezesWithTheStandardViewsLockAndNotWithTheExtendedViews) {
    open();
    tick();
    loupe()->pressKey(tk::keyF5); // F5 in the loupe locks the reading
    // While locked, moving the pointer leaves the cells around the old position; F6 releases the
    // lock.
    api.cursor = {500, 500};
    tick();
    expectCellsAround({100, 200});
    loupe()->pressKey(tk::keyF6);
    tick();
    expectCellsAround({500, 500});

    // Locking the extended view with F5 does not freeze the loupe, which keeps following the
    // pointer.
    standard().pressKey(tk::keyA, ctrl);
    ASSERT_NE(view.advanced(), nullptr);
    view.advanced()->form().control(Advanced_Timer1); // the extended view is open
    static_cast<FakeForm&>(view.advanced()->form()).pressKey(tk::keyF5);
    api.cursor = {40, 50};
    tick();
    expectCellsAround({40, 50});
}

TEST_F(LupaTest, CtrlLInTheExtendedView) {
    standard().pressKey(tk::keyA, ctrl);
    auto& extended = static_cast<FakeForm&>(view.advanced()->form());
    extended.pressKey(tk::keyL, ctrl);
    ASSERT_NE(loupe(), nullptr);
    // Opened from the extended view, the loupe is owned by that form, and Shift+L leaves it open.
    EXPECT_EQ(loupe()->owner, &extended);
    extended.pressKey(tk::keyL, tk::shiftMaskShift);
    EXPECT_NE(loupe(), nullptr);
    extended.pressKey(tk::keyL, ctrl);
    EXPECT_EQ(loupe(), nullptr);
    EXPECT_FALSE(toolkit.ended);
}

TEST_F(LupaTest, WheelAndKeysZoomWithinTheLimitsAndKeepTheNeighbourhoodWhileLocked) {
    open();
    tick();
    standard().pressKey(tk::keyF5);
    // Zoom changes while locked re-cut the cells from the stored reading, so the block read count
    // stays the same throughout.
    const int reads = api.blockReads;
    // One wheel notch raises the zoom from 10 to 12, and 110 / 12 gives 9 cells.
    loupe()->wheel(Lupa_Picture1, 1);
    EXPECT_EQ(magnifier().magnified.cellPixels, 12);
    EXPECT_EQ(magnifier().magnified.cellsPerSide, 9);
    expectCellsAround({100, 200});
    // Ten minus presses pass the lower limit and stop at 4, with 27 cells. The plus keys on either
    // keyboard and the wheel zoom in, stopping at 24 with 3 cells.
    for (int i = 0; i < 10; ++i)
        loupe()->pressKey(tk::keyMinus);
    EXPECT_EQ(magnifier().magnified.cellPixels, loupe::minZoom);
    EXPECT_EQ(magnifier().magnified.cellsPerSide, 27);
    expectCellsAround({100, 200});
    loupe()->pressKey(tk::keyNumPlus);
    EXPECT_EQ(magnifier().magnified.cellPixels, 6);
    loupe()->wheel(Lupa_Picture1, 20);
    EXPECT_EQ(magnifier().magnified.cellPixels, loupe::maxZoom);
    EXPECT_EQ(magnifier().magnified.cellsPerSide, 3);
    loupe()->pressKey(tk::keyPlus);
    EXPECT_EQ(magnifier().magnified.cellPixels, loupe::maxZoom);
    expectCellsAround({100, 200});
    EXPECT_EQ(api.blockReads, reads); // a locked reading reads nothing
}

TEST_F(LupaTest, CellsAreDevicePixelsOnAScaledMonitor) {
    // At scale 2 the cells are 20 device pixels and the count stays at 11.
    toolkit.deviceScale = 2.0;
    tick();
    open();
    EXPECT_EQ(magnifier().magnified.cellPixels, 20);
    EXPECT_EQ(magnifier().magnified.cellsPerSide, 11);
    expectCellsAround({100, 200});
}

TEST_F(LupaTest, ArrowsMoveThePointerByOnePixelOrTenWithShift) {
    open();
    struct Step {
        std::int16_t key, shift;
        CursorPos after;
    };
    // Plain arrows move the pointer one pixel; with the shift value set they move it ten.
    const Step steps[] = {{tk::keyRight, 0, {101, 200}}, {tk::keyDown, 0, {101, 201}},
                          {tk::keyLeft, 0, {100, 201}},  {tk::keyUp, 0, {100, 200}},
                          {tk::keyRight, 1, {110, 200}}, {tk::keyUp, 1, {110, 190}}};
    for (const auto& step : steps) {
        loupe()->pressKey(step.key, step.shift);
        EXPECT_EQ(api.cursor.x, step.after.x);
        EXPECT_EQ(api.cursor.y, step.after.y);
        tick();
        expectCellsAround(step.after);
    }
    EXPECT_EQ(status(), "Poloha: 110, 190");
}

TEST_F(LupaTest, WherePointerCannotMoveTheStatusLineSaysSoOnce) {
    api.pointerMovable = false;
    open();
    tick();
    // Two presses with an immovable pointer leave x at 100, and the status line adds its note only
    // once.
    loupe()->pressKey(tk::keyRight);
    loupe()->pressKey(tk::keyLeft);
    tick();
    EXPECT_EQ(api.cursor.x, 100);
    EXPECT_EQ(status(), "Poloha: 100, 200\r\nŠipky zde ukazatelem nepohnou.");
}

TEST_F(LupaTest, CellsPastTheScreensEdgeAreUnreadable) {
    // With the pointer at (0, 1) and 11 cells, half is 5. Cell (5, 5) is (0, 1) and cell (5, 4) is
    // (0, 0). Cell (4, 5) has x = −1 and cell (0, 0) is (−5, −4), so those two are unreadable.
    api.cursor = {0, 1};
    tick();
    open();
    expectCellsAround({0, 1});
    const auto& shown = magnifier().magnified;
    EXPECT_EQ(shown.cell(0, 0), tk::unreadableCell);
    EXPECT_EQ(shown.cell(4, 5), tk::unreadableCell);
    EXPECT_EQ(shown.cell(5, 3), tk::unreadableCell); // y = -1
    EXPECT_EQ(shown.cell(5, 4), pattern(0, 0));
    EXPECT_EQ(shown.cell(5, 5), pattern(0, 1));
    // The frame colour follows the centre pixel.
    EXPECT_EQ(shown.centreFrame, loupe::contrastingFrame(pattern(0, 1)));
}

TEST_F(LupaTest, AClosedLoupeReadsNothingAndWatchesNothing) {
    tick();
    EXPECT_EQ(api.blockReads, 0);
    open();
    tick();
    // The watched block is 27 pixels square, the cell count at the smallest zoom, centred on the
    // pointer: 100 − 13 = 87. Closing the loupe clears the watch, and later ticks make no block
    // reads.
    EXPECT_EQ(api.watchedBlock, (ScreenBlock{100 - 13, 200 - 13, 27, 27}));
    loupe()->pressKey(tk::keyEscape);
    EXPECT_FALSE(api.watchedBlock.has_value());
    const int reads = api.blockReads;
    tick();
    tick();
    EXPECT_EQ(api.blockReads, reads);
}

} // namespace
} // namespace zorbinka
