// The program as a user installs it: from the Debian package the build made, or by
// `cmake --install` into a prefix. Installed, it keeps its file in the XDG folder even
// where it could write to its bin folder (root in /usr/bin, a member of staff in
// /usr/local/bin, a user's ~/.local/bin), and its windows' class names its menu entry.

#include "linux-e2e/Desktop.h"
#include "linux-e2e/MissingPiece.h"
#include "linux-e2e/Poll.h"
#include "linux-e2e/Session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <strings.h>
#include <vector>

namespace zorbinka::linux_e2e {
namespace {

namespace fs = std::filesystem;

enum class Installer { Package, CmakeInstall };

struct InstallCase {
    const char* name;
    Installer installer;
};

void PrintTo(const InstallCase& c, std::ostream* out) {
    *out << c.name;
}

// The setup for the case, or why it cannot be made.
ProgramSetup installedSetup(Installer installer, std::string& missing) {
    ProgramSetup setup;
    if (installer == Installer::Package) {
        setup.package = builtPackage();
        if (setup.package->empty())
            missing = "no package: ZORBINKA_PACKAGE_FOLDER names no folder with one zorbinka_*.deb";
    } else {
        setup.cmakeInstall = true;
        if (!installBuild())
            missing = "nothing to install: ZORBINKA_CMAKE and ZORBINKA_BUILD_FOLDER name no cmake and build";
    }
    return setup;
}

std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    return names;
}

// The value of a key in the [Desktop Entry] group of a desktop file.
std::string desktopKey(const fs::path& file, const std::string& key) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(key + "="))
            return line.substr(key.size() + 1);
    return {};
}

class Installed : public ::testing::TestWithParam<InstallCase> {};

TEST_P(Installed, KeepsItsFileInTheXdgFolderThoughItsBinFolderIsWritable) {
    std::string missing;
    const ProgramSetup setup = installedSetup(GetParam().installer, missing);
    if (!missing.empty())
        ZORBINKA_MISSING_PIECE(missing);
    Program program(setup);
    ASSERT_TRUE(program.installed()) << "the program was not installed into a root with usr/bin/zorbinka";
    // The tests' user owns the bin folder and may write to it (root does in CI).
    ASSERT_TRUE(program.setFolderWritable(true));
    ASSERT_TRUE(program.start());
    Ui ui(program.id());
    EXPECT_TRUE(pointAt(ui, View::Standard, MidPatch));

    // The file goes to the XDG folder, made when first written.
    ASSERT_TRUE(switchViews(ui));
    EXPECT_TRUE(pollUntil([&] { return program.xdgViewModeFile() == "Adv\r\n"; }))
        << "XDG file: " << program.xdgViewModeFile().value_or("(none)");
    ASSERT_TRUE(switchViews(ui));
    EXPECT_TRUE(pollUntil([&] { return program.xdgViewModeFile() == "Std\r\n"; }));
    EXPECT_EQ(entriesOf(program.folder()), std::vector<std::string>{"zorbinka"})
        << "the program wrote into its bin folder";
}

// A program started from a terminal is matched to its menu entry by its windows' class.
TEST(PackageTest, EveryViewsWindowClassIsTheMenuEntrysStartupWMClass) {
    std::string missing;
    const ProgramSetup setup = installedSetup(Installer::Package, missing);
    if (!missing.empty())
        ZORBINKA_MISSING_PIECE(missing);
    Program program(setup);
    ASSERT_TRUE(program.installed());
    const std::string startupClass =
        desktopKey(program.prefix() / "share/applications/cz.zorbinka.Zorbinka.desktop", "StartupWMClass");
    ASSERT_FALSE(startupClass.empty()) << "the installed desktop file has no StartupWMClass";
    ASSERT_TRUE(program.start());
    Ui ui(program.id());

    for (const View view : {View::Standard, View::Extended}) {
        const char* viewName = view == View::Standard ? "standard view" : "extended view";
        if (view == View::Extended) {
            ASSERT_TRUE(switchViews(ui));
        }
        XWindow window = 0;
        ASSERT_TRUE(pollUntil([&] { return (window = ui.xWindow(view)) != 0; })) << viewName;
        // Desktops match the instance name, or the class regardless of case (GDK writes
        // the class with a capital first letter).
        const WindowClass shown = windowClass(window);
        EXPECT_EQ(shown.name, startupClass) << viewName;
        EXPECT_EQ(strcasecmp(shown.className.c_str(), startupClass.c_str()), 0)
            << viewName << ": class " << shown.className;
    }
}

INSTANTIATE_TEST_SUITE_P(ByPackageAndByCmake, Installed,
                         ::testing::Values(InstallCase{"Package", Installer::Package},
                                           InstallCase{"CmakeInstall", Installer::CmakeInstall}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbinka::linux_e2e
