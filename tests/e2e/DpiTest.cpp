// Layout and pixel reading at the screen's DPI. The same tests run once at 96 dpi and
// once in a Wine prefix set to 144 dpi (ZORBINKA_E2E_DPI).

#include "e2e/Input.h"
#include "e2e/Poll.h"
#include "e2e/Reading.h"
#include "e2e/Session.h"
#include "e2e/WindowQuery.h"
#include "views/extended/AdvancedLayout.h"
#include "views/standard/UkazatelLayout.h"

#include <gtest/gtest.h>

namespace zorbinka::e2e {
namespace {

// A rectangle in pixels, relative to the form's client area.
struct Box {
    int left, top, width, height;
    bool operator==(const Box&) const = default;
};

void PrintTo(const Box& b, std::ostream* out) {
    *out << b.left << "," << b.top << " " << b.width << "x" << b.height;
}

int pixels(int twips, int dpi) {
    return MulDiv(twips, dpi, 1440);
}

Box twipsBox(int left, int top, int width, int height, int dpi) {
    return {pixels(left, dpi), pixels(top, dpi), pixels(width, dpi), pixels(height, dpi)};
}

Box clientBoxOf(HWND form) {
    const SIZE size = clientSizeOf(form);
    return {0, 0, size.cx, size.cy};
}

Box boxOf(HWND control) {
    RECT rect = screenRectOf(control);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

class Dpi : public ::testing::Test {
protected:
    void SetUp() override {
        HDC screen = GetDC(nullptr);
        const int screenDpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        ASSERT_EQ(screenDpi, dpi) << "the Wine prefix is not set to the DPI this run is for";
    }

    const int dpi = expectedDpi();
};

TEST_F(Dpi, StandardViewIsLaidOutInTwipsAtTheScreenDpiAndReadsThePixelUnderThePointer) {
    const auto program = startProgram();
    ASSERT_TRUE(program);
    const HWND view = program->standardView();
    ASSERT_TRUE(isShown(view));

    EXPECT_EQ(clientBoxOf(view), twipsBox(0, 0, 4815, 3255, dpi));
    EXPECT_EQ(boxOf(controlOf(view, Ukazatel_Picture1)), twipsBox(0, 0, 975, 855, dpi));
    EXPECT_EQ(boxOf(controlOf(view, Ukazatel_Text1)), twipsBox(1440, 1080, 495, 285, dpi));
    EXPECT_EQ(boxOf(controlOf(view, Ukazatel_Text5)), twipsBox(3600, 2520, 1095, 285, dpi));

    // Two patches side by side: a reading taken at scaled coordinates would miss them.
    for (Patch patch : {RedPatch, BluePatch}) {
        SCOPED_TRACE(nameOfPatch(patch));
        movePointer(board().centreOf(patch));
        EXPECT_EQ(eventually([&] { return standardReading(view); }, expectedReading(patch)),
                  expectedReading(patch));
        EXPECT_EQ(eventually([&] { return standardSwatch(view); }, patchColour(patch)), patchColour(patch));
    }
}

TEST_F(Dpi, ExtendedViewIsLaidOutInTwipsAtTheScreenDpi) {
    const auto program = startProgram("Adv\r\n");
    ASSERT_TRUE(program);
    const HWND view = program->extendedView();
    ASSERT_TRUE(isShown(view));

    EXPECT_EQ(clientBoxOf(view), twipsBox(0, 0, 6990, 4395, dpi));
    EXPECT_EQ(boxOf(controlOf(view, Advanced_Picture1)), twipsBox(140, 980, 1215, 1095, dpi));
    // A field inside a frame sits at the frame's place plus its own.
    EXPECT_EQ(boxOf(controlOf(view, Advanced_Text9)), twipsBox(1560 + 840, 3360 + 645, 1095, 285, dpi));
}

} // namespace
} // namespace zorbinka::e2e
