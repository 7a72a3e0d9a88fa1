// "Přichytit" and Ctrl+Q pin the extended view above other windows and release it.
//
// A window of another application stays open over part of the extended view, as on a
// user's desktop, and is made the active window before the pin is looked at: a pinned
// view stays above it, a released one goes beneath it. (It also keeps Wine 8 from
// ignoring HWND_NOTOPMOST for an owned window that lies right above its owner.)

#include "e2e/Input.h"
#include "e2e/OtherWindow.h"
#include "e2e/Poll.h"
#include "e2e/Session.h"
#include "e2e/WindowQuery.h"
#include "views/extended/AdvancedLayout.h"

#include <gtest/gtest.h>

namespace zorbinka::e2e {
namespace {

// Whether `window` lies above `other` in the stacking order of the desktop.
bool isAbove(HWND window, HWND other) {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == window)
            return true;
        if (w == other)
            return false;
    }
    return false;
}

// The pin as the system, the button and the stacking order show it.
struct Pin {
    bool topmost;
    bool buttonDown;
    bool aboveActiveOtherWindow;
    bool operator==(const Pin&) const = default;
};

void PrintTo(const Pin& p, std::ostream* out) {
    *out << "{topmost " << p.topmost << ", button down " << p.buttonDown << ", above the active other window "
         << p.aboveActiveOtherWindow << "}";
}

constexpr Pin pinned{true, true, true};
constexpr Pin unpinned{false, false, false};

class PinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { program = startProgram("Adv\r\n"); }
    static void TearDownTestSuite() { program.reset(); }

    void SetUp() override {
        ASSERT_TRUE(program && program->running()) << "the program did not start";
        view = program->extendedView();
        ASSERT_TRUE(isShown(view));
        // Over the right half of the view, leaving its buttons free to click.
        RECT area = screenRectOf(view);
        area.left = (area.left + area.right) / 2;
        other = std::make_unique<OtherWindow>(area);
        ASSERT_EQ(eventuallyPin(unpinned), unpinned);
        ASSERT_TRUE(activate(view));
    }

    // Switches to the other window first and brings it to the top, as a user switching
    // applications would. Input still queued would follow the switch, so it must have
    // been handled before.
    Pin pin() const {
        activate(other->handle());
        SetWindowPos(other->handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return {isTopmost(view), isChecked(controlOf(view, Advanced_Check1)), isAbove(view, other->handle())};
    }
    // The button goes down or up when the program handles the press; the pin follows.
    Pin eventuallyPin(const Pin& expected) const {
        pollUntil([&] { return isChecked(controlOf(view, Advanced_Check1)) == expected.buttonDown; });
        return eventually([this] { return pin(); }, expected);
    }

    static inline std::unique_ptr<Program> program;
    HWND view = nullptr;
    std::unique_ptr<OtherWindow> other;
};

TEST_F(PinTest, PrichytitButtonPinsAndASecondPressReleases) {
    clickCentreOf(controlOf(view, Advanced_Check1));
    EXPECT_EQ(eventuallyPin(pinned), pinned);
    clickCentreOf(controlOf(view, Advanced_Check1));
    EXPECT_EQ(eventuallyPin(unpinned), unpinned);
}

TEST_F(PinTest, CtrlQTogglesThePin) {
    pressKey('Q', Ctrl);
    EXPECT_EQ(eventuallyPin(pinned), pinned);
    ASSERT_TRUE(activate(view));
    pressKey('Q', Ctrl);
    EXPECT_EQ(eventuallyPin(unpinned), unpinned);
}

TEST_F(PinTest, QWithOtherModifiersOrAloneLeavesThePin) {
    for (unsigned modifiers : {Ctrl | Shift, Ctrl | Alt, unsigned{NoModifier}}) {
        SCOPED_TRACE(modifiers);
        ASSERT_TRUE(activate(view));
        pressKey('Q', modifiers);
        ASSERT_TRUE(waitForKeysHandled(view));
        EXPECT_EQ(eventuallyPin(unpinned), unpinned);
    }
}

// "Základní" unloads the extended view and its pin with it.
TEST_F(PinTest, AnExtendedViewOpenedAgainStartsUnpinned) {
    pressKey('Q', Ctrl);
    ASSERT_EQ(eventuallyPin(pinned), pinned);
    clickCentreOf(controlOf(view, Advanced_Command3));
    ASSERT_TRUE(pollUntil([&] { return program->extendedView() == nullptr; }));
    ASSERT_TRUE(activate(program->standardView()));
    pressKey('A', Ctrl);
    ASSERT_TRUE(pollUntil([&] { return isShown(program->extendedView()); }));
    view = program->extendedView();
    EXPECT_EQ(eventuallyPin(unpinned), unpinned);
}

} // namespace
} // namespace zorbinka::e2e
