// The standard view as a user meets it: its Czech captions, the reading under the
// pointer, the lock keys and the ways to end the program.

#include "e2e/Input.h"
#include "e2e/MenuReader.h"
#include "e2e/Poll.h"
#include "e2e/Reading.h"
#include "e2e/Session.h"
#include "e2e/WindowQuery.h"
#include "views/standard/UkazatelLayout.h"

#include <gtest/gtest.h>

namespace zorbinka::e2e {
namespace {

// One program serves every case of a suite; each case sets up the state it needs.
class StandardViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { program = startProgram(); }
    static void TearDownTestSuite() { program.reset(); }

    void SetUp() override {
        ASSERT_TRUE(program && program->running()) << "the program did not start";
        view = program->standardView();
        ASSERT_TRUE(isShown(view));
    }

    void pointAt(Patch patch) {
        movePointer(board().centreOf(patch));
        ASSERT_EQ(eventually([&] { return standardReading(view); }, expectedReading(patch)),
                  expectedReading(patch));
    }

    static inline std::unique_ptr<Program> program;
    HWND view = nullptr;
};

// Czech text arrives in the window as written, through UTF-16: the menus as the
// program's own thread holds them, each shortcut after a tab as the menu shows it, and
// a separator as "-".
TEST_F(StandardViewTest, MenusReadBackWithTheirExactCaptionsAndShortcuts) {
    const std::vector<std::string> menus{
        "&Zorbinka",
        "  &Zablokování výběru\tF5",
        "  &Odblokování výběru\tF6",
        "  -",
        "  I&nformace\tF1",
        "  -",
        "  &Konec\tCtrl+X",
        "  -",
        "  &Lupa\tCtrl+L",
        "&Vzhled",
        "  &Rozšířený vzhled\tCtrl+A",
    };
    const auto read = menuOf(view);
    ASSERT_TRUE(read) << "the program's thread never answered with its menu";
    EXPECT_EQ(*read, menus);
}

// The captions keep every letter and every space: the red, green and blue row lines
// its words up over the fields with runs of spaces.
TEST_F(StandardViewTest, CaptionsReadBackExactly) {
    EXPECT_EQ(textOf(controlOf(view, Ukazatel_Label2)),
              "Složky:     Red:            Green:            Blue:");
    EXPECT_EQ(textOf(controlOf(view, Ukazatel_Label1)), "F5 - zablokování výběru\r\nF6 - odblokování výběru");
}

class StandardViewReading : public StandardViewTest, public ::testing::WithParamInterface<Patch> {};

TEST_P(StandardViewReading, SwatchAndNineFieldsShowThePixelUnderThePointer) {
    const Patch patch = GetParam();
    movePointer(board().centreOf(patch));
    EXPECT_EQ(eventually([&] { return standardReading(view); }, expectedReading(patch)),
              expectedReading(patch));
    EXPECT_EQ(eventually([&] { return standardSwatch(view); }, patchColour(patch)), patchColour(patch));
}

INSTANTIATE_TEST_SUITE_P(BoardColours, StandardViewReading,
                         ::testing::Values(RedPatch, BlackPatch, WhitePatch, BluePatch, MidPatch),
                         [](const auto& info) { return nameOfPatch(info.param); });

// The controls are stacked as made: the swatch and fields in their tab order on top,
// so Tab walks them in that order and each field shows above the caption line it sits on.
TEST_F(StandardViewTest, TabWalksTheSwatchAndFieldsInTabOrderAndFieldsLieAboveTheirCaptions) {
    ASSERT_TRUE(activate(view));
    const std::vector<int> tabOrder{Ukazatel_Picture1, Ukazatel_Text1, Ukazatel_Text2,   Ukazatel_Text3,
                                    Ukazatel_Text4,    Ukazatel_Text5, Ukazatel_Text6,   Ukazatel_Text7,
                                    Ukazatel_Text8,    Ukazatel_Text9, Ukazatel_Picture1};
    const HWND swatch = controlOf(view, Ukazatel_Picture1);
    clickCentreOf(swatch);
    ASSERT_TRUE(pollUntil([&] { return focusOf(view) == swatch; }));
    std::vector<int> walked{Ukazatel_Picture1};
    for (std::size_t i = 1; i < tabOrder.size(); ++i) {
        const HWND before = focusOf(view);
        pressKey(VK_TAB);
        pollUntil([&] { return focusOf(view) != before; });
        walked.push_back(GetDlgCtrlID(focusOf(view)) - controlIdBase);
    }
    EXPECT_EQ(walked, tabOrder);

    for (int field : {Ukazatel_Text1, Ukazatel_Text6, Ukazatel_Text9, Ukazatel_Text4}) {
        RECT rect{};
        GetWindowRect(controlOf(view, field), &rect);
        const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        EXPECT_EQ(WindowFromPoint(centre), controlOf(view, field)) << "field " << field;
    }
}

struct LockKey {
    const char* name;
    WORD key;
    unsigned modifiers;
};

void PrintTo(const LockKey& c, std::ostream* out) {
    *out << c.name;
}

class StandardViewLock : public StandardViewTest, public ::testing::WithParamInterface<LockKey> {};

TEST_P(StandardViewLock, FreezesTheReadingWhileThePointerMovesAndF6Resumes) {
    ASSERT_TRUE(activate(view));
    pressKey(VK_F6); // whatever an earlier case left, start unlocked
    pointAt(RedPatch);

    pressKey(GetParam().key, GetParam().modifiers);
    ASSERT_TRUE(waitForKeysHandled(view));
    movePointer(board().centreOf(BluePatch));
    EXPECT_TRUE(holdsFor(
        [&] {
            return standardReading(view) == expectedReading(RedPatch) &&
                   standardSwatch(view) == patchColour(RedPatch);
        },
        400ms))
        << "now showing " << ::testing::PrintToString(standardReading(view));

    pressKey(VK_F6);
    EXPECT_EQ(eventually([&] { return standardReading(view); }, expectedReading(BluePatch)),
              expectedReading(BluePatch));
    EXPECT_EQ(eventually([&] { return standardSwatch(view); }, patchColour(BluePatch)),
              patchColour(BluePatch));
}

INSTANTIATE_TEST_SUITE_P(Keys, StandardViewLock,
                         ::testing::Values(LockKey{"F5", VK_F5, NoModifier}, LockKey{"CtrlF5", VK_F5, Ctrl},
                                           LockKey{"ShiftF5", VK_F5, Shift}),
                         CaseName());

struct EndCase {
    const char* name;
    std::optional<std::string> viewModeFile;
    void (*end)(const Program&, HWND view);
};

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name;
}

class StandardViewEnd : public ::testing::TestWithParam<EndCase> {};

// "&Konec" ends the program at once and writes nothing: a file the program would have
// rewritten ("Std" without its line end) keeps its bytes, and a missing one stays missing.
TEST_P(StandardViewEnd, KonecEndsTheProgramAtOnceAndWritesNothing) {
    const auto program = startProgram(GetParam().viewModeFile);
    ASSERT_TRUE(program);
    const HWND view = program->standardView();
    ASSERT_TRUE(isShown(view));
    const FILETIME before = program->viewModeFileTime();
    ASSERT_TRUE(activate(view));

    GetParam().end(*program, view);

    EXPECT_TRUE(program->exits(3000ms)) << "the program is still running";
    EXPECT_EQ(program->viewModeFile(), GetParam().viewModeFile);
    const FILETIME after = program->viewModeFileTime();
    EXPECT_EQ(CompareFileTime(&before, &after), 0) << "the file was written";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StandardViewEnd,
    ::testing::Values(EndCase{"CtrlX", "Std", [](const Program&, HWND) { pressKey('X', Ctrl); }},
                      EndCase{"MenuByKeyboard", std::nullopt,
                              [](const Program& program, HWND) {
                                  pressKey(VK_MENU);
                                  pressKey('Z');
                                  ASSERT_TRUE(pollUntil([&] { return program.menuShown(); }));
                                  pressKey('K');
                              }},
                      EndCase{"MenuByMouse", "Std\r\n",
                              [](const Program& program, HWND view) {
                                  // The "&Zorbinka" menu, first on the bar right above the client area.
                                  const RECT client = clientScreenRectOf(view);
                                  click({client.left + 15, client.top - 6});
                                  ASSERT_TRUE(pollUntil([&] { return program.menuShown(); }));
                                  pressKey('K');
                              }}),
    CaseName());

} // namespace
} // namespace zorbinka::e2e
