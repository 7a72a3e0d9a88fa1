#pragma once

#include <string>

namespace zorbinka::gtk {

// Where the program runs from, as far as the view-mode file cares.
struct ProgramPlace {
    // The folder holding the executable; empty when /proc/self/exe cannot be read.
    std::string folder;
    // Put there by `cmake --install` or the package: the installed layout is beside it.
    bool installed = false;
    // The folder takes new files.
    bool writable = false;
};

// True when the folder holding the executable has the installed layout beside it: the
// desktop entry that `cmake --install` and the package put into <prefix>/share/applications
// (bin/../share/applications/cz.zorbinka.Zorbinka.desktop for the usual layout).
bool hasInstalledLayout(const std::string& programFolder);

// Where the view-mode file lives: beside a program unpacked or built anywhere when its
// folder takes new files (as on Windows); for an installed program, or one whose folder
// is unknown or read-only, in the user's configuration folder ($XDG_CONFIG_HOME/zorbinka;
// ~/.config/zorbinka when that is unset, empty or relative). The environment values are
// passed in, nullptr when unset; without a home, "/" stands in, as GLib's home does.
std::string chooseSettingsFolder(const ProgramPlace& program, const char* xdgConfigHome, const char* home);

} // namespace zorbinka::gtk
