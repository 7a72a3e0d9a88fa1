// The loupe as a user meets it: opened with Ctrl+L over a pattern in which every pixel
// has a colour of its own, its window's pixels read back from the screen cell by cell.
// Named Dpi* so that it also runs in the 144 dpi prefix, where a cell must still be one
// screen pixel.

#include "e2e/Input.h"
#include "e2e/PixelPattern.h"
#include "e2e/Poll.h"
#include "e2e/Reading.h"
#include "e2e/Session.h"
#include "e2e/WindowQuery.h"
#include "views/loupe/LupaLayout.h"
#include "views/standard/UkazatelLayout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <vector>

namespace zorbinka::e2e {
namespace {

HWND loupeOf(DWORD processId) {
    for (HWND form : formsOf(processId))
        if (textOf(form) == "Lupa" && controlOf(form, Lupa_Picture1))
            return form;
    return nullptr;
}

std::string hexOf(COLORREF colour) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return text;
}

// The magnifier's pixels as the screen shows them, and its grid worked out from the
// window's size and the DPI: 10 device-independent pixels a cell, an odd count.
class LoupePicture {
public:
    // `zoom`: the cell's side in device-independent pixels.
    LoupePicture(HWND loupe, int dpi, int zoom = 10) {
        const RECT area = screenRectOf(controlOf(loupe, Lupa_Picture1));
        width_ = area.right - area.left;
        height_ = area.bottom - area.top;
        cell_ = MulDiv(zoom, dpi, 96);
        count_ = std::min(width_, height_) / cell_;
        if (count_ % 2 == 0)
            --count_;
        left_ = (width_ - count_ * cell_) / 2;
        top_ = (height_ - count_ * cell_) / 2;
        pixels_.resize(static_cast<size_t>(width_) * height_);
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width_;
        info.bmiHeader.biHeight = -height_;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width_, height_, screen, area.left, area.top, SRCCOPY);
        GdiFlush();
        const auto* words = static_cast<const DWORD*>(bits);
        for (size_t i = 0; i < pixels_.size(); ++i)
            pixels_[i] = RGB((words[i] >> 16) & 0xFF, (words[i] >> 8) & 0xFF, words[i] & 0xFF);
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    }

    int count() const { return count_; }
    int cellPixels() const { return cell_; }
    // A cell by its offset from the centre, read at its middle (clear of the centre frame).
    COLORREF cell(int dx, int dy) const { return at(dx, dy, cell_ / 2, cell_ / 2); }
    COLORREF at(int dx, int dy, int x, int y) const {
        const int px = left_ + (count_ / 2 + dx) * cell_ + x, py = top_ + (count_ / 2 + dy) * cell_ + y;
        return pixels_[static_cast<size_t>(py) * width_ + px];
    }
    // Every pixel of the cell that the centre frame leaves alone is `colour`.
    bool cellIsWhole(int dx, int dy, COLORREF colour) const {
        const int frame = std::max(1, cell_ / 5);
        for (int y = frame; y < cell_ - frame; ++y)
            for (int x = frame; x < cell_ - frame; ++x)
                if (at(dx, dy, x, y) != colour)
                    return false;
        return true;
    }
    // A hatch: only the two tones of its stripes, both of them.
    bool cellIsHatch(int dx, int dy) const {
        bool dark = false, light = false;
        const int frame = std::max(1, cell_ / 5);
        for (int y = frame; y < cell_ - frame; ++y)
            for (int x = frame; x < cell_ - frame; ++x) {
                const COLORREF c = at(dx, dy, x, y);
                dark = dark || c == RGB(0, 0, 0);
                light = light || c == RGB(0xD0, 0xD0, 0xD0);
                if (c != RGB(0, 0, 0) && c != RGB(0xD0, 0xD0, 0xD0))
                    return false;
            }
        return dark && light;
    }

private:
    int width_ = 0, height_ = 0, cell_ = 1, count_ = 1, left_ = 0, top_ = 0;
    std::vector<COLORREF> pixels_;
};

class DpiLoupe : public ::testing::Test {
protected:
    void SetUp() override {
        program = startProgram();
        ASSERT_TRUE(program);
        view = program->standardView();
        ASSERT_TRUE(isShown(view));
    }

    HWND open() {
        EXPECT_TRUE(activate(view));
        pressKey('L', Ctrl);
        HWND loupe = nullptr;
        EXPECT_TRUE(pollUntil([&] { return (loupe = loupeOf(program->id())) && isShown(loupe); }))
            << "Ctrl+L opened no loupe";
        return loupe;
    }

    // "" when every cell shows the pattern's pixel around `centre` and the centre is
    // what the texts show; else the first difference.
    std::string mismatch(HWND loupe, const PixelPattern& pattern, POINT centre, int zoom = 10) {
        const LoupePicture picture(loupe, dpi, zoom);
        if (picture.count() < 7)
            return "only " + std::to_string(picture.count()) + " cells a side";
        const int half = picture.count() / 2;
        for (int dy = -half; dy <= half; ++dy)
            for (int dx = -half; dx <= half; ++dx) {
                const COLORREF expected = pattern.colourAt({centre.x + dx, centre.y + dy});
                if (picture.cell(dx, dy) != expected) {
                    std::ostringstream out;
                    out << "cell " << dx << "," << dy << " shows " << hexOf(picture.cell(dx, dy)) << ", not "
                        << hexOf(expected);
                    return out.str();
                }
            }
        if (!picture.cellIsWhole(0, 0, picture.cell(0, 0)))
            return "the centre cell is not one colour";
        if (standardReading(view).hex != hexOf(picture.cell(0, 0)))
            return "the texts show " + standardReading(view).hex + ", the centre " +
                   hexOf(picture.cell(0, 0));
        return {};
    }

    const int dpi = expectedDpi();
    std::unique_ptr<Program> program;
    HWND view = nullptr;
};

TEST_F(DpiLoupe, ShowsEachScreenPixelLiveAndFollowsTheLockAndTheArrows) {
    PixelPattern pattern({700, 600});
    ASSERT_TRUE(pattern.onScreen());
    POINT centre{pattern.origin().x + 100, pattern.origin().y + 80};
    movePointer(centre);
    HWND loupe = open();
    ASSERT_TRUE(loupe);
    EXPECT_TRUE(isTopmost(loupe));
    EXPECT_EQ(ownerOf(loupe), view);
    EXPECT_EQ(LoupePicture(loupe, dpi).cellPixels(), MulDiv(10, dpi, 96));
    EXPECT_EQ(eventually([&] { return mismatch(loupe, pattern, centre); }, std::string()), "");

    // A pointer move, then a repaint under the pointer.
    centre = {centre.x + 3, centre.y + 2};
    movePointer(centre);
    EXPECT_EQ(eventually([&] { return mismatch(loupe, pattern, centre); }, std::string()), "") << "move";
    pattern.repaint();
    EXPECT_EQ(eventually([&] { return mismatch(loupe, pattern, centre); }, std::string()), "") << "repaint";

    // F5 keeps the neighbourhood seen at the lock; F6 follows again.
    ASSERT_TRUE(activate(view));
    pressKey(VK_F5);
    ASSERT_TRUE(waitForKeysHandled(view));
    const POINT locked = centre;
    centre = {centre.x + 20, centre.y + 20};
    movePointer(centre);
    EXPECT_TRUE(holdsFor([&] { return mismatch(loupe, pattern, locked).empty(); }, 300ms)) << "F5";
    pressKey(VK_F6);
    EXPECT_EQ(eventually([&] { return mismatch(loupe, pattern, centre); }, std::string()), "") << "F6";

    // The arrows move the pointer by one screen pixel, ten with Shift.
    ASSERT_TRUE(activate(loupe));
    struct Step {
        WORD key;
        unsigned modifiers;
        int dx, dy;
    };
    for (const Step step : {Step{VK_RIGHT, NoModifier, 1, 0}, Step{VK_DOWN, NoModifier, 0, 1},
                            Step{VK_LEFT, NoModifier, -1, 0}, Step{VK_UP, Shift, 0, -10}}) {
        pressKey(step.key, step.modifiers);
        const POINT expected{centre.x + step.dx, centre.y + step.dy};
        POINT now{};
        EXPECT_TRUE(pollUntil([&] {
            return GetCursorPos(&now) && now.x == expected.x && now.y == expected.y;
        })) << "pointer at "
            << now.x << "," << now.y << " after key " << step.key;
        centre = expected;
        EXPECT_EQ(eventually([&] { return mismatch(loupe, pattern, centre); }, std::string()), "")
            << "key " << step.key;
    }

    // The + and - keys zoom by two device-independent pixels a step: fewer, larger cells.
    pressKey(VK_ADD);
    EXPECT_EQ(eventually([&] { return mismatch(loupe, pattern, centre, 12); }, std::string()), "") << "+";
    pressKey(VK_OEM_MINUS);
    pressKey(VK_OEM_MINUS);
    EXPECT_EQ(eventually([&] { return mismatch(loupe, pattern, centre, 8); }, std::string()), "") << "-";

    // Escape closes it, Ctrl+L opens it again and closes it; the program runs on.
    pressKey(VK_ESCAPE);
    EXPECT_TRUE(pollUntil([&] { return loupeOf(program->id()) == nullptr; })) << "Escape";
    loupe = open();
    ASSERT_TRUE(loupe);
    ASSERT_TRUE(activate(loupe));
    pressKey('L', Ctrl);
    EXPECT_TRUE(pollUntil([&] { return loupeOf(program->id()) == nullptr; })) << "Ctrl+L";
    EXPECT_TRUE(program->running());
    EXPECT_TRUE(isShown(view));
}

TEST_F(DpiLoupe, AtTheScreensCornerTheCellsOutsideAreHatched) {
    const POINT corner{GetSystemMetrics(SM_CXSCREEN) - 1, 0};
    movePointer(corner);
    HWND loupe = open();
    ASSERT_TRUE(loupe);
    auto wrong = [&]() -> std::string {
        const LoupePicture picture(loupe, dpi);
        const COLORREF centre = picture.cell(0, 0);
        if (centre != screenPixel(corner))
            return "centre " + hexOf(centre) + ", screen " + hexOf(screenPixel(corner));
        if (standardReading(view).hex != hexOf(centre))
            return "texts " + standardReading(view).hex + ", centre " + hexOf(centre);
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

} // namespace
} // namespace zorbinka::e2e
