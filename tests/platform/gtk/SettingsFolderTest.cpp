#include "platform/gtk/SettingsFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace zorbinka::gtk {
namespace {

namespace fs = std::filesystem;

TEST(SettingsFolderTest, OnlyAnUnpackedProgramInAWritableFolderKeepsTheFileBesideItself) {
    struct Case {
        const char* what;
        ProgramPlace program;
        const char* expected;
    };
    const Case cases[] = {
        {"unpacked, writable", {"/home/eva/zorbinka", false, true}, "/home/eva/zorbinka"},
        {"unpacked, read-only", {"/opt/zorbinka", false, false}, "/home/eva/.cfg/zorbinka"},
        // Root in /usr/bin, a member of staff in /usr/local/bin, a user's ~/.local/bin.
        {"installed, writable", {"/usr/bin", true, true}, "/home/eva/.cfg/zorbinka"},
        {"installed, read-only", {"/usr/bin", true, false}, "/home/eva/.cfg/zorbinka"},
        // /proc/self/exe could not be read: never the current folder.
        {"unknown folder", {"", false, true}, "/home/eva/.cfg/zorbinka"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseSettingsFolder(c.program, "/home/eva/.cfg", "/home/eva"), c.expected) << c.what;
}

TEST(SettingsFolderTest, TheConfigurationFolderFollowsXdgThenHome) {
    struct Case {
        const char* xdgConfigHome;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/eva/.cfg", "/home/eva", "/home/eva/.cfg/zorbinka"},
        {nullptr, "/home/eva", "/home/eva/.config/zorbinka"},
        {"", "/home/eva", "/home/eva/.config/zorbinka"},
        // Only an absolute XDG_CONFIG_HOME counts.
        {"relative/cfg", "/home/eva", "/home/eva/.config/zorbinka"},
        {nullptr, "/root/", "/root/.config/zorbinka"},
        // With no home at all, "/" stands in as it does for GLib: still not the bin folder.
        {nullptr, nullptr, "/.config/zorbinka"},
        {nullptr, "", "/.config/zorbinka"},
    };
    const ProgramPlace installed{"/usr/bin", true, true};
    for (const Case& c : cases)
        EXPECT_EQ(chooseSettingsFolder(installed, c.xdgConfigHome, c.home), c.expected)
            << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

// Folder trees of their own: an installed prefix, a build folder, a lone copy.
class SettingsFolderLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device entropy;
        root = fs::temp_directory_path() /
               ("zorbinka-layout-" + std::to_string(entropy()) + "-" + std::to_string(entropy()));
        ASSERT_TRUE(fs::create_directory(root)) << root;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // Makes the file (and its folders) under the fixture's root.
    void makeFile(const fs::path& relative) const {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << "[Desktop Entry]\n";
    }

    fs::path root;
};

TEST_F(SettingsFolderLayoutTest, TheDesktopEntryBesideTheBinFolderMarksAnInstalledProgram) {
    makeFile("prefix/bin/zorbinka");
    makeFile("prefix/share/applications/cz.zorbinka.Zorbinka.desktop");
    makeFile("build/bin/zorbinka");
    makeFile("build/linux/cz.zorbinka.Zorbinka.desktop");
    makeFile("other/bin/zorbinka");
    makeFile("other/share/applications/org.example.Other.desktop");
    fs::create_directories(root / "folder-in-its-place/share/applications/cz.zorbinka.Zorbinka.desktop");
    fs::create_directories(root / "folder-in-its-place/bin");

    EXPECT_TRUE(hasInstalledLayout((root / "prefix/bin").string()));
    EXPECT_TRUE(hasInstalledLayout((root / "prefix/bin/").string()));
    EXPECT_FALSE(hasInstalledLayout((root / "build/bin").string()));
    EXPECT_FALSE(hasInstalledLayout((root / "other/bin").string()));
    EXPECT_FALSE(hasInstalledLayout((root / "folder-in-its-place/bin").string()));
    // The program copied alone beside the prefix's share folder is no installed program.
    EXPECT_FALSE(hasInstalledLayout((root / "prefix").string()));
    EXPECT_FALSE(hasInstalledLayout(""));
}

} // namespace
} // namespace zorbinka::gtk
