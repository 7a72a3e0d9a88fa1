// The view the program opens with, as nastaveni.dat beside it says.

#include "e2e/Poll.h"
#include "e2e/Reading.h"
#include "e2e/Session.h"
#include "e2e/WindowQuery.h"

#include <gtest/gtest.h>

namespace zorbinka::e2e {
namespace {

// One way nastaveni.dat can look at start, and whether the extended view must open for it.
struct StartCase {
    const char* name;
    // nullopt means no file exists, which differs from an empty file.
    std::optional<std::string> viewModeFile;
    bool extended;
};

// Prints only the name, so gtest reports the case by name rather than by its fields.
void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.name;
}

class ViewAtStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(ViewAtStart, OpensTheViewTheFileNames) {
    const auto program = startProgram(GetParam().viewModeFile);
    ASSERT_TRUE(program) << "the program did not start";
    const HWND standard = program->standardView();
    ASSERT_TRUE(standard);
    // The first reading in the fields shows the start is over.
    ASSERT_TRUE(pollUntil([&] { return !standardReading(standard).hex.empty(); }));

    int shown = 0;
    for (HWND form : formsOf(program->id()))
        shown += IsWindowVisible(form) ? 1 : 0;
    EXPECT_EQ(shown, 1) << "one view alone is on screen";

    if (GetParam().extended) {
        const HWND extended = program->extendedView();
        EXPECT_TRUE(isShown(extended));
        EXPECT_FALSE(isShown(standard));
        // The extended view is owned by the standard view, which stays hidden while the extended
        // view shows.
        EXPECT_EQ(ownerOf(extended), standard);
        // The extended view writes its word again when it opens.
        EXPECT_EQ(program->viewModeFile(), std::optional<std::string>("Adv\r\n"));
    } else {
        EXPECT_TRUE(isShown(standard));
        EXPECT_EQ(program->extendedView(), nullptr);
        // Reading a file that does not open the extended view leaves it as it was, and a missing
        // file stays missing.
        EXPECT_EQ(program->viewModeFile(), GetParam().viewModeFile) << "reading the file changed it";
    }
}

// Only "Adv" at the very start of the first line opens the extended view, so "adv", " Adv" and
// "Adv " keep the standard view. "Adv" with no line end, or followed by further lines, still opens
// it.
INSTANTIATE_TEST_SUITE_P(Files, ViewAtStart,
                         ::testing::Values(StartCase{"NoFile", std::nullopt, false},
                                           StartCase{"Std", "Std\r\n", false}, StartCase{"Empty", "", false},
                                           StartCase{"LowerCase", "adv\r\n", false},
                                           StartCase{"LeadingSpace", " Adv\r\n", false},
                                           StartCase{"TrailingSpace", "Adv \r\n", false},
                                           StartCase{"Adv", "Adv\r\n", true},
                                           StartCase{"AdvWithoutLineEnd", "Adv", true},
                                           StartCase{"AdvThenMoreLines", "Adv\r\nStd\r\n", true}),
                         CaseName());

} // namespace
} // namespace zorbinka::e2e
