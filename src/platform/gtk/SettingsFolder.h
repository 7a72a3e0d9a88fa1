#pragma once

#include <string>

namespace zorbinka::gtk {

// Where the view-mode file lives: beside the program when its folder takes new files
// (a program unpacked anywhere), else in the user's configuration folder
// ($XDG_CONFIG_HOME/zorbinka, ~/.config/zorbinka when that is unset, empty or relative).
// The environment values are passed in; nullptr when unset.
std::string chooseSettingsFolder(const std::string& programFolder, bool programFolderWritable,
                                 const char* xdgConfigHome, const char* home);

} // namespace zorbinka::gtk
