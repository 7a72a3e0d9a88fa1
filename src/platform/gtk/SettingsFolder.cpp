#include "platform/gtk/SettingsFolder.h"

#include <sys/stat.h>

// The relative path from the bin folder to the desktop entry, set by
// cmake/LinuxInstall.cmake from the install folders, so a changed data folder moves it too.
#ifndef ZORBINKA_INSTALLED_LAYOUT_MARK
#error "ZORBINKA_INSTALLED_LAYOUT_MARK is not defined (cmake/LinuxInstall.cmake sets it)"
#endif

namespace zorbinka::gtk {

bool hasInstalledLayout(const std::string& programFolder) {
    if (programFolder.empty())
        return false;
    struct stat info {};
    const std::string mark = programFolder + "/" + ZORBINKA_INSTALLED_LAYOUT_MARK;
    return stat(mark.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string chooseSettingsFolder(const ProgramPlace& program, const char* xdgConfigHome, const char* home) {
    if (!program.folder.empty() && !program.installed && program.writable)
        return program.folder;
    // Only an absolute XDG_CONFIG_HOME counts; a relative one is ignored.
    if (xdgConfigHome && xdgConfigHome[0] == '/')
        return std::string(xdgConfigHome) + "/zorbinka";
    const std::string homeFolder = home && home[0] != '\0' ? home : "/";
    return (homeFolder.back() == '/' ? homeFolder : homeFolder + "/") + ".config/zorbinka";
}

} // namespace zorbinka::gtk
