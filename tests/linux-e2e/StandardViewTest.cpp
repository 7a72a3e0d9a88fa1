// The standard view as a user meets it: the reading under the pointer, the lock keys
// and the ways to end the program.

#include "linux-e2e/Input.h"
#include "linux-e2e/Poll.h"
#include "linux-e2e/Session.h"

#include <gtest/gtest.h>

namespace zorbinka::linux_e2e {
namespace {

// One program serves every case of a suite; each case sets up the state it needs.
class StandardViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { program = startProgram(); }
    static void TearDownTestSuite() { program.reset(); }

    void SetUp() override {
        ASSERT_TRUE(program && program->running()) << "the program did not start";
        ui = std::make_unique<Ui>(program->id());
        ASSERT_TRUE(ui->shown(View::Standard));
    }

    Reading reading() { return ui->reading(View::Standard); }

    static inline std::unique_ptr<Program> program;
    std::unique_ptr<Ui> ui;
};

class StandardViewReading : public StandardViewTest, public ::testing::WithParamInterface<Patch> {};

TEST_P(StandardViewReading, NineFieldsShowThePixelUnderThePointer) {
    const Patch patch = GetParam();
    movePointer(board().centreOf(patch));
    EXPECT_EQ(eventually([&] { return reading(); }, expectedReading(patch)), expectedReading(patch));
}

INSTANTIATE_TEST_SUITE_P(BoardColours, StandardViewReading,
                         ::testing::Values(RedPatch, BlackPatch, WhitePatch, BluePatch, MidPatch),
                         [](const auto& info) { return nameOfPatch(info.param); });

// A screen reader says what each field is: its accessible name is its row's caption.
TEST_F(StandardViewTest, EachFieldIsNamedByItsCaption) {
    for (int i = 0; i < 9; ++i) {
        const Accessible field = ui->field(View::Standard, i);
        ASSERT_TRUE(field) << "no text field named " << fieldNames(View::Standard)[i];
        EXPECT_TRUE(field.shown()) << fieldNames(View::Standard)[i];
    }
}

struct LockKey {
    const char* name;
    unsigned long key;
    unsigned modifiers;
};

void PrintTo(const LockKey& c, std::ostream* out) {
    *out << c.name;
}

class StandardViewLock : public StandardViewTest, public ::testing::WithParamInterface<LockKey> {};

TEST_P(StandardViewLock, FreezesTheReadingWhileThePointerMovesAndF6Resumes) {
    ASSERT_TRUE(ui->activate(View::Standard));
    pressKey(XK_F6); // whatever an earlier case left, start unlocked
    ASSERT_TRUE(pointAt(*ui, View::Standard, BlackPatch));
    bool followed = false;
    const auto followTime = timed([&] { followed = pointAt(*ui, View::Standard, RedPatch); });
    ASSERT_TRUE(followed);

    pressKey(GetParam().key, GetParam().modifiers);
    // Nothing shows the lock but the frozen fields: the move comes after a settling look,
    // and the fields are watched for as long as the program would need to follow the
    // move many times over.
    ASSERT_TRUE(
        holdsFor([&] { return reading() == expectedReading(RedPatch); }, watchPeriod(followTime) / 2));
    movePointer(board().centreOf(BluePatch));
    EXPECT_TRUE(holdsFor([&] { return reading() == expectedReading(RedPatch); }, watchPeriod(followTime)))
        << "now showing " << ::testing::PrintToString(reading());

    pressKey(XK_F6);
    EXPECT_EQ(eventually([&] { return reading(); }, expectedReading(BluePatch)), expectedReading(BluePatch));
}

INSTANTIATE_TEST_SUITE_P(Keys, StandardViewLock,
                         ::testing::Values(LockKey{"F5", XK_F5, NoModifier}, LockKey{"ShiftF5", XK_F5, Shift},
                                           LockKey{"CtrlF5", XK_F5, Ctrl}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EndCase {
    const char* name;
    std::optional<std::string> viewModeFile;
    void (*end)(const Ui& ui);
};

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name;
}

class StandardViewEnd : public ::testing::TestWithParam<EndCase> {};

// "Konec" ends the program at once and writes nothing: a file the program would have
// rewritten ("Std" without its line end) keeps its bytes, and a missing one stays missing.
TEST_P(StandardViewEnd, KonecEndsTheProgramAtOnceAndWritesNothing) {
    const auto program = startProgram(withViewModeFile(GetParam().viewModeFile));
    ASSERT_TRUE(program);
    const Ui ui(program->id());
    ASSERT_TRUE(ui.activate(View::Standard));
    const auto before = Program::changeTimeOf(program->viewModePath());

    GetParam().end(ui);

    EXPECT_TRUE(program->exits(3s)) << "the program is still running";
    EXPECT_EQ(program->viewModeFile(), GetParam().viewModeFile);
    EXPECT_EQ(Program::changeTimeOf(program->viewModePath()), before) << "the file was written";
    EXPECT_FALSE(program->xdgViewModeFile()) << "a file was written in the XDG folder";
}

INSTANTIATE_TEST_SUITE_P(Ways, StandardViewEnd,
                         ::testing::Values(EndCase{"CtrlX", "Std", [](const Ui&) { pressKey(XK_x, Ctrl); }},
                                           // "&Zorbinka" > "&Konec" through the menus' mnemonics.
                                           EndCase{"MenuByKeyboard", std::nullopt,
                                                   [](const Ui& ui) {
                                                       pressKey(XK_z, Alt);
                                                       ASSERT_TRUE(pollUntil([&] {
                                                           return ui.window(View::Standard)
                                                               .find(ATSPI_ROLE_MENU_ITEM, "Konec")
                                                               .shown();
                                                       })) << "the menu did not open";
                                                       pressKey(XK_k);
                                                   }},
                                           // The About window open beside its owner changes nothing.
                                           EndCase{"CtrlXWithAboutOpen", "Std\r\n",
                                                   [](const Ui& ui) {
                                                       pressKey(XK_F1);
                                                       ASSERT_TRUE(ui.activateAbout()) << "no About window";
                                                       ASSERT_TRUE(ui.activate(View::Standard));
                                                       pressKey(XK_x, Ctrl);
                                                   }}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbinka::linux_e2e
