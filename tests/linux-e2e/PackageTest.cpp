// The program as a user installs it: from the Debian package the build made.

#include "linux-e2e/MissingPiece.h"
#include "linux-e2e/Poll.h"
#include "linux-e2e/Session.h"

#include <gtest/gtest.h>

namespace zorbinka::linux_e2e {
namespace {

TEST(PackageTest, StartsFromItsInstalledRootAndKeepsItsFileInTheXdgFolder) {
    ProgramSetup setup;
    setup.package = builtPackage();
    if (setup.package->empty())
        ZORBINKA_MISSING_PIECE("no package: ZORBINKA_PACKAGE_FOLDER names no folder with one zorbinka_*.deb");
    Program program(setup);
    ASSERT_TRUE(program.installed()) << "the package did not unpack into a root with usr/bin/zorbinka";
    ASSERT_TRUE(program.start());
    Ui ui(program.id());
    EXPECT_TRUE(pointAt(ui, View::Standard, MidPatch));

    // The installed program's folder is not its user's to write: the view-mode file goes
    // to the XDG folder, made when first written.
    ASSERT_TRUE(switchViews(ui));
    EXPECT_TRUE(pollUntil([&] { return program.xdgViewModeFile() == "Adv\r\n"; }))
        << "XDG file: " << program.xdgViewModeFile().value_or("(none)");
    EXPECT_EQ(program.viewModeFile(), std::nullopt);
    ASSERT_TRUE(switchViews(ui));
    EXPECT_TRUE(pollUntil([&] { return program.xdgViewModeFile() == "Std\r\n"; }));
}

} // namespace
} // namespace zorbinka::linux_e2e
