// A thousand fast inputs across the keys and buttons of both views, begun while a bulk
// copy waits. The program must neither end nor hang, and once the storm is over its state
// must be one that keys can leave: one view on screen, the file naming it, the padlock,
// its hints and the bulk-copy buttons agreeing, the pin button agreeing with the stacking
// order. Known keys then act as they always do.

#include "e2e/Input.h"
#include "e2e/Poll.h"
#include "e2e/Reading.h"
#include "e2e/WindowQuery.h"
#include "reliability/Checks.h"
#include "reliability/Installation.h"
#include "views/extended/AdvancedLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <tuple>

namespace zorbinka::reliability {
namespace {

using namespace e2e;

const std::optional<std::string> advFile = "Adv\r\n";
const std::optional<std::string> stdFile = "Std\r\n";

struct StormInput {
    const char* name;
    WORD key; // a key press, or
    unsigned modifiers;
    int control; // a click on this control of the extended view
    int weight;
};

// "Konec", Ctrl+X and the close box would end the program; the help pictures open a
// modal message box. Everything else is fair.
constexpr StormInput stormInputs[] = {
    {"F5", VK_F5, NoModifier, 0, 5},
    {"F6", VK_F6, NoModifier, 0, 5},
    {"Shift+F5", VK_F5, Shift, 0, 1},
    {"Ctrl+A", 'A', Ctrl, 0, 2},
    {"Ctrl+Q", 'Q', Ctrl, 0, 2},
    {"F1", VK_F1, NoModifier, 0, 1},
    {"Enter", VK_RETURN, NoModifier, 0, 4},
    {"click Základní", 0, NoModifier, Advanced_Command3, 1},
    {"click Přichytit", 0, NoModifier, Advanced_Check1, 3},
    {"click Informace", 0, NoModifier, Advanced_Command4, 2},
    {"click bulk copy RGB", 0, NoModifier, Advanced_Command1, 2},
    {"click bulk copy HSL", 0, NoModifier, Advanced_Command2, 2},
    {"click copy HEX", 0, NoModifier, Advanced_Image13, 3},
    {"click copy R", 0, NoModifier, Advanced_Image3, 3},
};
constexpr int stormLength = 1000;
// Each bulk copy started inside another's wait runs its nine seconds first; a few are
// enough to nest them without making the storm unwind for minutes.
constexpr int maxBulkCopies = 4;

bool isBulkCopy(int control) {
    return control == Advanced_Command1 || control == Advanced_Command2;
}

unsigned stormSeed() {
    const char* seed = std::getenv("ZORBINKA_STORM_SEED");
    return seed && *seed ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : 20260611u;
}

// A click lands only where the extended view is the window under the point: never on an
// About window lying over it (its link would start a browser).
bool clickControl(const Installation& program, int control) {
    const HWND view = program.extendedView();
    if (!isShown(view))
        return false;
    const POINT point = centreOf(controlOf(view, control));
    if (GetAncestor(WindowFromPoint(point), GA_ROOT) != view)
        return false;
    click(point);
    return true;
}

// A click sent just after the program has moved on can land on the desktop, which then
// takes the keys; a user would click back into the program before typing on.
void keepProgramInFront(const Installation& program) {
    DWORD owner = 0;
    GetWindowThreadProcessId(GetForegroundWindow(), &owner);
    if (owner == program.id())
        return;
    for (const HWND window : {program.aboutWindow(), program.extendedView(), program.standardView()})
        if (isShown(window)) {
            // Briefly: a window the program is just closing never comes forward.
            pollUntil([&] { return SetForegroundWindow(window) && GetForegroundWindow() == window; }, 300ms);
            return;
        }
}

// What the state is made of, to see when it has settled.
struct Snapshot {
    View view;
    bool about;
    std::string hint;
    std::optional<std::string> file;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const Installation& program) {
    return {shownView(program), program.aboutWindow() != nullptr,
            textOf(controlOf(program.extendedView(), Advanced_Label3)), program.viewModeBytes()};
}

// True once the state has held still for a second.
bool settles(const Installation& program) {
    return pollUntil(
        [&] {
            const Snapshot first = snapshot(program);
            return holdsFor([&] { return snapshot(program) == first; }, 1s);
        },
        60s);
}

// Enter closes every About window, the way a user gets rid of them.
bool closeAboutWindows(const Installation& program) {
    for (int tries = 0; tries < 30; ++tries) {
        const HWND about = program.aboutWindow();
        if (!about)
            return true;
        if (activate(about))
            pressKey(VK_RETURN);
        pollUntil([&] { return !IsWindow(about); }, 2s);
    }
    return program.aboutWindow() == nullptr;
}

// What does not agree with a state that keys can leave; empty when everything does.
std::string inconsistencies(const Installation& program) {
    std::ostringstream out;
    const View view = shownView(program);
    if (view != View::Standard && view != View::Extended)
        out << "on screen: " << view << "; ";
    const auto file = program.viewModeBytes();
    if (file != (view == View::Extended ? advFile : stdFile))
        out << "the file holds " << ::testing::PrintToString(file) << " while " << view << " is shown; ";
    if (!program.dialogs().empty())
        out << "a message box is open; ";
    if (view != View::Extended)
        return out.str();

    const HWND ext = program.extendedView();
    const bool closed = isShown(controlOf(ext, Advanced_Image1));
    if (closed == isShown(controlOf(ext, Advanced_Image2)))
        out << "both padlocks or none are shown; ";
    if (textOf(controlOf(ext, Advanced_Label3)) != (closed ? "F6" : "F5"))
        out << "the key hint does not match the padlock; ";
    const std::string help =
        closed ? "Stiskni F6 pro umožnění výběru nové barvy" : "Stiskni F5 pro zablokování výběru";
    if (textOf(controlOf(ext, Advanced_Label2)) != help)
        out << "the help line does not match the padlock; ";
    if (isEnabled(controlOf(ext, Advanced_Command1)) != closed ||
        isEnabled(controlOf(ext, Advanced_Command2)) != closed)
        out << "the bulk-copy buttons do not match the padlock; ";
    // A pressed button must mean a window on top. The other way round is left to the
    // pin test: Wine 8 ignores HWND_NOTOPMOST for an owned window lying directly above
    // its owner, as the extended view does here with no other application's window
    // between them, so a released pin may leave it on top under Wine alone.
    if (isChecked(controlOf(ext, Advanced_Check1)) && !isTopmost(ext))
        out << "the pin button is down but the window is not on top; ";
    if (closed) {
        // A closed padlock means the fields stay put wherever the pointer goes.
        const Reading before = extendedReading(ext);
        for (const Patch patch : {RedPatch, BluePatch}) {
            movePointer(board().centreOf(patch));
            if (!holdsFor([&] { return extendedReading(ext) == before; }, 300ms))
                out << "the fields follow the pointer under a closed padlock; ";
        }
    }
    return out.str();
}

// The padlock, its hint and the bulk-copy buttons all show this lock state. Read from
// another process while a handler may be setting them one by one, so callers poll.
bool showsLock(HWND ext, bool closed) {
    return isShown(controlOf(ext, Advanced_Image1)) == closed &&
           isShown(controlOf(ext, Advanced_Image2)) != closed &&
           textOf(controlOf(ext, Advanced_Label3)) == (closed ? "F6" : "F5") &&
           isEnabled(controlOf(ext, Advanced_Command1)) == closed &&
           isEnabled(controlOf(ext, Advanced_Command2)) == closed;
}

// The extended view locks and unlocks with F5 and F6, frozen in between.
void expectExtendedLockKeys(const Installation& program) {
    const HWND ext = program.extendedView();
    ASSERT_TRUE(activate(ext));
    movePointer(board().centreOf(BluePatch));
    pressKey(VK_F5);
    ASSERT_TRUE(pollUntil([&] { return showsLock(ext, true); })) << "F5 did not lock\n"
                                                                 << windowReport(program);
    const Reading frozen = extendedReading(ext);
    movePointer(board().centreOf(RedPatch));
    EXPECT_TRUE(holdsFor([&] { return extendedReading(ext) == frozen; }, 400ms)) << "locked fields changed";
    pressKey(VK_F6);
    ASSERT_TRUE(pollUntil([&] { return showsLock(ext, false); })) << "F6 did not unlock\n"
                                                                  << windowReport(program);
}

TEST(KeyStorm, ThousandFastInputsDuringABulkCopyLeaveAConsistentAnsweringProgram) {
    Installation program(L"storm");
    ASSERT_TRUE(program.writeViewMode("Std\r\n"));
    ASSERT_TRUE(program.start()) << "the program did not start";
    const HWND standard = program.standardView();

    // Begin inside a bulk copy's wait.
    movePointer(board().centreOf(MidPatch));
    ASSERT_TRUE(switchViews(program));
    ASSERT_TRUE(activate(program.extendedView()));
    pressKey(VK_F5);
    ASSERT_TRUE(pollUntil([&] { return isEnabled(controlOf(program.extendedView(), Advanced_Command1)); }));
    clickCentreOf(controlOf(program.extendedView(), Advanced_Command1));
    ASSERT_TRUE(
        pollUntil([&] { return textOf(controlOf(program.extendedView(), Advanced_Label7)) == "---"; }));

    const unsigned seed = stormSeed();
    std::mt19937 random(seed);
    std::vector<int> weights;
    for (const auto& input : stormInputs)
        weights.push_back(input.weight);
    std::discrete_distribution<int> pick(weights.begin(), weights.end());

    std::map<std::string, int> sent;
    int bulkCopies = 1;
    auto slowestAnswer = Clock::duration::zero();
    const auto stormStart = Clock::now();
    for (int i = 0; i < stormLength;) {
        const StormInput& input = stormInputs[pick(random)];
        if (input.control) {
            if (isBulkCopy(input.control) && bulkCopies >= maxBulkCopies)
                continue;
            if (!clickControl(program, input.control))
                continue;
            bulkCopies += isBulkCopy(input.control) ? 1 : 0;
        } else {
            keepProgramInFront(program);
            pressKey(input.key, input.modifiers);
        }
        ++sent[input.name];

        ++i;
        if (i % 50 == 0) {
            ASSERT_TRUE(program.running())
                << "the program ended after " << i << " inputs (seed " << seed << ")";
            const auto asked = Clock::now();
            ASSERT_TRUE(answers(standard, 5s))
                << "no answer within 5 s after " << i << " inputs (seed " << seed << ")";
            slowestAnswer = std::max(slowestAnswer, Clock::now() - asked);
        }
    }
    const auto stormTime = Clock::now() - stormStart;
    std::cout << "[ figures  ] seed " << seed << ": " << stormLength << " inputs in "
              << std::chrono::duration_cast<std::chrono::milliseconds>(stormTime).count()
              << " ms, slowest answer during the storm "
              << std::chrono::duration_cast<std::chrono::milliseconds>(slowestAnswer).count() << " ms\n";
    for (const auto& [name, count] : sent)
        std::cout << "[ figures  ]   " << count << " x " << name << "\n";

    ASSERT_TRUE(settles(program)) << "the program's state kept changing after the storm";
    ASSERT_TRUE(closeAboutWindows(program)) << "About windows stayed open";
    ASSERT_TRUE(settles(program));
    ASSERT_TRUE(program.running()) << "the program ended (seed " << seed << ")";
    EXPECT_EQ(eventually([&] { return inconsistencies(program); }, std::string(), 3s), "")
        << "seed " << seed << "\n"
        << windowReport(program);

    // The last keys: both locks and both switches act as they always do.
    if (shownView(program) == View::Extended) {
        expectExtendedLockKeys(program);
        ASSERT_TRUE(switchViews(program));
    }
    ASSERT_EQ(shownView(program), View::Standard);
    EXPECT_EQ(program.viewModeBytes(), stdFile);
    ASSERT_TRUE(activate(standard));
    pressKey(VK_F6);
    EXPECT_TRUE(followsPointer(standard, View::Standard)) << "F6 did not restart sampling\n"
                                                          << windowReport(program);
    pressKey(VK_F5);
    // Keys are handled in order: once the Tab after F5 has moved the focus, F5 is done.
    ASSERT_TRUE(waitForKeysHandled(standard));
    movePointer(board().centreOf(RedPatch));
    EXPECT_TRUE(holdsFor([&] { return standardReading(standard) == expectedReading(BluePatch); }, 500ms))
        << "F5 did not stop sampling";
    pressKey(VK_F6);

    ASSERT_TRUE(switchViews(program)) << "Ctrl+A did not switch to the extended view\n"
                                      << windowReport(program);
    const HWND ext = program.extendedView();
    EXPECT_EQ(program.viewModeBytes(), advFile);
    EXPECT_TRUE(isShown(controlOf(ext, Advanced_Image2))) << "a new extended view starts following";
    EXPECT_FALSE(isChecked(controlOf(ext, Advanced_Check1)));
    EXPECT_FALSE(isTopmost(ext));
    EXPECT_FALSE(isShown(controlOf(ext, Advanced_Label7)));
    EXPECT_TRUE(followsPointer(ext, View::Extended));
    expectExtendedLockKeys(program);
    EXPECT_TRUE(program.dialogs().empty());
}

} // namespace
} // namespace zorbinka::reliability
