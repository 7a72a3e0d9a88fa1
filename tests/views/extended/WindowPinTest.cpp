/*
 * Tests the pin that keeps the extended view above other windows. Clicking Check1 and pressing
 * Ctrl+Q flip the same state. Each flip records one SetWindowPos call on the form's window in
 * api.windowPosCalls, with insertTopmost or insertNoTopmost, a zero position and size, and the
 * same flag value every time. The checkbox ends up showing the final state, and a greyed checkbox
 * value is tested separately.
 */
#include "views/extended/Advanced.h"

#include "views/extended/AdvancedFixture.h"

namespace zorbinka::testing {
namespace {

enum class Press { Click, CtrlQ };

struct PinCase {
    const char* name;
    friend void PrintTo(const PinCase& c, std::ostream* os) { *os << c.name; }
    std::vector<Press> presses;
    std::vector<std::intptr_t> insertAfter; // one SetWindowPos per press
    int value;
};

class WindowPinTest : public AdvancedFixture, public ::testing::WithParamInterface<PinCase> {};

TEST_P(WindowPinTest, EachPressFlipsThePinAndRestacksWithoutMovingOrSizing) {
    const PinCase& c = GetParam();
    FakeForm& form = advForm();
    // Presses from either source alternate between top and normal in one sequence, as the mixed
    // cases show, so the key and the box share one state.
    for (Press p : c.presses) {
        if (p == Press::Click)
            form.click(Advanced_Check1);
        else
            form.pressKey(tk::keyQ, tk::shiftMaskCtrl);
    }

    ASSERT_EQ(api.windowPosCalls.size(), c.insertAfter.size());
    for (std::size_t i = 0; i < c.insertAfter.size(); ++i) {
        const auto& call = api.windowPosCalls[i];
        EXPECT_EQ(call.window, form.hWnd());
        EXPECT_EQ(call.insertAfter, c.insertAfter[i]) << "press " << i;
        EXPECT_EQ(std::tie(call.x, call.y, call.cx, call.cy), std::make_tuple(0, 0, 0, 0));
        EXPECT_EQ(call.flags, 3u);
    }
    EXPECT_EQ(form.fake(Advanced_Check1).value(), c.value);
}

constexpr auto top = insertTopmost;
constexpr auto normal = insertNoTopmost;

INSTANTIATE_TEST_SUITE_P(
    Presses, WindowPinTest,
    ::testing::Values(PinCase{"Click", {Press::Click}, {top}, 1},
                      PinCase{"ClickTwice", {Press::Click, Press::Click}, {top, normal}, 0},
                      PinCase{"CtrlQ", {Press::CtrlQ}, {top}, 1},
                      PinCase{"CtrlQTwice", {Press::CtrlQ, Press::CtrlQ}, {top, normal}, 0},
                      PinCase{"ClickThenCtrlQ", {Press::Click, Press::CtrlQ}, {top, normal}, 0},
                      PinCase{"CtrlQThenClickThenCtrlQ",
                              {Press::CtrlQ, Press::Click, Press::CtrlQ},
                              {top, normal, top},
                              1}),
    [](const auto& info) { return std::string(info.param.name); });

using WindowPinGreyTest = AdvancedFixture;

TEST_F(WindowPinGreyTest, GreyedValueLeavesTheStackingAloneAndCtrlQPinsFromIt) {
    // Setting the value to 2 and calling Check1_Click directly leaves the stacking untouched.
    // Ctrl+Q from that state pins the window and sets the value to 1.
    advForm().fake(Advanced_Check1).setValue(2);
    adv().Check1_Click();
    EXPECT_TRUE(api.windowPosCalls.empty());

    advForm().pressKey(tk::keyQ, tk::shiftMaskCtrl);
    ASSERT_EQ(api.windowPosCalls.size(), 1u);
    EXPECT_EQ(api.windowPosCalls[0].insertAfter, insertTopmost);
    EXPECT_EQ(advForm().fake(Advanced_Check1).value(), 1);
}

} // namespace
} // namespace zorbinka::testing
