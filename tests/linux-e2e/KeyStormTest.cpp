// A few hundred fast keys across both views, begun while a bulk copy waits. The program
// must neither end nor hang, and once the storm is over its state must be one that keys
// can leave: one view on screen, the file naming it, the key hint, help line and
// bulk-copy buttons agreeing, the pin button agreeing with the window manager's
// keep-above. Known keys then act as they always do.

#include "linux-e2e/Desktop.h"
#include "linux-e2e/Input.h"
#include "linux-e2e/Poll.h"
#include "linux-e2e/Session.h"
#include "linux-e2e/Steps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>

namespace zorbinka::linux_e2e {
namespace {

const std::optional<std::string> advFile = "Adv\r\n";
const std::optional<std::string> stdFile = "Std\r\n";

struct StormKey {
    const char* name;
    unsigned long key;
    unsigned modifiers;
    int weight;
};

// Ctrl+X would end the program; everything else is fair.
constexpr StormKey stormKeys[] = {
    {"F5", XK_F5, NoModifier, 5},        {"F6", XK_F6, NoModifier, 5}, {"Shift+F5", XK_F5, Shift, 1},
    {"Ctrl+A", XK_a, Ctrl, 2},           {"Ctrl+Q", XK_q, Ctrl, 3},    {"F1", XK_F1, NoModifier, 1},
    {"Enter", XK_Return, NoModifier, 3},
};
constexpr int stormLength = 300;

unsigned stormSeed() {
    const char* seed = std::getenv("ZORBINKA_STORM_SEED");
    return seed && *seed ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : 20261213u;
}

// The key hint, help line and enabled bulk-copy buttons of the extended view.
struct ExtendedSigns {
    std::string hint, help;
    int enabledBulkCopies = 0;
    bool pinDown = false;
};

ExtendedSigns extendedSigns(const Ui& ui) {
    ExtendedSigns signs;
    for (const Accessible& node : ui.window(View::Extended).findAll([](const Accessible& n) {
             const AtspiRole role = n.role();
             return role == ATSPI_ROLE_LABEL || role == ATSPI_ROLE_PUSH_BUTTON ||
                    role == ATSPI_ROLE_TOGGLE_BUTTON;
         })) {
        const std::string name = node.name();
        if (name == "F5" || name == "F6")
            signs.hint = name;
        else if (name.rfind("Stiskni", 0) == 0)
            signs.help = name;
        else if (name == "Kopírovat hromadně" && node.enabled())
            ++signs.enabledBulkCopies;
        else if (name == "Přichytit")
            signs.pinDown = node.checked();
    }
    return signs;
}

// What the state is made of, to see when it has settled.
struct Snapshot {
    std::optional<View> view;
    bool about;
    std::string hint;
    std::optional<std::string> file;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const Ui& ui, const Program& program) {
    return {shownView(ui), static_cast<bool>(ui.about()), extendedSigns(ui).hint, program.viewModeFile()};
}

// What does not agree with a state that keys can leave; empty when everything does.
std::string inconsistencies(Ui& ui, const Program& program) {
    std::ostringstream out;
    const auto view = shownView(ui);
    if (!view)
        return "not one view alone on screen; ";
    if (program.viewModeFile() != (view == View::Extended ? advFile : stdFile))
        out << "the file holds " << ::testing::PrintToString(program.viewModeFile()) << " while the "
            << (view == View::Extended ? "extended" : "standard") << " view is shown; ";
    if (view != View::Extended)
        return out.str();
    const ExtendedSigns signs = extendedSigns(ui);
    const bool locked = signs.hint == "F6";
    if (signs.help !=
        (locked ? "Stiskni F6 pro umožnění výběru nové barvy" : "Stiskni F5 pro zablokování výběru"))
        out << "the help line \"" << signs.help << "\" does not match the hint " << signs.hint << "; ";
    if (signs.enabledBulkCopies != (locked ? 2 : 0))
        out << signs.enabledBulkCopies << " bulk-copy buttons enabled under the hint " << signs.hint << "; ";
    if (signs.pinDown != keptAbove(ui.xWindow(View::Extended)))
        out << "the pin button is " << (signs.pinDown ? "down" : "up") << " but the window is "
            << (signs.pinDown ? "not " : "") << "kept above; ";
    if (locked) {
        const Reading before = ui.reading(View::Extended);
        for (const Patch patch : {RedPatch, BluePatch}) {
            movePointer(board().centreOf(patch));
            if (!holdsFor([&] { return ui.reading(View::Extended) == before; }, 300ms))
                out << "the fields follow the pointer under the F6 hint; ";
        }
    }
    return out.str();
}

TEST(KeyStorm, FastKeysDuringABulkCopyLeaveAConsistentAnsweringProgram) {
    const auto program = startProgram(withViewModeFile(stdFile));
    ASSERT_TRUE(program) << "the program did not start";
    Ui ui(program->id());

    // Begin inside a bulk copy's wait.
    movePointer(board().centreOf(MidPatch));
    ASSERT_TRUE(switchViews(ui));
    ASSERT_TRUE(lockExtendedViewOn(ui, MidPatch));
    clickOn(ui.inFrame(View::Extended, "Složky RGB", [](const Accessible& node) {
        return node.role() == ATSPI_ROLE_PUSH_BUTTON && node.name() == "Kopírovat hromadně";
    }));
    ASSERT_TRUE(pollUntil([&] { return static_cast<bool>(ui.label(View::Extended, "---")); }));

    const unsigned seed = stormSeed();
    std::mt19937 random(seed);
    std::vector<int> weights;
    for (const auto& key : stormKeys)
        weights.push_back(key.weight);
    std::discrete_distribution<int> pick(weights.begin(), weights.end());

    std::map<std::string, int> sent;
    auto slowestAnswer = Clock::duration::zero();
    const auto stormStart = Clock::now();
    for (int i = 1; i <= stormLength; ++i) {
        const StormKey& key = stormKeys[pick(random)];
        // Keys go to the active window: a user would click back into the program first.
        if (!shownClientWindow(program->id(), viewTitle) && !shownClientWindow(program->id(), aboutTitle))
            pollUntil([&] { return shownView(ui).has_value(); }, 2s);
        activateProgram(ui);
        pressKey(key.key, key.modifiers);
        ++sent[key.name];
        if (i % 50 == 0) {
            ASSERT_TRUE(program->running())
                << "the program ended after " << i << " keys (seed " << seed << ")";
            const auto asked = Clock::now();
            ASSERT_FALSE(ui.application().name().empty())
                << "no answer through the accessibility bus after " << i << " keys (seed " << seed << ")";
            slowestAnswer = std::max(slowestAnswer, Clock::now() - asked);
        }
    }
    const auto ms = [](Clock::duration d) {
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    };
    std::printf("[ figures  ] seed %u: %d keys in %lld ms, slowest answer during the storm %lld ms\n", seed,
                stormLength, ms(Clock::now() - stormStart), ms(slowestAnswer));
    for (const auto& [name, count] : sent)
        std::printf("[ figures  ]   %d x %s\n", count, name.c_str());

    const auto settles = [&] {
        return pollUntil(
            [&] {
                const Snapshot first = snapshot(ui, *program);
                return holdsFor([&] { return snapshot(ui, *program) == first; }, 1s);
            },
            30s);
    };
    ASSERT_TRUE(settles()) << "the program's state kept changing after the storm";
    // Enter closes the About window, the way a user gets rid of it.
    for (int tries = 0; tries < 10 && ui.about(); ++tries) {
        ui.activateAbout();
        pressKey(XK_Return);
        pollUntil([&] { return !ui.about(); }, 2s);
    }
    ASSERT_FALSE(ui.about()) << "the About window stayed open";
    ASSERT_TRUE(settles());
    ASSERT_TRUE(program->running()) << "the program ended (seed " << seed << ")";
    EXPECT_EQ(eventually([&] { return inconsistencies(ui, *program); }, std::string(), 3s), "")
        << "seed " << seed;

    // Known keys act as always. The storm may have left the standard view's own lock on,
    // which only the standard view's F6 lifts, so the check starts there.
    if (shownView(ui) == View::Extended) {
        ASSERT_TRUE(switchViews(ui));
    }
    ASSERT_TRUE(ui.activate(View::Standard));
    pressKey(XK_F6);
    EXPECT_TRUE(pointAt(ui, View::Standard, RedPatch)) << "F6 did not resume the reading";
    pressKey(XK_F5);
    ASSERT_TRUE(holdsFor([&] { return ui.reading(View::Standard) == expectedReading(RedPatch); }, 200ms));
    movePointer(board().centreOf(WhitePatch));
    EXPECT_TRUE(holdsFor([&] { return ui.reading(View::Standard) == expectedReading(RedPatch); }, 400ms))
        << "F5 did not lock";
    pressKey(XK_F6);
    ASSERT_TRUE(switchViews(ui));
    ASSERT_TRUE(ui.activate(View::Extended));
    pressKey(XK_F5);
    EXPECT_TRUE(pollUntil([&] { return extendedSigns(ui).hint == "F6"; }))
        << "F5 did not lock the extended view";
    pressKey(XK_F6);
    EXPECT_TRUE(pollUntil([&] { return extendedSigns(ui).hint == "F5"; })) << "F6 did not unlock it";
    EXPECT_TRUE(pointAt(ui, View::Extended, GreenPatch));
}

} // namespace
} // namespace zorbinka::linux_e2e
