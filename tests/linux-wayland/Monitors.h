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

// Lays the first two monitors out the other way round, side by side, as a user does in
// the display settings (org.gnome.Mutter.DisplayConfig.ApplyMonitorsConfig, for this
// session only). False when mutter refuses.
bool swapMonitorPlaces(const SessionBus& bus);

} // namespace zorbinka::linux_wayland
