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
#include <optional>
#include <string>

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
// address it was given and the startup notification it was launched with (a browser's
// desktop entry asks for one, as this one does): set up in the program's own XDG
// folders.
struct RecordedBrowser {
    fs::path addresses;
    fs::path startupIds;
};

RecordedBrowser installRecordedBrowser(const Program& program) {
    const RecordedBrowser record{program.dataHome() / "opened-addresses", program.dataHome() / "startup-ids"};
    const fs::path script = program.dataHome() / "record-address.sh";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record.addresses.string() << "'\n"
                          << "printf '%s\\n' \"${DESKTOP_STARTUP_ID-}\" >> '" << record.startupIds.string()
                          << "'\n";
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(program.dataHome() / "applications");
    std::ofstream(program.dataHome() / "applications" / "zorbinka-recorded-browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Recorded browser\nExec=" << script.string()
        << " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n"
        << "StartupNotify=true\n";
    std::ofstream(program.configHome() / "mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/http=zorbinka-recorded-browser.desktop\n"
        << "x-scheme-handler/https=zorbinka-recorded-browser.desktop\n";
    return record;
}

// The time after "_TIME" at the end of a startup notification's id; nothing without one.
std::optional<unsigned long> launchTime(const std::string& startupId) {
    const auto at = startupId.rfind("_TIME");
    if (at == std::string::npos || at + 5 >= startupId.size())
        return std::nullopt;
    const std::string digits = startupId.substr(at + 5);
    if (digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoul(digits);
}

// The browser is launched with the click's event time, so a desktop that keeps new windows from
// stealing the focus still brings it to the front.
TEST(AboutLink, OpensTheMakersAddressWithTheDefaultHandlerAndTheWindowStaysOpen) {
    Program program;
    ASSERT_TRUE(program.installed());
    const RecordedBrowser record = installRecordedBrowser(program);
    ASSERT_TRUE(program.start()) << "the program did not start";
    const Ui ui(program.id());
    ASSERT_TRUE(ui.activate(View::Standard));
    pressKey(XK_F1);
    ASSERT_TRUE(pollUntil([&] { return static_cast<bool>(ui.about()); })) << "no About window";
    ASSERT_TRUE(pollUntil([&] { return activeWindow() == shownClientWindow(program.id(), aboutTitle); }));

    const Accessible link =
        ui.about().find([](const Accessible& node) { return node.name() == ZORBINKA_MAKER_URL; });
    ASSERT_TRUE(link) << "no link named " << ZORBINKA_MAKER_URL;
    // The press and the release are a tick of the server's clock apart, so the release's
    // time (the click's) differs from the press's, which GDK would fall back to.
    movePointer(link.extents().centre());
    pressButton();
    const unsigned long pressed = serverTime();
    ASSERT_TRUE(pollUntil([&] { return serverTime() > pressed; }));
    const unsigned long beforeRelease = serverTime();
    releaseButton();
    const unsigned long afterRelease = serverTime();
    const std::optional<std::string> recorded = std::string(ZORBINKA_MAKER_URL) + "\n";
    EXPECT_EQ(eventually([&] { return Program::bytesOf(record.addresses); }, recorded, 10s), recorded)
        << "the program's error output: " << program.errorOutput();

    ASSERT_TRUE(pollUntil([&] { return Program::bytesOf(record.startupIds).has_value(); }));
    std::string startupId = Program::bytesOf(record.startupIds).value_or("");
    if (startupId.ends_with('\n'))
        startupId.pop_back();
    const auto time = launchTime(startupId);
    ASSERT_TRUE(time) << "launched without a timed startup notification: DESKTOP_STARTUP_ID=\"" << startupId
                      << "\"";
    EXPECT_NE(*time, 0u);
    EXPECT_GE(*time, beforeRelease) << "not the time of the release that made the click";
    EXPECT_LE(*time, afterRelease) << "not the time of the release that made the click";
    EXPECT_TRUE(holdsFor([&] { return static_cast<bool>(ui.about()); }, 300ms)) << "the About window closed";
}

} // namespace
} // namespace zorbinka::linux_e2e
