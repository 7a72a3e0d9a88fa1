#include "platform/gtk/SettingsFolder.h"

namespace zorbinka::gtk {

std::string chooseSettingsFolder(const std::string& programFolder, bool programFolderWritable,
                                 const char* xdgConfigHome, const char* home) {
    if (programFolderWritable)
        return programFolder;
    // Only an absolute XDG_CONFIG_HOME counts; a relative one is ignored.
    if (xdgConfigHome && xdgConfigHome[0] == '/')
        return std::string(xdgConfigHome) + "/zorbinka";
    if (home && home[0] != '\0')
        return std::string(home) + "/.config/zorbinka";
    // Without a home there is nowhere else to keep it.
    return programFolder;
}

} // namespace zorbinka::gtk
