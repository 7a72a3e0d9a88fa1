// F1 opens the About window from either view; Enter closes it and Escape does not.

#include "e2e/Input.h"
#include "e2e/Poll.h"
#include "e2e/Reading.h"
#include "e2e/Session.h"
#include "e2e/WindowQuery.h"
#include "views/about/InformaceLayout.h"

#include <gtest/gtest.h>

namespace zorbinka::e2e {
namespace {

// A view to test: the settings file text to start with (none for the standard view), and whether
// that start makes the extended view the one under test.
struct AboutCase {
    const char* name;
    std::optional<std::string> viewModeFile;
    bool extended;
};

void PrintTo(const AboutCase& c, std::ostream* out) {
    *out << c.name;
}

class About : public ::testing::TestWithParam<AboutCase> {};

TEST_P(About, F1OpensItOwnedByTheViewWithTheVersionLineAndOnlyEnterClosesIt) {
    const auto program = startProgram(GetParam().viewModeFile);
    ASSERT_TRUE(program);
    const HWND view = GetParam().extended ? program->extendedView() : program->standardView();
    ASSERT_TRUE(isShown(view));
    // F1 is sent to the active window, so the view is activated first.
    ASSERT_TRUE(activate(view));

    pressKey(VK_F1);
    ASSERT_TRUE(pollUntil([&] { return isShown(program->aboutWindow()); }));
    const HWND about = program->aboutWindow();
    EXPECT_EQ(textOf(about), "Informace o programu Zorbinka");
    EXPECT_EQ(ownerOf(about), view);
    EXPECT_EQ(textOf(controlOf(about, Informace_Label2)), "Verze 2.0 (sestavení: 5)");
    EXPECT_EQ(textOf(controlOf(about, Informace_Command1)), "&OK");
    // Keys are sent only after the About window is in the foreground, so that Escape and Enter
    // reach it.
    ASSERT_TRUE(pollUntil([&] { return GetForegroundWindow() == about; }));

    pressKey(VK_ESCAPE);
    // The About window must stay shown for the whole half second after Escape, not just at a
    // single check.
    EXPECT_TRUE(holdsFor([&] { return isShown(about); }, 500ms)) << "Escape closed the About window";

    pressKey(VK_RETURN);
    EXPECT_TRUE(pollUntil([&] { return !IsWindow(about); })) << "Enter left the About window open";
    EXPECT_TRUE(isShown(view));

    // Its owner goes on as before: the reading still follows the pointer.
    movePointer(board().centreOf(GreenPatch));
    const Reading green = expectedReading(GreenPatch);
    // eventually returns the last reading it got, which equals green once the view has caught up
    // with the pointer.
    EXPECT_EQ(eventually([&] { return GetParam().extended ? extendedReading(view) : standardReading(view); },
                         green),
              green);
}

// The settings text Adv starts the program in the extended view; with no settings file it starts
// in the standard view.
INSTANTIATE_TEST_SUITE_P(Views, About,
                         ::testing::Values(AboutCase{"StandardView", std::nullopt, false},
                                           AboutCase{"ExtendedView", "Adv\r\n", true}),
                         CaseName());

} // namespace
} // namespace zorbinka::e2e
