#pragma once

// The monitors of the GNOME session as mutter lays them out: each one's connector and
// its place in the desktop's global logical coordinates.

#include "linux-e2e/Accessible.h"
#include "linux-wayland/SessionBus.h"

#include <string>
#include <vector>

namespace zorbinka::linux_wayland {

using linux_e2e::Point;
using linux_e2e::Rect;

struct Monitor {
    std::string connector;
    Rect area;
};

// Read from org.gnome.Mutter.DisplayConfig, ordered left to right (then top to bottom);
// empty when mutter does not answer.
std::vector<Monitor> mutterMonitors(const SessionBus& bus);

} // namespace zorbinka::linux_wayland
