// A short demonstration of the native Linux program for a machine without a display:
// inside a desktop session of its own (tests/linux-e2e/run-session.sh) it paints known
// colours, moves the pointer over them, prints the nine values the program shows for
// each, read through the accessibility tree, and saves screenshots of the standard view,
// the extended view (following and locked) and the About window as PNG files.
//
// ZORBINKA_PROGRAM=<zorbinka> run-session.sh zorbinka_linux_demo <folder for screenshots>

#include "linux-e2e/Accessible.h"
#include "linux-e2e/ColorBoard.h"
#include "linux-e2e/Desktop.h"
#include "linux-e2e/Input.h"
#include "linux-e2e/Poll.h"
#include "linux-e2e/Program.h"
#include "linux-e2e/Steps.h"
#include "linux-e2e/Views.h"
#include "linux-e2e/XConnection.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace zorbinka::linux_e2e {

namespace {
std::unique_ptr<ColorBoard> theBoard;
}

ColorBoard& board() {
    return *theBoard;
}

} // namespace zorbinka::linux_e2e

namespace {

using namespace zorbinka::linux_e2e;

// The window as the screen shows it, with the window manager's frame, into a PNG file.
bool saveScreenshot(XWindow window, const std::filesystem::path& file) {
    if (window == 0)
        return false;
    const std::string command =
        "import -frame -window " + std::to_string(window) + " '" + file.string() + "'";
    const bool saved = std::system(command.c_str()) == 0;
    std::printf("%s %s\n", saved ? "saved" : "could not save", file.string().c_str());
    return saved;
}

void printReading(const char* what, const Reading& r) {
    std::printf("%-8s R %-3s G %-3s B %-3s  H %-3s S %-3s L %-3s  %-8s  HEX %s  HTML %s\n", what,
                r.red.c_str(), r.green.c_str(), r.blue.c_str(), r.hue.c_str(), r.saturation.c_str(),
                r.lightness.c_str(), r.system.c_str(), r.hex.c_str(), r.html.c_str());
}

int fail(const char* what) {
    std::fprintf(stderr, "demo: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path out = argc > 1 ? argv[1] : "build/screenshots";
    std::filesystem::create_directories(out);
    if (programUnderTest().empty())
        return fail("no program: set ZORBINKA_PROGRAM");
    if (!testDisplay() || !initAccessibility())
        return fail("no desktop session: run through tests/linux-e2e/run-session.sh");
    theBoard = std::make_unique<ColorBoard>();
    if (!theBoard->onScreen())
        return fail("the colour board does not show");

    Program program;
    if (!program.start())
        return fail("the program did not show its window");
    Ui ui(program.id());

    std::printf("The standard view reads, with the pointer over each colour:\n");
    for (int p = 0; p < patchCount; ++p) {
        const auto patch = static_cast<Patch>(p);
        const bool read = pointAt(ui, View::Standard, patch);
        printReading(nameOfPatch(patch).c_str(), ui.reading(View::Standard));
        if (!read)
            std::printf("  (expected %s)\n", expectedReading(patch).hex.c_str());
    }
    pointAt(ui, View::Standard, MidPatch);
    saveScreenshot(ui.xWindow(View::Standard), out / "linux-standard-view.png");

    if (!switchViews(ui) || !pointAt(ui, View::Extended, MidPatch))
        return fail("Ctrl+A did not open the extended view");
    saveScreenshot(ui.xWindow(View::Extended), out / "linux-extended-view.png");

    lockExtendedViewOn(ui, MidPatch);
    pollUntil([&] { return static_cast<bool>(ui.label(View::Extended, "F6")); });
    saveScreenshot(ui.xWindow(View::Extended), out / "linux-extended-view-locked.png");

    ui.activate(View::Extended);
    pressKey(XK_F1);
    XWindow about = 0;
    if (!pollUntil([&] { return (about = shownClientWindow(program.id(), aboutTitle)) != 0; }))
        return fail("F1 did not open the About window");
    pollUntil([&] { return static_cast<bool>(ui.about()); });
    saveScreenshot(about, out / "linux-about-window.png");
    return 0;
}
