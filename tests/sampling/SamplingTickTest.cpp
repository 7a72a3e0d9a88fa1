/*
 * Tests that one sampling tick reads the pixel under the pointer through the WinApi interface and
 * shows it on the form. Each tick goes through ObservedApi to the FakeWinApi double, and the fake
 * toolkit logs every control write into toolkit.writes. Tests compare those logs with the expected
 * colour swatch and the nine texts in their exact order. They also check the sequence of API
 * calls, when the device context is released, and that no context is left open. The failure cases
 * check that a tick that cannot read a pixel leaves the previous reading on screen.
 */
#include "sampling/SamplingTick.h"

#include "support/FakeToolkit.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace zorbinka {
namespace {

using testing::FakeForm;
using testing::FakeToolkit;
using testing::FakeWinApi;
using testing::WriteRecord;

// Ids start at 1 and the nine text boxes follow in sequence, so text1..text9 get ids 2..10.
enum : int { picture1 = 1, text1, text2, text3, text4, text5, text6, text7, text8, text9 };

constexpr std::array<tk::ControlSpec, 10> controls{{
    {.id = picture1, .name = "Picture1", .kind = tk::ControlKind::PictureBox},
    {.id = text1, .name = "Text1", .kind = tk::ControlKind::TextBox},
    {.id = text2, .name = "Text2", .kind = tk::ControlKind::TextBox},
    {.id = text3, .name = "Text3", .kind = tk::ControlKind::TextBox},
    {.id = text4, .name = "Text4", .kind = tk::ControlKind::TextBox},
    {.id = text5, .name = "Text5", .kind = tk::ControlKind::TextBox},
    {.id = text6, .name = "Text6", .kind = tk::ControlKind::TextBox},
    {.id = text7, .name = "Text7", .kind = tk::ControlKind::TextBox},
    {.id = text8, .name = "Text8", .kind = tk::ControlKind::TextBox},
    {.id = text9, .name = "Text9", .kind = tk::ControlKind::TextBox},
}};

struct NoEvents final : tk::FormEvents {};

// Passes every call on to the double and notes how many control writes had happened
// when the context was deleted.
class ObservedApi final : public WinApi {
public:
    // Holds references only, so the double and the toolkit must outlive this object; the fixture
    // declares them first for that reason.
    ObservedApi(FakeWinApi& api, const FakeToolkit& toolkit) : api_(api), toolkit_(toolkit) {}
    bool GetCursorPos(CursorPos& position) override { return api_.GetCursorPos(position); }
    DeviceContext CreateDCA(const char* driver, const char* device, const char* output) override {
        return api_.CreateDCA(driver, device, output);
    }
    ColorValue GetPixel(DeviceContext dc, std::int32_t x, std::int32_t y) override {
        return api_.GetPixel(dc, x, y);
    }
    bool DeleteDC(DeviceContext dc) override {
        // Snapshot taken before forwarding. Its value is the number of writes made before the
        // context was released.
        writesAtDelete.push_back(toolkit_.writes.size());
        return api_.DeleteDC(dc);
    }
    bool SetWindowPos(tk::NativeHandle window, std::intptr_t insertAfter, int x, int y, int cx, int cy,
                      unsigned flags) override {
        return api_.SetWindowPos(window, insertAfter, x, y, cx, cy, flags);
    }
    void ShellExecuteA(tk::NativeHandle window, const char* operation, const char* file) override {
        api_.ShellExecuteA(window, operation, file);
    }

    std::vector<std::size_t> writesAtDelete;

private:
    FakeWinApi& api_;
    const FakeToolkit& toolkit_;
};

class SamplingTickTest : public ::testing::Test {
protected:
    // Passes the observing wrapper rather than the double itself, so that the DeleteDC timing is
    // recorded on every tick.
    void tick() { SamplingTick(observed, fields, cursorPos, components); }
    std::string text(int id) { return form->fake(id).text(); }

    FakeToolkit toolkit;
    NoEvents events;
    // Member order matters: form_ needs toolkit and events, form needs form_, and fields needs
    // form. Reordering these declarations would initialise members from objects that are not built
    // yet.
    std::unique_ptr<tk::Form> form_ = toolkit.createForm({.name = "Ukazatel", .controls = controls}, events);
    // The downcast relies on the fake toolkit's createForm always building a FakeForm.
    FakeForm* form = static_cast<FakeForm*>(form_.get());
    // The swatch comes first, followed by Text1..Text9 in id order.
    SamplingFields fields{form->control(picture1), form->control(text1), form->control(text2),
                          form->control(text3),    form->control(text4), form->control(text5),
                          form->control(text6),    form->control(text7), form->control(text8),
                          form->control(text9)};
    FakeWinApi api;
    ObservedApi observed{api, toolkit};
    CursorPos cursorPos;
    ComponentTexts components;
};

struct ColorCase {
    const char* name;
    ColorValue color;
    const char *red, *green, *blue, *hue, *saturation, *lightness, *decimal, *hex;
};

// Each ColorCase holds the expected strings for one screen colour. The expected texts show red is
// taken from the low byte, so 0x000000FF reads as R 255 and hex FF0000.
class SamplingTickColorTest : public SamplingTickTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(SamplingTickColorTest, WritesSwatchAndFieldsInOrder) {
    const ColorCase& c = GetParam();
    api.cursor = {12, 34};
    api.screenColor = c.color;

    tick();

    const auto write = [](const char* control, const char* property, std::string value) {
        return WriteRecord{"Ukazatel", control, property, std::move(value)};
    };
    // Order is part of the contract. The swatch comes first, then hue, saturation and lightness in
    // Text8, Text7 and Text6, then red, green, blue, the decimal value, the hex with a leading '#'
    // in Text9, and the bare hex in Text5.
    const std::vector<WriteRecord> expected{
        write("Picture1", "backColor", std::to_string(c.color)),
        write("Text8", "text", c.hue),
        write("Text7", "text", c.saturation),
        write("Text6", "text", c.lightness),
        write("Text1", "text", c.red),
        write("Text2", "text", c.green),
        write("Text3", "text", c.blue),
        write("Text4", "text", c.decimal),
        write("Text9", "text", std::string("#") + c.hex),
        write("Text5", "text", c.hex),
    };
    EXPECT_EQ(toolkit.writes, expected);
    // The component texts carry a leading space that the form fields do not; only red and blue are
    // checked.
    EXPECT_EQ(components.RedText, std::string(" ") + c.red);
    EXPECT_EQ(components.BlueText, std::string(" ") + c.blue);

    // Exactly one context is created for the display and deleted after the single GetPixel, at the
    // cursor set above.
    const std::vector<std::string> calls{"GetCursorPos", "CreateDCA DISPLAY", "GetPixel 12,34", "DeleteDC"};
    EXPECT_EQ(api.calls, calls);
    // Deleted once the swatch holds the colour, before any text is written.
    EXPECT_EQ(observed.writesAtDelete, std::vector<std::size_t>{1});
    EXPECT_EQ(api.openContexts, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Colors, SamplingTickColorTest,
    ::testing::Values(
        ColorCase{"Red", 0x000000FF, "255", "0", "0", "0", "239", "119", "255", "FF0000"},
        ColorCase{"Black", 0x00000000, "0", "0", "0", "0", "0", "0", "0", "000000"},
        ColorCase{"White", 0x00FFFFFF, "255", "255", "255", "0", "0", "239", "16777215", "FFFFFF"},
        ColorCase{"Blue", 0x00FF0000, "0", "0", "255", "159", "239", "119", "16711680", "0000FF"},
        ColorCase{"Magenta", 0x00FF00FF, "255", "0", "255", "201", "239", "119", "16711935", "FF00FF"},
        ColorCase{"Orange", makeColor(200, 100, 39), "200", "100", "39", "15", "160", "112", "2581704",
                  "C86427"},
        ColorCase{"OneDigitHex", makeColor(1, 0, 0), "1", "0", "0", "0", "239", "0", "1", "010000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SamplingTickTest, ReadsThePixelUnderThePointerOnAnyMonitor) {
    // Each position gets its own colour. The low bytes of x and y become red and green, and blue
    // flags negative coordinates, so (-1,-1) gives red 255, green 255, blue 3.
    api.screen = [](std::int32_t x, std::int32_t y) {
        return makeColor(x & 0xFF, y & 0xFF, (x < 0 ? 1 : 0) | (y < 0 ? 2 : 0));
    };
    // Monitors left of and above the primary one have negative coordinates.
    for (const CursorPos at : {CursorPos{0, 0}, CursorPos{-1920, 300}, CursorPos{-1, -1},
                               CursorPos{5119, -1440}, CursorPos{2559, 1439}}) {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        // Cleared each round so the fixed indices below refer to this tick's four calls only.
        api.calls.clear();
        api.cursor = at;

        tick();

        EXPECT_EQ(cursorPos.x, at.x);
        EXPECT_EQ(cursorPos.y, at.y);
        ASSERT_EQ(api.calls.size(), 4u);
        EXPECT_EQ(api.calls[2], "GetPixel " + std::to_string(at.x) + "," + std::to_string(at.y));
        // The swatch must hold exactly the colour at the signed coordinates, which proves they
        // were not clamped or wrapped on the way to GetPixel.
        EXPECT_EQ(form->fake(picture1).backColor(), api.screen(at.x, at.y));
    }
}

TEST_F(SamplingTickTest, EveryTickWritesEverythingWithOneContext) {
    api.screenColor = 0x00336699;
    for (int i = 0; i < 3; ++i)
        tick();

    // Ten writes per tick (one swatch and nine texts) times three ticks gives 30. Nothing is
    // skipped when the colour has not changed.
    EXPECT_EQ(toolkit.writes.size(), 30u);
    EXPECT_EQ(api.createCalls, 3);
    EXPECT_EQ(api.deleteCalls, 3);
    EXPECT_EQ(api.openContexts, 0);
    // 0x00336699 has red 0x99 in the low byte, green 0x66 and blue 0x33, hence 996633.
    EXPECT_EQ(text(text9), "#996633");
    EXPECT_EQ(text(text5), "996633");
}

struct FailureCase {
    const char* name;
    bool failCreateDC;
    bool failGetPixel;
    ColorValue screenColor;
    std::vector<std::string> calls;
};

class SamplingTickFailureTest : public SamplingTickTest, public ::testing::WithParamInterface<FailureCase> {};

// The first tick shows pure red. The second tick fails in one of the listed ways and must write
// nothing. The third tick reads normally again.
TEST_P(SamplingTickFailureTest, KeepsTheLastReadingAndLeaksNoContext) {
    const FailureCase& c = GetParam();
    api.screenColor = 0x000000FF;
    tick();
    const std::vector<std::string> before{text(text1), text(text2), text(text3), text(text4), text(text5),
                                          text(text6), text(text7), text(text8), text(text9)};
    toolkit.writes.clear();
    api.calls.clear();

    api.failCreateDC = c.failCreateDC;
    api.failGetPixel = c.failGetPixel;
    api.screenColor = c.screenColor;
    api.cursor = {-7, 9};
    tick();

    EXPECT_TRUE(toolkit.writes.empty());
    // Still the red from the first tick.
    EXPECT_EQ(form->fake(picture1).backColor(), 0x000000FFu);
    const std::vector<std::string> after{text(text1), text(text2), text(text3), text(text4), text(text5),
                                         text(text6), text(text7), text(text8), text(text9)};
    EXPECT_EQ(after, before);
    EXPECT_EQ(api.calls, c.calls);
    EXPECT_EQ(api.openContexts, 0);
    // The pointer position is stored even when the pixel read fails.
    EXPECT_EQ(cursorPos.x, -7);

    // The next tick that can read a pixel shows it.
    api.failCreateDC = api.failGetPixel = false;
    api.screenColor = 0x00FF0000;
    tick();
    EXPECT_EQ(text(text5), "0000FF");
    EXPECT_EQ(api.openContexts, 0);
}

// When CreateDCA returns no context, neither GetPixel nor DeleteDC follows.
const std::vector<std::string> callsWithoutContext{"GetCursorPos", "CreateDCA DISPLAY"};
const std::vector<std::string> callsWithContext{"GetCursorPos", "CreateDCA DISPLAY", "GetPixel -7,9",
                                                "DeleteDC"};

INSTANTIATE_TEST_SUITE_P(
    Failures, SamplingTickFailureTest,
    ::testing::Values(FailureCase{"NoContext", true, false, 0x00FF0000, callsWithoutContext},
                      FailureCase{"InvalidColor", false, true, 0x00FF0000, callsWithContext},
                      FailureCase{"TopByteSet", false, false, 0x0100FF00, callsWithContext},
                      FailureCase{"TopByteOnly", false, false, 0x80000000, callsWithContext}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbinka
