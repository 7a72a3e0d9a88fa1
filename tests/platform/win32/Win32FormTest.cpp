// The Win32 toolkit's forms, made for real under Wine and driven with window messages:
// clicks on labels and pictures, a form whose window cannot be made, and what follows
// the window's DPI (tooltip width, the pictures' size).

#include "platform/win32/Win32Form.h"

#include "app/Program.h"
#include "platform/LayoutRules.h"
#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Control.h"
#include "platform/win32/Win32Toolkit.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <vector>

namespace zorbinka::win32 {
namespace {

// Ids start at 1; they are the id fields in rows below and the ids Recorder::onClick receives.
enum : int { PictureId = 1, LabelId, ButtonId, TimerId };

// Positions and sizes are in twips, as the picture's check against tk::twipsToPixels(240, dpi) in
// the DPI test shows.
constexpr tk::ControlSpec rows[] = {
    {.id = PictureId,
     .name = "Image3",
     .kind = tk::ControlKind::Image,
     .left = 120,
     .top = 120,
     .width = 240,
     .height = 240,
     .tooltip = "Zkopírovat tuto hodnotu do schránky",
     .picture = tk::Picture::CopyTick,
     .handPointer = true},
    {.id = LabelId,
     .name = "Label5",
     .kind = tk::ControlKind::Label,
     .left = 600,
     .top = 120,
     .width = 2415,
     .height = 255,
     .caption = "https://zorbinka.example/"},
    {.id = ButtonId,
     .name = "Command1",
     .kind = tk::ControlKind::Button,
     .left = 600,
     .top = 600,
     .width = 975,
     .height = 375,
     .caption = "&OK",
     .tabIndex = 0},
    {.id = TimerId, .name = "Timer1", .kind = tk::ControlKind::Timer, .enabled = false, .interval = 1},
};
constexpr tk::FormSpec layout{
    .name = "Test", .caption = "Test", .clientWidth = 4000, .clientHeight = 2000, .controls = rows};

// Collects the id of every onClick in order, so a test can clear it, send messages and compare it
// with the ids it expects.
struct Recorder final : tk::FormEvents {
    void onClick(int id) override { clicks.push_back(id); }
    std::vector<int> clicks;
};

class Win32FormTest : public ::testing::Test {
protected:
    // Destroying the form is what posts the quit, so the drain has to come after the reset.
    void TearDown() override {
        form.reset();
        // The last form's end posts a quit; it must not reach the next test.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // The static_cast assumes every control this toolkit makes is a Win32Control.
    Win32Control& control(int id) { return static_cast<Win32Control&>(form->control(id)); }
    HWND window(int id) { return control(id).hwnd(); }

    Win32Toolkit toolkit{GetModuleHandleW(nullptr)};
    Recorder events;
    // Members are built in declaration order, so toolkit and events exist before createForm runs,
    // and the form is destroyed before either of them.
    std::unique_ptr<tk::Form> form = toolkit.createForm(layout, events);
};

LPARAM at(int x, int y) {
    // Going through short keeps a negative coordinate as its 16-bit two's complement, so (-3, -3)
    // reaches the window as a point above and left of its client area.
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y)));
}

TEST_F(Win32FormTest, LabelsAndPicturesAreClickedOnReleaseInsideAfterAPressInside) {
    ASSERT_TRUE(form->loaded());
    enum Release { Middle, LastPixel, JustRight, UpAndLeft };
    struct Case {
        const char* what;
        UINT press; // 0: no press
        Release release;
        bool clicked;
    };
    const Case cases[] = {
        {"press and release inside", WM_LBUTTONDOWN, Middle, true},
        {"a double click's second press", WM_LBUTTONDBLCLK, LastPixel, false},
        {"released on the last pixel", WM_LBUTTONDOWN, LastPixel, true},
        {"slid off to the right", WM_LBUTTONDOWN, JustRight, false},
        {"slid off up and left", WM_LBUTTONDOWN, UpAndLeft, false},
        {"released without a press", 0, Middle, false},
    };
    for (int id : {PictureId, LabelId})
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            RECT client{};
            GetClientRect(window(id), &client);
            const int w = client.right, h = client.bottom;
            // Indexed by Release: the client area's centre, its last pixel (w - 1, h - 1), the
            // first column past its right edge, and a point outside its top left.
            const LPARAM release[] = {at(w / 2, h / 2), at(w - 1, h - 1), at(w, h / 2), at(-3, -3)};
            events.clicks.clear();
            // The press lands at (1, 1); with no press, the release alone must not count as a
            // click.
            if (c.press) {
                SendMessageW(window(id), c.press, MK_LBUTTON, at(1, 1));
                // Nothing happens on the press itself.
                EXPECT_TRUE(events.clicks.empty());
                EXPECT_EQ(GetCapture(), window(id));
            }
            SendMessageW(window(id), WM_LBUTTONUP, 0, release[c.release]);
            EXPECT_EQ(events.clicks, c.clicked ? std::vector<int>{id} : std::vector<int>{});
            EXPECT_NE(GetCapture(), window(id));
        }
}

TEST_F(Win32FormTest, APressLosesItsClickWhenAnotherWindowTakesThePointer) {
    // Taking capture away from the picture, even briefly, sends it WM_CAPTURECHANGED; the later
    // release inside it then yields no click.
    SendMessageW(window(PictureId), WM_LBUTTONDOWN, MK_LBUTTON, at(4, 4));
    SetCapture(window(ButtonId));
    ReleaseCapture();
    SendMessageW(window(PictureId), WM_LBUTTONUP, 0, at(4, 4));
    EXPECT_TRUE(events.clicks.empty());

    // Buttons keep the system's own click.
    SendMessageW(window(ButtonId), BM_CLICK, 0, 0);
    EXPECT_EQ(events.clicks, std::vector<int>{ButtonId});
}

// Walks the thread's top-level windows for a tooltip control owned by form, stopping at the first
// match; returns null if there is none.
HWND tooltipOf(HWND form) {
    struct Search {
        HWND form, found;
    } search{form, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t name[64]{};
            GetClassNameW(window, name, 64);
            if (lstrcmpiW(name, TOOLTIPS_CLASSW) == 0 && GetWindow(window, GW_OWNER) == s->form) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The picture as it paints itself into a bitmap of its own size, one COLORREF a pixel.
std::vector<COLORREF> paintedPicture(HWND picture, int& side) {
    RECT client{};
    GetClientRect(picture, &client);
    side = client.right;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = side;
    info.bmiHeader.biHeight = -side; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // WM_PRINTCLIENT makes the picture draw its client area into dc, and GdiFlush makes sure the
    // drawing has reached bits before they are read.
    SendMessageW(picture, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    GdiFlush();
    std::vector<COLORREF> pixels;
    for (int i = 0; i < side * side; ++i) {
        // A 32-bit DIB pixel reads as 0x00RRGGBB, the reverse of a COLORREF's byte order, so the
        // channels are split out and rebuilt with RGB to compare with RGB() and GetSysColor.
        const DWORD bgr = static_cast<const DWORD*>(bits)[i];
        pixels.push_back(RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF));
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

TEST_F(Win32FormTest, TooltipWidthAndPicturesFollowTheWindowsDpi) {
    ASSERT_TRUE(form->loaded());
    HWND form = reinterpret_cast<HWND>(this->form->hWnd());
    HWND tooltip = tooltipOf(form);
    ASSERT_NE(tooltip, nullptr);
    for (UINT dpi : {96u, 120u, 144u, 192u}) {
        SCOPED_TRACE(dpi);
        RECT suggested{};
        GetWindowRect(form, &suggested);
        // The suggested rectangle is the window's current one, so only the DPI changes.
        SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        // 400 pixels at 96 dpi, scaled by the DPI: 500 at 120, 600 at 144, 800 at 192.
        EXPECT_EQ(SendMessageW(tooltip, TTM_GETMAXTIPWIDTH, 0, 0), MulDiv(400, static_cast<int>(dpi), 96));

        // The copy tick's one 32 x 32 image, stretched to the picture (points are given
        // in the image's pixels, each inside a patch of one colour): the black tick, the
        // white box, the corner left to the form's background.
        int side = 0;
        const auto pixels = paintedPicture(window(PictureId), side);
        ASSERT_EQ(side, tk::twipsToPixels(240, static_cast<int>(dpi)));
        // Scales a point of the 32 x 32 image to the painted picture: at 144 dpi, with side 24,
        // (12, 20) reads row 15, column 9.
        auto pixel = [&](int x32, int y32) { return pixels[(y32 * side / 32) * side + x32 * side / 32]; };
        EXPECT_EQ(pixel(12, 20), RGB(0, 0, 0));
        EXPECT_EQ(pixel(12, 9), RGB(255, 255, 255));
        EXPECT_EQ(pixel(0, 0), GetSysColor(COLOR_BTNFACE));
    }
}

// Vetoes every window the thread makes while it lives, as a system out of window
// resources would.
class NoWindows {
public:
    NoWindows()
        : hook_(SetWindowsHookExW(
              WH_CBT, [](int code, WPARAM, LPARAM) -> LRESULT { return code == HCBT_CREATEWND ? 1 : 0; },
              nullptr, GetCurrentThreadId())) {}
    ~NoWindows() { UnhookWindowsHookEx(hook_); }
    NoWindows(const NoWindows&) = delete;
    NoWindows& operator=(const NoWindows&) = delete;

private:
    HHOOK hook_;
};

TEST_F(Win32FormTest, AFormWithoutItsWindowKeepsItsControlsAndTheProgramEndsQuietly) {
    NoWindows noWindows;
    Recorder events;
    auto windowless = toolkit.createForm(layout, events);
    EXPECT_FALSE(windowless->loaded());
    EXPECT_EQ(windowless->hWnd(), 0u);
    // Each control still exists and takes every setter without throwing, but none of the settings
    // sticks: text stays empty and the control stays hidden.
    for (const auto& row : rows) {
        tk::Control* c = nullptr;
        ASSERT_NO_THROW(c = &windowless->control(row.id)) << row.name;
        c->setText("0");
        c->setEnabled(true);
        c->setVisible(true);
        EXPECT_EQ(c->text(), "");
        EXPECT_FALSE(c->visible());
    }
    windowless->show(nullptr);
    windowless->unload();
    EXPECT_FALSE(windowless->visible());

    Win32Api api;
    // The hook is still in place, so any window runProgram tries to make fails too; the test
    // expects it to return 1.
    EXPECT_EQ(runProgram(toolkit, api), 1);
}

} // namespace
} // namespace zorbinka::win32
