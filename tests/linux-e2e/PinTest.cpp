// "Přichytit" and Ctrl+Q keep the extended view above other windows and release it, as
// the window manager (openbox) shows it: _NET_WM_STATE_ABOVE on the view's window.

#include "linux-e2e/Desktop.h"
#include "linux-e2e/Input.h"
#include "linux-e2e/Poll.h"
#include "linux-e2e/Session.h"

#include <gtest/gtest.h>

namespace zorbinka::linux_e2e {
namespace {

// The pin as the window manager and the button show it.
struct Pin {
    bool keptAbove;
    bool buttonDown;
    bool operator==(const Pin&) const = default;
};

void PrintTo(const Pin& p, std::ostream* out) {
    *out << "{kept above " << p.keptAbove << ", button down " << p.buttonDown << "}";
}

constexpr Pin pinned{true, true};
constexpr Pin unpinned{false, false};

class PinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { program = startProgram(withViewModeFile("Adv\r\n")); }
    static void TearDownTestSuite() { program.reset(); }

    void SetUp() override {
        ASSERT_TRUE(program && program->running()) << "the program did not start";
        ui = std::make_unique<Ui>(program->id());
        ASSERT_TRUE(ui->shown(View::Extended));
        ASSERT_EQ(eventuallyPin(unpinned), unpinned);
        ASSERT_TRUE(ui->activate(View::Extended));
    }

    Pin pin() const {
        return {keptAbove(ui->xWindow(View::Extended)),
                ui->toggleButton(View::Extended, "Přichytit").checked()};
    }
    Pin eventuallyPin(const Pin& expected) const {
        return eventually([this] { return pin(); }, expected);
    }

    static inline std::unique_ptr<Program> program;
    std::unique_ptr<Ui> ui;
};

TEST_F(PinTest, PrichytitButtonPinsAndASecondPressReleases) {
    const Accessible button = ui->toggleButton(View::Extended, "Přichytit");
    ASSERT_TRUE(button);
    clickOn(button);
    EXPECT_EQ(eventuallyPin(pinned), pinned);
    clickOn(button);
    EXPECT_EQ(eventuallyPin(unpinned), unpinned);
}

TEST_F(PinTest, CtrlQTogglesThePin) {
    pressKey(XK_q, Ctrl);
    EXPECT_EQ(eventuallyPin(pinned), pinned);
    ASSERT_TRUE(ui->activate(View::Extended));
    pressKey(XK_q, Ctrl);
    EXPECT_EQ(eventuallyPin(unpinned), unpinned);
}

TEST_F(PinTest, QWithOtherModifiersOrAloneLeavesThePin) {
    // How long a real toggle takes here sets how long the others are watched.
    ASSERT_TRUE(ui->activate(View::Extended));
    Pin shown;
    const auto toggleTime = timed([&] {
        pressKey(XK_q, Ctrl);
        shown = eventuallyPin(pinned);
    });
    ASSERT_EQ(shown, pinned);
    pressKey(XK_q, Ctrl);
    ASSERT_EQ(eventuallyPin(unpinned), unpinned);
    for (unsigned modifiers : {Ctrl | Shift, Ctrl | Alt, unsigned{NoModifier}}) {
        SCOPED_TRACE(modifiers);
        ASSERT_TRUE(ui->activate(View::Extended));
        pressKey(XK_q, modifiers);
        EXPECT_TRUE(holdsFor([&] { return pin() == unpinned; }, watchPeriod(toggleTime)));
    }
}

// "Základní" closes the extended view and its pin with it.
TEST_F(PinTest, AnExtendedViewOpenedAgainStartsUnpinned) {
    pressKey(XK_q, Ctrl);
    ASSERT_EQ(eventuallyPin(pinned), pinned);
    clickOn(ui->button(View::Extended, "Základní"));
    ASSERT_TRUE(pollUntil([&] { return ui->shown(View::Standard); }));
    ASSERT_TRUE(ui->activate(View::Standard));
    pressKey(XK_a, Ctrl);
    ASSERT_TRUE(pollUntil([&] { return ui->shown(View::Extended); }));
    EXPECT_EQ(eventuallyPin(unpinned), unpinned);
}

} // namespace
} // namespace zorbinka::linux_e2e
