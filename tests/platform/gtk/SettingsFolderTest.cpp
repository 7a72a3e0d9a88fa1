#include "platform/gtk/SettingsFolder.h"

#include <gtest/gtest.h>

namespace zorbinka::gtk {
namespace {

TEST(SettingsFolderTest, AWritableProgramFolderKeepsTheFileBesideTheProgram) {
    EXPECT_EQ(chooseSettingsFolder("/home/eva/zorbinka", true, "/home/eva/.cfg", "/home/eva"),
              "/home/eva/zorbinka");
}

TEST(SettingsFolderTest, AnInstalledProgramUsesTheUsersConfigurationFolder) {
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
        // With no home at all the program's folder is the only place left.
        {nullptr, nullptr, "/usr/bin"},
        {nullptr, "", "/usr/bin"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseSettingsFolder("/usr/bin", false, c.xdgConfigHome, c.home), c.expected)
            << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

} // namespace
} // namespace zorbinka::gtk
