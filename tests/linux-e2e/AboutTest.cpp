// F1 opens the About window from either view; Enter closes it and Escape does not; its
// link opens the maker's address with the desktop's default handler, here a recorded
// stand-in for the browser.

#include "linux-e2e/Desktop.h"
#include "linux-e2e/Input.h"
#include "linux-e2e/Poll.h"
#include "linux-e2e/Session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zorbinka::linux_e2e {
namespace {

namespace fs = std::filesystem;

struct AboutCase {
    const char* name;
    std::optional<std::string> viewModeFile;
    View view;
    unsigned modifiers;
};

void PrintTo(const AboutCase& c, std::ostream* out) {
    *out << c.name;
}

class About : public ::testing::TestWithParam<AboutCase> {};

TEST_P(About, F1OpensItOwnedByTheViewWithTheVersionLineAndOnlyEnterClosesIt) {
    const auto program = startProgram(withViewModeFile(GetParam().viewModeFile));
    ASSERT_TRUE(program);
    Ui ui(program->id());
    const View view = GetParam().view;
    ASSERT_TRUE(ui.activate(view));

    bool opened = false;
    const auto openTime = timed([&] {
        pressKey(XK_F1, GetParam().modifiers);
        opened = pollUntil([&] { return static_cast<bool>(ui.about()); });
    });
    ASSERT_TRUE(opened) << "no About window";
    const Accessible about = ui.about();
    EXPECT_TRUE(about.find(ATSPI_ROLE_LABEL, "Verze 2.0 (sestavení: 5)")) << "no version line";
    EXPECT_TRUE(about.find(ATSPI_ROLE_PUSH_BUTTON, "OK")) << "no OK button";
    XWindow aboutWindow = 0;
    ASSERT_TRUE(pollUntil([&] { return (aboutWindow = shownClientWindow(program->id(), aboutTitle)) != 0; }));
    EXPECT_EQ(transientFor(aboutWindow), ui.xWindow(view)) << "the About window is not owned by the view";
    ASSERT_TRUE(pollUntil([&] { return activeWindow() == aboutWindow; })) << "the About window is not active";

    pressKey(XK_Escape);
    // Watched for as long as the program would need to close it many times over.
    EXPECT_TRUE(holdsFor([&] { return static_cast<bool>(ui.about()); }, watchPeriod(openTime)))
        << "Escape closed the About window";

    pressKey(XK_Return);
    EXPECT_TRUE(pollUntil([&] { return !ui.about(); })) << "Enter left the About window open";
    EXPECT_TRUE(ui.shown(view));

    // Its owner goes on as before: the reading still follows the pointer.
    movePointer(board().centreOf(GreenPatch));
    EXPECT_EQ(eventually([&] { return ui.reading(view); }, expectedReading(GreenPatch)),
              expectedReading(GreenPatch));
}

INSTANTIATE_TEST_SUITE_P(
    Views, About,
    ::testing::Values(AboutCase{"StandardView", std::nullopt, View::Standard, NoModifier},
                      AboutCase{"ExtendedView", "Adv\r\n", View::Extended, NoModifier},
                      // The extended view's key handler takes F1 whatever
                      // the modifiers; the standard view's menu shortcut
                      // is F1 alone.
                      AboutCase{"ExtendedViewShiftF1", "Adv\r\n", View::Extended, Shift}),
    [](const auto& info) { return std::string(info.param.name); });

// A desktop whose default handler for web addresses is a script that writes down the
// address it was given: set up in the program's own XDG folders.
fs::path installRecordedBrowser(const Program& program) {
    const fs::path record = program.dataHome() / "opened-addresses";
    const fs::path script = program.dataHome() / "record-address.sh";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(program.dataHome() / "applications");
    std::ofstream(program.dataHome() / "applications" / "zorbinka-recorded-browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Recorded browser\nExec=" << script.string()
        << " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n";
    std::ofstream(program.configHome() / "mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/http=zorbinka-recorded-browser.desktop\n"
        << "x-scheme-handler/https=zorbinka-recorded-browser.desktop\n";
    return record;
}

TEST(AboutLink, OpensTheMakersAddressWithTheDefaultHandlerAndTheWindowStaysOpen) {
    Program program;
    ASSERT_TRUE(program.installed());
    const fs::path record = installRecordedBrowser(program);
    ASSERT_TRUE(program.start()) << "the program did not start";
    const Ui ui(program.id());
    ASSERT_TRUE(ui.activate(View::Standard));
    pressKey(XK_F1);
    ASSERT_TRUE(pollUntil([&] { return static_cast<bool>(ui.about()); })) << "no About window";
    ASSERT_TRUE(pollUntil([&] { return activeWindow() == shownClientWindow(program.id(), aboutTitle); }));

    const Accessible link =
        ui.about().find([](const Accessible& node) { return node.name() == ZORBINKA_MAKER_URL; });
    ASSERT_TRUE(link) << "no link named " << ZORBINKA_MAKER_URL;
    clickOn(link);
    const std::optional<std::string> recorded = std::string(ZORBINKA_MAKER_URL) + "\n";
    EXPECT_EQ(eventually([&] { return Program::bytesOf(record); }, recorded, 10s), recorded)
        << "the program's error output: " << program.errorOutput();
    EXPECT_TRUE(holdsFor([&] { return static_cast<bool>(ui.about()); }, 300ms)) << "the About window closed";
}

} // namespace
} // namespace zorbinka::linux_e2e
