// The extended view as a user meets it: switching views, the mirror of the reading,
// its own lock with the padlock and hints, and the ways to end the program from it.

#include "e2e/Input.h"
#include "e2e/Poll.h"
#include "e2e/Reading.h"
#include "e2e/Session.h"
#include "e2e/WindowQuery.h"
#include "views/extended/AdvancedLayout.h"
#include "views/standard/UkazatelLayout.h"

#include <gtest/gtest.h>

namespace zorbinka::e2e {
namespace {

// Each string is both the file content handed to startProgram and the value expected back from
// viewModeFile.
const std::optional<std::string> advFile = "Adv\r\n";
const std::optional<std::string> stdFile = "Std\r\n";

// Unloaded is a null form handle, kept apart from a loaded but hidden form.
enum class Shown { No, Yes, Unloaded };

// Which view is on screen, and what the file says about it.
struct Views {
    Shown standard;
    Shown extended;
    std::optional<std::string> file;
    bool operator==(const Views&) const = default;
};

void PrintTo(const Views& v, std::ostream* out) {
    // Indexed by the enum's value, so the order must match Shown's order: No, Yes, Unloaded.
    constexpr const char* words[] = {"hidden", "shown", "unloaded"};
    *out << "{standard " << words[static_cast<int>(v.standard)] << ", extended "
         << words[static_cast<int>(v.extended)] << ", file " << ::testing::PrintToString(v.file) << "}";
}

Shown shown(HWND form) {
    return !form ? Shown::Unloaded : isShown(form) ? Shown::Yes : Shown::No;
}

// Takes one snapshot of both views and the file, so eventually compares the whole state at once.
Views viewsOf(const Program& program) {
    return {shown(program.standardView()), shown(program.extendedView()), program.viewModeFile()};
}

TEST(ExtendedViewSwitch, CtrlAAndTheMenuOpenItAndZakladniOrCtrlALeadBack) {
    const auto program = startProgram();
    ASSERT_TRUE(program);
    const HWND standard = program->standardView();
    // Keys go to the foreground window, so the standard view must be active before Ctrl+A.
    ASSERT_TRUE(activate(standard));

    pressKey('A', Ctrl);
    const Views extendedCurrent{Shown::No, Shown::Yes, advFile};
    ASSERT_EQ(eventually([&] { return viewsOf(*program); }, extendedCurrent), extendedCurrent);
    // The extended view opens owned by the standard view.
    EXPECT_EQ(ownerOf(program->extendedView()), standard);

    clickCentreOf(controlOf(program->extendedView(), Advanced_Command3)); // "Základní"
    // Going back through "Základní" unloads the extended view rather than hiding it, and the file
    // turns to Std.
    const Views standardCurrent{Shown::Yes, Shown::Unloaded, stdFile};
    ASSERT_EQ(eventually([&] { return viewsOf(*program); }, standardCurrent), standardCurrent);

    // "&Vzhled" > "&Rozšířený vzhled" from the keyboard, then Ctrl+A in the extended view.
    ASSERT_TRUE(activate(standard));
    pressKey(VK_MENU);
    pressKey('V');
    // R is sent only once the menu is open, or it would reach the form instead of the menu.
    ASSERT_TRUE(pollUntil([&] { return program->menuShown(); })) << "the menu did not open";
    pressKey('R');
    ASSERT_EQ(eventually([&] { return viewsOf(*program); }, extendedCurrent), extendedCurrent);
    ASSERT_TRUE(activate(program->extendedView()));
    pressKey('A', Ctrl);
    EXPECT_EQ(eventually([&] { return viewsOf(*program); }, standardCurrent), standardCurrent);
    EXPECT_TRUE(program->running());
}

// One program in the extended view serves the cases of a suite.
class ExtendedViewTest : public ::testing::Test {
protected:
    // The program is started once for the whole suite, with the Adv file, so it opens in the
    // extended view. Each case inherits what earlier cases left, such as the lock state.
    static void SetUpTestSuite() { program = startProgram(advFile); }
    static void TearDownTestSuite() { program.reset(); }

    void SetUp() override {
        // If the shared program has died, every later case stops here.
        ASSERT_TRUE(program && program->running()) << "the program did not start";
        view = program->extendedView();
        ASSERT_TRUE(isShown(view));
    }

    static inline std::unique_ptr<Program> program;
    HWND view = nullptr;
};

class ExtendedViewMirror : public ExtendedViewTest, public ::testing::WithParamInterface<Patch> {};

TEST_P(ExtendedViewMirror, FieldsAndSwatchFollowThePointer) {
    const Patch patch = GetParam();
    movePointer(board().centreOf(patch));
    EXPECT_EQ(eventually([&] { return extendedReading(view); }, expectedReading(patch)),
              expectedReading(patch));
    EXPECT_EQ(eventually([&] { return extendedSwatch(view); }, patchColour(patch)), patchColour(patch));
}

// Each case is named after its patch.
INSTANTIATE_TEST_SUITE_P(BoardColours, ExtendedViewMirror, ::testing::Values(RedPatch, MidPatch, GreenPatch),
                         [](const auto& info) { return nameOfPatch(info.param); });

// Everything that shows the extended view's lock state.
struct LockSigns {
    std::string keyHint;
    std::string helpLine;
    bool openPadlock;
    bool closedPadlock;
    bool rgbBulkCopyEnabled;
    bool hslBulkCopyEnabled;
    bool operator==(const LockSigns&) const = default;
};

void PrintTo(const LockSigns& s, std::ostream* out) {
    *out << "{hint " << s.keyHint << ", help \"" << s.helpLine << "\", open padlock " << s.openPadlock
         << ", closed padlock " << s.closedPadlock << ", bulk copy enabled " << s.rgbBulkCopyEnabled << "/"
         << s.hslBulkCopyEnabled << "}";
}

LockSigns lockSignsOf(HWND view) {
    return {textOf(controlOf(view, Advanced_Label3)),      textOf(controlOf(view, Advanced_Label2)),
            isShown(controlOf(view, Advanced_Image2)),     isShown(controlOf(view, Advanced_Image1)),
            isEnabled(controlOf(view, Advanced_Command1)), isEnabled(controlOf(view, Advanced_Command2))};
}

// Expected while following: the F5 hint, open padlock, both bulk copy buttons disabled.
const LockSigns following{"F5", "Stiskni F5 pro zablokování výběru", true, false, false, false};
// Expected while locked: the F6 hint, closed padlock, both bulk copy buttons enabled.
const LockSigns locked{"F6", "Stiskni F6 pro umožnění výběru nové barvy", false, true, true, true};

TEST_F(ExtendedViewTest, F5FreezesOnlyTheExtendedViewWhileTheHiddenStandardViewGoesOnAndF6Resumes) {
    ASSERT_TRUE(activate(view));
    pressKey(VK_F6); // whatever an earlier case left, start following
    ASSERT_EQ(eventually([&] { return lockSignsOf(view); }, following), following);
    movePointer(board().centreOf(RedPatch));
    ASSERT_EQ(eventually([&] { return extendedReading(view); }, expectedReading(RedPatch)),
              expectedReading(RedPatch));

    pressKey(VK_F5);
    EXPECT_EQ(eventually([&] { return lockSignsOf(view); }, locked), locked);
    movePointer(board().centreOf(BluePatch));
    const HWND standard = program->standardView();
    EXPECT_EQ(eventually([&] { return standardReading(standard); }, expectedReading(BluePatch)),
              expectedReading(BluePatch))
        << "the hidden standard view goes on sampling";
    // The frozen red must last the whole 200 ms, not merely show once.
    EXPECT_TRUE(holdsFor(
        [&] {
            return extendedReading(view) == expectedReading(RedPatch) &&
                   extendedSwatch(view) == patchColour(RedPatch);
        },
        200ms))
        << "now showing " << ::testing::PrintToString(extendedReading(view));

    pressKey(VK_F6);
    EXPECT_EQ(eventually([&] { return lockSignsOf(view); }, following), following);
    // After F6 the view catches up to blue, where the pointer has rested all along.
    EXPECT_EQ(eventually([&] { return extendedReading(view); }, expectedReading(BluePatch)),
              expectedReading(BluePatch));
    EXPECT_EQ(eventually([&] { return extendedSwatch(view); }, patchColour(BluePatch)),
              patchColour(BluePatch));
}

// The close box of the caption, found by asking the window what lies under each point.
POINT closeBoxOf(HWND window) {
    // Scans a 120 by 60 pixel strip at the top right in 2-pixel steps, each row from right to
    // left. The first point the window calls HTCLOSE wins; {-1, -1} means none was found.
    const RECT rect = screenRectOf(window);
    for (int y = rect.top + 2; y < rect.top + 60; y += 2)
        for (int x = rect.right - 2; x > rect.right - 120; x -= 2) {
            DWORD_PTR hit = 0;
            // WM_NCHITTEST takes screen coordinates. The timeout keeps a hung window from blocking
            // the scan; hit then stays 0.
            SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 2000, &hit);
            if (hit == HTCLOSE)
                return {x, y};
        }
    return {-1, -1};
}

struct EndCase {
    const char* name;
    // A plain function pointer, so the cases can be listed directly in Values.
    void (*end)(HWND extendedView);
};

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name;
}

class ExtendedViewEnd : public ::testing::TestWithParam<EndCase> {};

// Every way out of the extended view but "Základní" ends the program; the file keeps
// the "Adv" that the switch wrote, so the next start opens the extended view.
TEST_P(ExtendedViewEnd, EndsTheProgramAndLeavesAdvInTheFile) {
    // Starts in the standard view with Std, so the switch itself writes Adv and its file time can
    // be taken afterwards.
    const auto program = startProgram(stdFile);
    ASSERT_TRUE(program);
    ASSERT_TRUE(activate(program->standardView()));
    pressKey('A', Ctrl);
    ASSERT_TRUE(pollUntil([&] { return isShown(program->extendedView()); }));
    const HWND view = program->extendedView();
    ASSERT_EQ(program->viewModeFile(), advFile);
    const FILETIME switched = program->viewModeFileTime();
    ASSERT_TRUE(activate(view));

    GetParam().end(view);

    EXPECT_TRUE(program->exits(3000ms)) << "the program is still running";
    EXPECT_EQ(program->viewModeFile(), advFile);
    const FILETIME after = program->viewModeFileTime();
    // Equal file times mean that ending the program did not rewrite the file.
    EXPECT_EQ(CompareFileTime(&switched, &after), 0) << "the file was written again";
}

INSTANTIATE_TEST_SUITE_P(Ways, ExtendedViewEnd,
                         ::testing::Values(EndCase{"CloseBox",
                                                   [](HWND view) {
                                                       const POINT box = closeBoxOf(view);
                                                       // A fatal assertion returns from this lambda only:
                                                       // the case fails and no click is sent.
                                                       ASSERT_GE(box.x, 0)
                                                           << "no close box found in the caption";
                                                       click(box);
                                                   }},
                                           EndCase{"AltF4", [](HWND) { pressKey(VK_F4, Alt); }},
                                           EndCase{"KonecButton",
                                                   [](HWND view) {
                                                       clickCentreOf(controlOf(view, Advanced_Command5));
                                                   }},
                                           EndCase{"CtrlX", [](HWND) { pressKey('X', Ctrl); }}),
                         CaseName());

} // namespace
} // namespace zorbinka::e2e
