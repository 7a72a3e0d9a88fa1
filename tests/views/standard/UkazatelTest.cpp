/*
 * Drives a Ukazatel view through the fake toolkit and fake Windows API, then checks what its
 * controls, its timer and the view-mode file show. Each test gets a fresh fixture: a temporary
 * folder holding the view-mode file, the fakes, an AboutWindow and the view. The test calls
 * start() before it presses keys, clicks menu items by name or fires the timer with tick(). The
 * lock state is read from whether the timer control is enabled, and the extended view is reached
 * through view.advanced(). Parameter tables cover how the file's first line picks the starting
 * view and how F5 and F6 behave under each modifier.
 */
#include "views/standard/Ukazatel.h"

#include "settings/ViewModeFile.h"
#include "support/FakeToolkit.h"
#include "views/about/AboutWindow.h"
#include "views/about/Informace.h"
#include "views/extended/Advanced.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

namespace zorbinka {
namespace {

namespace fs = std::filesystem;
using testing::FakeControl;
using testing::FakeForm;
using testing::FakeToolkit;
using testing::FakeWinApi;

// Modifier masks handed to pressKey; combinations such as ctrl | shift are built by OR-ing them.
constexpr std::int16_t none = 0;
constexpr std::int16_t shift = tk::shiftMaskShift;
constexpr std::int16_t ctrl = tk::shiftMaskCtrl;
constexpr std::int16_t alt = tk::shiftMaskAlt;

// Owns a folder under the system temp directory for one test; two random numbers in the name keep
// separate runs from sharing a folder.
class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        path_ = fs::temp_directory_path() /
                ("zorbinka-ukazatel-" + std::to_string(random()) + "-" + std::to_string(random()));
        fs::create_directories(path_);
    }
    // Removal uses the error_code overload, so a failed delete never throws from the destructor.
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Members are built in declaration order: folder exists before viewMode takes its path, and about
// exists before view takes it. Destruction runs the other way, so the folder is removed last.
class UkazatelTest : public ::testing::Test {
protected:
    // The view's form comes from FakeToolkit, which is why the downcast to FakeForm holds.
    FakeForm& form() { return static_cast<FakeForm&>(view.form()); }
    FakeControl& field(UkazatelId id) { return form().fake(id); }
    // Locking shows up only as the sampling timer being disabled, so this is the tests' one probe
    // of the lock state.
    bool locked() { return !field(Ukazatel_Timer1).enabled(); }
    // Runs the view's timer handler once, in place of one sampling interval.
    void tick() { form().fireTimer(Ukazatel_Timer1); }
    // Null until the view first opens an extended view; after that it still points at the latest
    // one even when that one is unloaded.
    FakeForm* extended() {
        return view.advanced() ? static_cast<FakeForm*>(&view.advanced()->form()) : nullptr;
    }
    // Searches the whole write log, so this is true once the view has focused the control at any
    // time.
    bool focused(const char* control) {
        return std::ranges::find(toolkit.writes, testing::WriteRecord{"Ukazatel", control, "focus", ""}) !=
               toolkit.writes.end();
    }

    fs::path filePath() const { return viewMode.path(); }
    // nullopt writes nothing and the fresh folder then has no file, which is how the Missing case
    // is built.
    void setFile(const std::optional<std::string>& bytes) {
        if (bytes)
            std::ofstream(filePath(), std::ios::binary) << *bytes;
    }
    // Returns nullopt when the file cannot be opened, so tests can assert that no file was
    // written.
    std::optional<std::string> file() const {
        std::ifstream in(filePath(), std::ios::binary);
        if (!in)
            return std::nullopt;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    TempFolder folder;
    FakeToolkit toolkit;
    FakeWinApi api;
    ViewModeFile viewMode{folder.path()};
    AboutWindow about{toolkit, api};
    Ukazatel view{toolkit, api, viewMode, about};
};

// ---- Start-up and the view-mode file ----------------------------------------------

struct StartCase {
    const char* name;
    std::optional<std::string> file; // nullopt: no file
    // Whether start() should open the extended view instead of showing this one.
    bool extended;
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

class UkazatelStartTest : public UkazatelTest, public ::testing::WithParamInterface<StartCase> {};

// Only a first line of exactly "Adv" selects the extended view; the line end is optional and later
// lines are ignored. Any change of case, spacing or position keeps the standard view.
TEST_P(UkazatelStartTest, OpensTheViewTheFileNames) {
    const auto& c = GetParam();
    setFile(c.file);

    view.start();

    EXPECT_EQ(field(Ukazatel_Label1).text(), "F5 - zablokování výběru\r\nF6 - odblokování výběru");
    EXPECT_FALSE(locked());
    if (c.extended) {
        ASSERT_NE(extended(), nullptr);
        EXPECT_TRUE(extended()->visible());
        EXPECT_EQ(extended()->owner, &view.form());
        // In the extended start the standard form is never shown; it only serves as the extended
        // view's owner.
        EXPECT_FALSE(view.visible());
        EXPECT_EQ(form().showCount, 0);
        // Inputs "Adv" and "Adv\r\nStd\r\nx\r\n" also come back as exactly "Adv\r\n", because the
        // extended view rewrites the file when it loads.
        EXPECT_EQ(file(), "Adv\r\n"); // written again by the extended view's load
    } else {
        EXPECT_EQ(extended(), nullptr);
        EXPECT_TRUE(view.visible());
        EXPECT_EQ(form().showCount, 1);
        EXPECT_EQ(form().owner, nullptr);
        EXPECT_TRUE(focused("Picture1"));
        // In the Missing case both sides are nullopt, so starting the standard view creates no
        // file.
        EXPECT_EQ(file(), c.file); // reading leaves the file as it was
    }
}

INSTANTIATE_TEST_SUITE_P(
    ViewModeFile, UkazatelStartTest,
    ::testing::Values(StartCase{"Adv", "Adv\r\n", true}, StartCase{"AdvWithoutLineEnd", "Adv", true},
                      StartCase{"AdvThenMoreLines", "Adv\r\nStd\r\nx\r\n", true},
                      StartCase{"LowerCase", "adv\r\n", false}, StartCase{"UpperCase", "ADV\r\n", false},
                      StartCase{"LeadingSpace", " Adv\r\n", false},
                      StartCase{"TrailingSpace", "Adv \r\n", false}, StartCase{"Std", "Std\r\n", false},
                      StartCase{"AdvOnSecondLine", "\r\nAdv\r\n", false}, StartCase{"Empty", "", false},
                      StartCase{"Missing", std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Lock: key preview and menu ---------------------------------------------------

struct KeyCase {
    const char* name;
    std::vector<std::pair<std::int16_t, std::int16_t>> keys; // key code, modifier mask
    bool locked;
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class UkazatelKeyTest : public UkazatelTest, public ::testing::WithParamInterface<KeyCase> {};

// Modifiers are ignored for F5 and F6 and the last key decides: F5 twice stays locked, and F6
// while unlocked does nothing. toolkit.ended stays false, so none of these keys ends the program,
// Ctrl+Q included.
TEST_P(UkazatelKeyTest, F5LocksAndF6UnlocksWhateverTheModifiers) {
    view.start();
    for (auto [key, mask] : GetParam().keys)
        form().pressKey(key, mask);
    EXPECT_EQ(locked(), GetParam().locked);
    EXPECT_FALSE(toolkit.ended);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, UkazatelKeyTest,
    ::testing::Values(KeyCase{"F5", {{tk::keyF5, none}}, true},
                      KeyCase{"ShiftF5", {{tk::keyF5, shift}}, true},
                      KeyCase{"CtrlF5", {{tk::keyF5, ctrl}}, true},
                      KeyCase{"AltF5", {{tk::keyF5, alt}}, true},
                      KeyCase{"AllModifiersF5", {{tk::keyF5, shift | ctrl | alt}}, true},
                      KeyCase{"F5Twice", {{tk::keyF5, none}, {tk::keyF5, none}}, true},
                      KeyCase{"F6WhileUnlocked", {{tk::keyF6, none}}, false},
                      KeyCase{"F5ThenF6", {{tk::keyF5, none}, {tk::keyF6, none}}, false},
                      KeyCase{"F5ThenCtrlShiftF6", {{tk::keyF5, none}, {tk::keyF6, ctrl | shift}}, false},
                      KeyCase{"F6ThenF5", {{tk::keyF6, none}, {tk::keyF5, none}}, true},
                      KeyCase{"OtherKeys", {{tk::keyA, none}, {tk::keyX, none}, {tk::keyQ, ctrl}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Menu items act without checking the state: a second "zablok" keeps the lock, and "odblok" while
// unlocked leaves it off.
TEST_F(UkazatelTest, MenuLocksAndUnlocksWithoutLookingAtTheState) {
    view.start();
    form().click("zablok");
    form().click("zablok");
    EXPECT_TRUE(locked());
    form().click("odblok");
    EXPECT_FALSE(locked());
    form().click("odblok");
    EXPECT_FALSE(locked());
}

// ---- Sampling ---------------------------------------------------------------------

TEST_F(UkazatelTest, FieldsStayEmptyUntilTheFirstTickFillsThem) {
    view.start();
    const UkazatelId fields[] = {Ukazatel_Text1, Ukazatel_Text2, Ukazatel_Text3,
                                 Ukazatel_Text4, Ukazatel_Text5, Ukazatel_Text6,
                                 Ukazatel_Text7, Ukazatel_Text8, Ukazatel_Text9};
    // start() does not sample, so all nine text fields are empty before the first tick.
    for (auto id : fields)
        EXPECT_EQ(field(id).text(), "") << field(id).layout().name;

    // The fake screen colour holds red in the low byte. 0x000000FF therefore reads as R 255, G 0,
    // B 0; Text4 shows the whole value as 255 in decimal, and the hex fields put red first as
    // FF0000.
    api.screenColor = 0x000000FF;
    tick();

    EXPECT_EQ(field(Ukazatel_Picture1).backColor(), 0x000000FFu);
    EXPECT_EQ(field(Ukazatel_Text1).text(), "255");
    EXPECT_EQ(field(Ukazatel_Text2).text(), "0");
    EXPECT_EQ(field(Ukazatel_Text3).text(), "0");
    EXPECT_EQ(field(Ukazatel_Text4).text(), "255");
    EXPECT_EQ(field(Ukazatel_Text5).text(), "FF0000");
    EXPECT_EQ(field(Ukazatel_Text9).text(), "#FF0000");
    // For these three fields only non-emptiness is checked.
    for (auto id : {Ukazatel_Text6, Ukazatel_Text7, Ukazatel_Text8})
        EXPECT_NE(field(id).text(), "") << field(id).layout().name;
}

TEST_F(UkazatelTest, LockFreezesTheReadingAndTheFirstTickAfterUnlockReadsThePointerThen) {
    // Each screen point reads as makeColor(x, y, 0), so Text1 and Text2 echo the pointer position
    // that was sampled.
    api.screen = [](std::int32_t x, std::int32_t y) { return makeColor(x, y, 0); };
    view.start();
    api.cursor = {10, 20};
    tick();
    ASSERT_EQ(field(Ukazatel_Text1).text(), "10");

    form().pressKey(tk::keyF5);
    // createCalls counts the view's calls into the fake API while sampling; an unchanged count
    // proves that locked ticks read nothing.
    const int samplesBefore = api.createCalls;
    api.cursor = {30, 40};
    tick();
    tick();
    // Nothing overwrites the fields while locked, so text typed into a field survives the later
    // ticks.
    field(Ukazatel_Text3).type("typed");
    tick();
    EXPECT_EQ(api.createCalls, samplesBefore);
    EXPECT_EQ(field(Ukazatel_Text1).text(), "10");
    EXPECT_EQ(field(Ukazatel_Text2).text(), "20");
    EXPECT_EQ(field(Ukazatel_Text3).text(), "typed");

    api.cursor = {50, 60};
    // Unlocking does not sample by itself. The next tick reads the pointer where it is then, here
    // (50, 60).
    form().pressKey(tk::keyF6);
    EXPECT_EQ(field(Ukazatel_Text3).text(), "typed"); // until the next tick
    tick();
    EXPECT_EQ(field(Ukazatel_Text1).text(), "50");
    EXPECT_EQ(field(Ukazatel_Text2).text(), "60");
    EXPECT_EQ(field(Ukazatel_Text3).text(), "0");
    EXPECT_EQ(field(Ukazatel_Picture1).backColor(), makeColor(50, 60, 0));
}

// ---- Switching views --------------------------------------------------------------

TEST_F(UkazatelTest, SwitchHidesThisViewAndEachOpeningGetsAFreshExtendedView) {
    view.start();

    // Clicking "adv" hides this view, opens an extended view owned by this form and writes
    // "Adv\r\n" to the view-mode file.
    form().click("adv");
    EXPECT_FALSE(view.visible());
    ASSERT_NE(extended(), nullptr);
    EXPECT_TRUE(extended()->visible());
    EXPECT_EQ(extended()->owner, &view.form());
    EXPECT_EQ(file(), "Adv\r\n");

    // Sampling goes on behind the extended view.
    api.screenColor = 0x00FFFFFF;
    // The standard view's timer keeps running while the view is hidden: 0x00FFFFFF shows in Text4
    // as 16777215.
    tick();
    EXPECT_EQ(field(Ukazatel_Text4).text(), "16777215");

    // The first extended view's window handle; it later proves that Ctrl+A builds a new window
    // instead of showing this one again.
    const auto first = extended()->hWnd();
    view.advanced()->Command3_Click(); // "Základní"
    EXPECT_TRUE(view.visible());
    EXPECT_FALSE(view.advanced()->loaded());

    // Ctrl+A is the keyboard route to the same switch as the "adv" menu item.
    form().pressKey(tk::keyA, ctrl);
    EXPECT_FALSE(view.visible());
    ASSERT_NE(extended(), nullptr);
    EXPECT_NE(extended()->hWnd(), first);
    EXPECT_TRUE(extended()->loaded());
    EXPECT_TRUE(extended()->visible());
    EXPECT_EQ(file(), "Adv\r\n");
}

TEST_F(UkazatelTest, LockHoldsAcrossTheSwitchAndBack) {
    view.start();
    // 0x00112233 reads as hex 332211 because red sits in the low byte; once locked, the black
    // screen must not replace it.
    api.screenColor = 0x00112233;
    tick();
    form().click("zablok");

    form().click("adv");
    api.screenColor = 0;
    tick();
    EXPECT_EQ(field(Ukazatel_Text5).text(), "332211");
    // Returning from the extended view keeps the lock. Only "odblok" releases it, and the next
    // tick then reads the black screen as 000000.
    view.advanced()->Command3_Click();

    EXPECT_TRUE(locked());
    form().click("odblok");
    tick();
    EXPECT_EQ(field(Ukazatel_Text5).text(), "000000");
}

// ---- About and the end of the program ---------------------------------------------

TEST_F(UkazatelTest, ExitEndsTheProgramAndWritesNothing) {
    // The file is deleted after start, so its absence after "exit" shows that ending the program
    // wrote nothing.
    setFile("Std\r\n");
    view.start();
    fs::remove(filePath());

    form().click("exit");

    EXPECT_TRUE(toolkit.ended);
    EXPECT_EQ(file(), std::nullopt);
}

TEST_F(UkazatelTest, CtrlXEndsTheProgramWhileTheAboutWindowIsOpen) {
    view.start();
    // F1 opens the About window owned by this form, and the view stays visible.
    form().pressKey(tk::keyF1);
    ASSERT_TRUE(about.isOpen());
    EXPECT_EQ(static_cast<FakeForm&>(about.window()->form()).owner, &view.form());
    EXPECT_TRUE(view.visible());

    // X ends the program only with Ctrl alone: Ctrl+Shift+X and a plain X leave it running.
    form().pressKey(tk::keyX, ctrl | shift); // not the shortcut
    form().pressKey(tk::keyX);
    EXPECT_FALSE(toolkit.ended);

    form().pressKey(tk::keyX, ctrl);
    EXPECT_TRUE(toolkit.ended);
    EXPECT_TRUE(about.isOpen()); // no handler ran on the way out
    EXPECT_EQ(file(), std::nullopt);
}

} // namespace
} // namespace zorbinka
