// The loupe as a user meets it on X11: opened with Ctrl+L over a pattern in which every
// pixel has a colour of its own, its window read back with XGetImage cell by cell, at GDK
// scale 1 and 2.

#include "linux-e2e/Desktop.h"
#include "linux-e2e/Input.h"
#include "linux-e2e/LoupePicture.h"
#include "linux-e2e/PixelPattern.h"
#include "linux-e2e/Poll.h"
#include "linux-e2e/Session.h"
#include "linux-e2e/WindowPixels.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace zorbinka::linux_e2e {
namespace {

class LoupeAtScale : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        const std::string scale = std::to_string(GetParam());
        setenv("GDK_SCALE", scale.c_str(), 1);
        program = startProgram();
        unsetenv("GDK_SCALE");
        ASSERT_TRUE(program);
        ui = std::make_unique<Ui>(program->id());
    }

    XWindow loupe() const { return shownClientWindow(program->id(), loupeTitle); }

    XWindow open() {
        EXPECT_TRUE(ui->activate(View::Standard));
        pressKey(XK_l, Ctrl);
        XWindow window = 0;
        EXPECT_TRUE(pollUntil([&] { return (window = loupe()) != 0; })) << "Ctrl+L opened no loupe";
        return window;
    }

    // "" when every cell shows the pattern's pixel around `centre` and the centre is
    // what the texts show; else the first difference.
    std::string mismatch(XWindow window, const PixelPattern& pattern, Point centre, int zoom = 10) {
        const LoupePicture picture(window, GetParam(), zoom);
        if (!picture.read())
            return "the loupe's window cannot be read";
        if (picture.count() < 7)
            return "only " + std::to_string(picture.count()) + " cells a side";
        const int half = picture.count() / 2;
        for (int dy = -half; dy <= half; ++dy)
            for (int dx = -half; dx <= half; ++dx) {
                const unsigned long expected = pattern.colourAt({centre.x + dx, centre.y + dy});
                if (picture.cell(dx, dy) != expected) {
                    std::ostringstream out;
                    out << "cell " << dx << "," << dy << " shows " << hexOf(picture.cell(dx, dy)) << ", not "
                        << hexOf(expected);
                    return out.str();
                }
            }
        if (!picture.cellIsWhole(0, 0))
            return "the centre cell is not one colour";
        const std::string texts = ui->reading(View::Standard).hex;
        if (texts != hexOf(picture.cell(0, 0)))
            return "the texts show " + texts + ", the centre " + hexOf(picture.cell(0, 0));
        return {};
    }

    std::unique_ptr<Program> program;
    std::unique_ptr<Ui> ui;
};

TEST_P(LoupeAtScale, ShowsEachScreenPixelLiveAndFollowsTheLockAndTheArrows) {
    PixelPattern pattern({600, 600});
    ASSERT_TRUE(pattern.onScreen());
    Point centre{pattern.origin().x + 100, pattern.origin().y + 80};
    movePointer(centre);
    const XWindow window = open();
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(keptAbove(window));
    EXPECT_EQ(eventually([&] { return mismatch(window, pattern, centre); }, std::string()), "");

    centre = {centre.x + 3, centre.y + 2};
    movePointer(centre);
    EXPECT_EQ(eventually([&] { return mismatch(window, pattern, centre); }, std::string()), "") << "move";
    ASSERT_TRUE(pattern.repaint());
    EXPECT_EQ(eventually([&] { return mismatch(window, pattern, centre); }, std::string()), "") << "repaint";
    // A repaint that touches the loupe's cells but not the pixel under the pointer.
    ASSERT_TRUE(pattern.paintSpot({centre.x + 3, centre.y - 4}, 2, 0x12AB34));
    EXPECT_EQ(eventually([&] { return mismatch(window, pattern, centre); }, std::string()), "") << "spot";

    // F5 keeps the neighbourhood seen at the lock; F6 follows again. Nothing shows the
    // lock but the frozen cells: the move comes after a settling look.
    ASSERT_TRUE(ui->activate(View::Standard));
    pressKey(XK_F5);
    const Point locked = centre;
    ASSERT_TRUE(holdsFor([&] { return mismatch(window, pattern, locked).empty(); }, 300ms));
    centre = {centre.x + 20, centre.y + 20};
    movePointer(centre);
    EXPECT_TRUE(holdsFor([&] { return mismatch(window, pattern, locked).empty(); }, 500ms)) << "F5";
    pressKey(XK_F6);
    EXPECT_EQ(eventually([&] { return mismatch(window, pattern, centre); }, std::string()), "") << "F6";

    // The arrows move the pointer by one screen pixel, ten with Shift.
    ASSERT_TRUE(activate(window));
    struct Step {
        unsigned long key;
        unsigned modifiers;
        int dx, dy;
    };
    for (const Step step : {Step{XK_Right, NoModifier, 1, 0}, Step{XK_Down, NoModifier, 0, 1},
                            Step{XK_Left, NoModifier, -1, 0}, Step{XK_Up, Shift, 0, -10}}) {
        pressKey(step.key, step.modifiers);
        const Point expected{centre.x + step.dx, centre.y + step.dy};
        Point now{};
        EXPECT_TRUE(pollUntil([&] {
            now = pointerPosition();
            return now.x == expected.x && now.y == expected.y;
        })) << "pointer at "
            << now.x << "," << now.y << " after key " << step.key;
        centre = expected;
        EXPECT_EQ(eventually([&] { return mismatch(window, pattern, centre); }, std::string()), "")
            << "key " << step.key;
    }

    // The + and - keys zoom by two logical pixels a step: fewer, larger cells.
    pressKey(XK_KP_Add);
    EXPECT_EQ(eventually([&] { return mismatch(window, pattern, centre, 12); }, std::string()), "") << "+";
    pressKey(XK_minus);
    pressKey(XK_minus);
    EXPECT_EQ(eventually([&] { return mismatch(window, pattern, centre, 8); }, std::string()), "") << "-";

    // Escape closes it, Ctrl+L opens it again and closes it; the program runs on.
    pressKey(XK_Escape);
    EXPECT_TRUE(pollUntil([&] { return loupe() == 0; })) << "Escape";
    const XWindow again = open();
    ASSERT_NE(again, 0u);
    ASSERT_TRUE(activate(again));
    pressKey(XK_l, Ctrl);
    EXPECT_TRUE(pollUntil([&] { return loupe() == 0; })) << "Ctrl+L";
    EXPECT_TRUE(program->running());
    EXPECT_TRUE(ui->shown(View::Standard));
}

TEST_P(LoupeAtScale, AtTheScreensCornerTheCellsOutsideAreHatched) {
    const Point corner{screenWidth() - 1, 0};
    movePointer(corner);
    const XWindow window = open();
    ASSERT_NE(window, 0u);
    auto wrong = [&]() -> std::string {
        const LoupePicture picture(window, GetParam());
        if (!picture.read())
            return "the loupe's window cannot be read";
        const unsigned long centre = picture.cell(0, 0);
        const auto screen = static_cast<unsigned long>(screenPixel(testDisplay(), corner.x, corner.y));
        if (centre != screen)
            return "centre " + hexOf(centre) + ", screen " + hexOf(screen);
        if (ui->reading(View::Standard).hex != hexOf(centre))
            return "texts " + ui->reading(View::Standard).hex + ", centre " + hexOf(centre);
        if (!picture.cellIsHatch(1, 0))
            return "the cell right of the screen is no hatch";
        if (!picture.cellIsHatch(0, -1))
            return "the cell above the screen is no hatch";
        if (!picture.cellIsHatch(picture.count() / 2, -picture.count() / 2))
            return "the far corner is no hatch";
        if (picture.cellIsHatch(-1, 1))
            return "a cell on the screen is hatched";
        return {};
    };
    EXPECT_EQ(eventually(wrong, std::string()), "");
}

INSTANTIATE_TEST_SUITE_P(GdkScale, LoupeAtScale, ::testing::Values(1, 2),
                         [](const auto& info) { return "Scale" + std::to_string(info.param); });

} // namespace
} // namespace zorbinka::linux_e2e
