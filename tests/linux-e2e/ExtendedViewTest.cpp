// The extended view as a user meets it: switching views with the file, the view the
// program opens with, the mirror of the reading, its own lock with its hints and bulk
// buttons, and the ways to end the program from it.

#include "linux-e2e/Input.h"
#include "linux-e2e/Poll.h"
#include "linux-e2e/Session.h"

#include <gtest/gtest.h>

namespace zorbinka::linux_e2e {
namespace {

const std::optional<std::string> advFile = "Adv\r\n";
const std::optional<std::string> stdFile = "Std\r\n";

// Which view is on screen, and what the file says about it.
struct Views {
    bool standard;
    bool extended;
    std::optional<std::string> file;
    bool operator==(const Views&) const = default;
};

void PrintTo(const Views& v, std::ostream* out) {
    *out << "{standard " << (v.standard ? "shown" : "not shown") << ", extended "
         << (v.extended ? "shown" : "not shown") << ", file " << ::testing::PrintToString(v.file) << "}";
}

Views viewsOf(const Ui& ui, const Program& program) {
    return {ui.shown(View::Standard), ui.shown(View::Extended), program.viewModeFile()};
}

const Views extendedCurrent{false, true, advFile};
const Views standardCurrent{true, false, stdFile};

TEST(ExtendedViewSwitch, CtrlAAndTheMenuOpenItAndZakladniOrCtrlALeadBackWritingTheFile) {
    const auto program = startProgram();
    ASSERT_TRUE(program);
    const Ui ui(program->id());
    ASSERT_TRUE(ui.activate(View::Standard));

    pressKey(XK_a, Ctrl);
    ASSERT_EQ(eventually([&] { return viewsOf(ui, *program); }, extendedCurrent), extendedCurrent);

    clickOn(ui.button(View::Extended, "Základní"));
    ASSERT_EQ(eventually([&] { return viewsOf(ui, *program); }, standardCurrent), standardCurrent);
    EXPECT_FALSE(ui.window(View::Extended)) << "the extended view was hidden, not closed";

    // "&Vzhled" > "&Rozšířený vzhled" from the keyboard, then Ctrl+A in the extended view.
    ASSERT_TRUE(ui.activate(View::Standard));
    pressKey(XK_v, Alt);
    ASSERT_TRUE(pollUntil([&] {
        return ui.window(View::Standard).find(ATSPI_ROLE_MENU_ITEM, "Rozšířený vzhled").shown();
    })) << "the menu did not open";
    pressKey(XK_r);
    ASSERT_EQ(eventually([&] { return viewsOf(ui, *program); }, extendedCurrent), extendedCurrent);
    ASSERT_TRUE(ui.activate(View::Extended));
    pressKey(XK_a, Ctrl);
    EXPECT_EQ(eventually([&] { return viewsOf(ui, *program); }, standardCurrent), standardCurrent);
    EXPECT_TRUE(program->running());
    EXPECT_FALSE(program->xdgViewModeFile()) << "the folder beside the program is writable";
}

// Ctrl+A with another modifier, or A alone, switches nothing in either view.
TEST(ExtendedViewSwitch, AWithOtherModifiersOrAloneSwitchesNothing) {
    const auto program = startProgram(withViewModeFile(stdFile));
    ASSERT_TRUE(program);
    const Ui ui(program->id());
    // The keys that switch nothing are watched for as long as a real switch takes many
    // times over: a switch there and back first measures it.
    ASSERT_TRUE(ui.activate(View::Standard));
    Views shown;
    const auto switchTime = timed([&] {
        pressKey(XK_a, Ctrl);
        shown = eventually([&] { return viewsOf(ui, *program); }, extendedCurrent);
    });
    ASSERT_EQ(shown, extendedCurrent);
    ASSERT_TRUE(ui.activate(View::Extended));
    pressKey(XK_a, Ctrl);
    ASSERT_EQ(eventually([&] { return viewsOf(ui, *program); }, standardCurrent), standardCurrent);
    for (const View view : {View::Standard, View::Extended}) {
        if (view == View::Extended) {
            ASSERT_TRUE(ui.activate(View::Standard));
            pressKey(XK_a, Ctrl);
            ASSERT_EQ(eventually([&] { return viewsOf(ui, *program); }, extendedCurrent), extendedCurrent);
        }
        const Views before = viewsOf(ui, *program);
        for (const unsigned modifiers : {Ctrl | Shift, Ctrl | Alt, unsigned{NoModifier}}) {
            SCOPED_TRACE(modifiers);
            ASSERT_TRUE(ui.activate(view));
            pressKey(XK_a, modifiers);
            EXPECT_TRUE(holdsFor([&] { return viewsOf(ui, *program) == before; }, watchPeriod(switchTime)))
                << ::testing::PrintToString(viewsOf(ui, *program));
        }
    }
}

struct StartCase {
    const char* name;
    std::optional<std::string> viewModeFile;
    bool extended;
};

void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.name;
}

class ViewAtStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(ViewAtStart, OpensTheViewTheFileNamesAlone) {
    const auto program = startProgram(withViewModeFile(GetParam().viewModeFile));
    ASSERT_TRUE(program) << "the program did not start";
    Ui ui(program->id());
    const View view = GetParam().extended ? View::Extended : View::Standard;
    // The first reading in the fields shows the start is over.
    ASSERT_TRUE(pollUntil([&] { return !ui.reading(view).hex.empty(); }));

    int shown = 0;
    for (const Accessible& window : ui.application().children())
        shown += window.shown() ? 1 : 0;
    EXPECT_EQ(shown, 1) << "one view alone is on screen";
    EXPECT_TRUE(ui.shown(view));
    if (GetParam().extended) {
        EXPECT_FALSE(ui.shown(View::Standard));
        // The extended view writes its word again when it opens.
        EXPECT_EQ(program->viewModeFile(), advFile);
    } else {
        EXPECT_FALSE(ui.window(View::Extended));
        EXPECT_EQ(program->viewModeFile(), GetParam().viewModeFile) << "reading the file changed it";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ViewAtStart,
                         ::testing::Values(StartCase{"NoFile", std::nullopt, false},
                                           StartCase{"Std", "Std\r\n", false}, StartCase{"Empty", "", false},
                                           StartCase{"LowerCase", "adv\r\n", false},
                                           StartCase{"LeadingSpace", " Adv\r\n", false},
                                           StartCase{"TrailingSpace", "Adv \r\n", false},
                                           StartCase{"Adv", "Adv\r\n", true},
                                           StartCase{"AdvWithoutLineEnd", "Adv", true},
                                           StartCase{"AdvThenMoreLines", "Adv\r\nStd\r\n", true}),
                         [](const auto& info) { return std::string(info.param.name); });

class ExtendedViewMirror : public ::testing::TestWithParam<Patch> {
protected:
    static void SetUpTestSuite() { program = startProgram(withViewModeFile(advFile)); }
    static void TearDownTestSuite() { program.reset(); }
    static inline std::unique_ptr<Program> program;
};

TEST_P(ExtendedViewMirror, FieldsFollowThePointer) {
    ASSERT_TRUE(program && program->running()) << "the program did not start";
    Ui ui(program->id());
    movePointer(board().centreOf(GetParam()));
    EXPECT_EQ(eventually([&] { return ui.reading(View::Extended); }, expectedReading(GetParam())),
              expectedReading(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(BoardColours, ExtendedViewMirror, ::testing::Values(RedPatch, MidPatch, GreenPatch),
                         [](const auto& info) { return nameOfPatch(info.param); });

// Everything that shows the extended view's lock state.
struct LockSigns {
    std::string keyHint;
    std::string helpLine;
    int enabledBulkCopies;
    bool operator==(const LockSigns&) const = default;
};

void PrintTo(const LockSigns& s, std::ostream* out) {
    *out << "{hint " << s.keyHint << ", help \"" << s.helpLine << "\", bulk copy enabled "
         << s.enabledBulkCopies << "}";
}

LockSigns lockSignsOf(const Ui& ui) {
    LockSigns signs{"", "", 0};
    const Accessible window = ui.window(View::Extended);
    for (const Accessible& node : window.findAll([](const Accessible& n) {
             return n.role() == ATSPI_ROLE_LABEL || n.role() == ATSPI_ROLE_PUSH_BUTTON;
         })) {
        const std::string name = node.name();
        if (node.role() == ATSPI_ROLE_LABEL && (name == "F5" || name == "F6"))
            signs.keyHint = name;
        else if (node.role() == ATSPI_ROLE_LABEL && name.rfind("Stiskni", 0) == 0)
            signs.helpLine = name;
        else if (node.role() == ATSPI_ROLE_PUSH_BUTTON && name == "Kopírovat hromadně" && node.enabled())
            ++signs.enabledBulkCopies;
    }
    return signs;
}

const LockSigns following{"F5", "Stiskni F5 pro zablokování výběru", 0};
const LockSigns locked{"F6", "Stiskni F6 pro umožnění výběru nové barvy", 2};

class ExtendedViewLock : public ::testing::TestWithParam<unsigned> {};

// The standard view is read while it is on screen, so its fields can be read on while it
// is hidden (a hidden window leaves the application's list of windows).
TEST_P(ExtendedViewLock, F5FreezesOnlyTheExtendedViewWhileTheHiddenStandardViewGoesOnAndF6Resumes) {
    const auto program = startProgram();
    ASSERT_TRUE(program);
    Ui ui(program->id());
    ASSERT_TRUE(pointAt(ui, View::Standard, RedPatch));
    ASSERT_TRUE(ui.activate(View::Standard));
    pressKey(XK_a, Ctrl);
    ASSERT_TRUE(pollUntil([&] { return ui.shown(View::Extended); }));
    ASSERT_TRUE(ui.activate(View::Extended));
    EXPECT_EQ(eventually([&] { return lockSignsOf(ui); }, following), following);
    ASSERT_EQ(eventually([&] { return ui.reading(View::Extended); }, expectedReading(RedPatch)),
              expectedReading(RedPatch));

    pressKey(XK_F5, GetParam());
    EXPECT_EQ(eventually([&] { return lockSignsOf(ui); }, locked), locked);
    Reading standard;
    const auto followTime = timed([&] {
        movePointer(board().centreOf(BluePatch));
        standard = eventually([&] { return ui.reading(View::Standard); }, expectedReading(BluePatch));
    });
    EXPECT_EQ(standard, expectedReading(BluePatch)) << "the hidden standard view goes on sampling";
    // The mirror would have copied the new reading long since, were it running.
    EXPECT_TRUE(holdsFor([&] { return ui.reading(View::Extended) == expectedReading(RedPatch); },
                         watchPeriod(followTime)))
        << "now showing " << ::testing::PrintToString(ui.reading(View::Extended));

    pressKey(XK_F6);
    EXPECT_EQ(eventually([&] { return lockSignsOf(ui); }, following), following);
    EXPECT_EQ(eventually([&] { return ui.reading(View::Extended); }, expectedReading(BluePatch)),
              expectedReading(BluePatch));
}

INSTANTIATE_TEST_SUITE_P(Keys, ExtendedViewLock, ::testing::Values(NoModifier, Shift), [](const auto& info) {
    return std::string(info.param == Shift ? "ShiftF5" : "F5");
});

// The standard view's lock stops the sampling itself: the extended view then mirrors a
// colour that does not change, and its own F6 cannot restart it.
TEST(ExtendedViewLock, AStandardViewLockHoldsInTheExtendedView) {
    const auto program = startProgram();
    ASSERT_TRUE(program);
    Ui ui(program->id());
    ASSERT_TRUE(pointAt(ui, View::Standard, BlackPatch));
    bool followed = false;
    const auto followTime = timed([&] { followed = pointAt(ui, View::Standard, MidPatch); });
    ASSERT_TRUE(followed);
    ASSERT_TRUE(ui.activate(View::Standard));
    pressKey(XK_F5);
    pressKey(XK_a, Ctrl);
    ASSERT_TRUE(pollUntil([&] { return ui.shown(View::Extended); }));
    ASSERT_TRUE(ui.activate(View::Extended));
    EXPECT_EQ(eventually([&] { return lockSignsOf(ui); }, following), following);
    movePointer(board().centreOf(WhitePatch));
    // The extended view's own F5 and F6 show on its lock signs: once F6's has shown, the
    // keys have been handled, and only the standard view's lock can hold the reading.
    pressKey(XK_F5);
    EXPECT_EQ(eventually([&] { return lockSignsOf(ui); }, locked), locked);
    pressKey(XK_F6);
    EXPECT_EQ(eventually([&] { return lockSignsOf(ui); }, following), following);
    EXPECT_TRUE(holdsFor([&] { return ui.reading(View::Extended) == expectedReading(MidPatch); },
                         watchPeriod(followTime)))
        << "now showing " << ::testing::PrintToString(ui.reading(View::Extended));
}

struct EndCase {
    const char* name;
    void (*end)(const Ui& ui);
};

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name;
}

class ExtendedViewEnd : public ::testing::TestWithParam<EndCase> {};

// Every way out of the extended view but "Základní" ends the program; the file keeps
// the "Adv" that the switch wrote, so the next start opens the extended view.
TEST_P(ExtendedViewEnd, EndsTheProgramAndLeavesAdvInTheFile) {
    const auto program = startProgram(withViewModeFile(stdFile));
    ASSERT_TRUE(program);
    const Ui ui(program->id());
    ASSERT_TRUE(ui.activate(View::Standard));
    pressKey(XK_a, Ctrl);
    ASSERT_TRUE(pollUntil([&] { return ui.shown(View::Extended) && program->viewModeFile() == advFile; }));
    const auto switched = Program::changeTimeOf(program->viewModePath());
    ASSERT_TRUE(ui.activate(View::Extended));

    GetParam().end(ui);

    EXPECT_TRUE(program->exits(3s)) << "the program is still running";
    EXPECT_EQ(program->viewModeFile(), advFile);
    EXPECT_EQ(Program::changeTimeOf(program->viewModePath()), switched) << "the file was written again";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ExtendedViewEnd,
    ::testing::Values(EndCase{"KonecButton",
                              [](const Ui& ui) { clickOn(ui.button(View::Extended, "Konec")); }},
                      EndCase{"CtrlX", [](const Ui&) { pressKey(XK_x, Ctrl); }},
                      // The window manager's close: openbox binds it to Alt+F4.
                      EndCase{"WindowManagerClose", [](const Ui&) { pressKey(XK_F4, Alt); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbinka::linux_e2e
