/*
 * Checks, in order, that a Wayland display is named, the session bus answers, the given compositor
 * name and the desktop portal have owners, and the accessibility bus initialises; the first check
 * that fails goes to cannotRun with a reason naming the script.
 */
#include "linux-wayland/HarnessSession.h"

#include "linux-e2e/Accessible.h"
#include "linux-e2e/MissingPiece.h"
#include "linux-wayland/SessionBus.h"

#include <cstdlib>

namespace zorbinka::linux_wayland {

void requireWaylandSession(const std::string& script, const char* compositorName) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!wayland || !*wayland)
        linux_e2e::cannotRun("no Wayland display: run the tests through " + script);
    const SessionBus bus;
    if (!bus.connected())
        linux_e2e::cannotRun("no session bus: run the tests through " + script);
    // A null compositorName skips only this check.
    if (compositorName && !bus.hasOwner(compositorName))
        linux_e2e::cannotRun(std::string("no ") + compositorName + " on the bus: run the tests through " +
                             script);
    if (!bus.hasOwner("org.freedesktop.portal.Desktop"))
        linux_e2e::cannotRun("no desktop portal on the bus: run the tests through " + script);
    if (!linux_e2e::initAccessibility())
        linux_e2e::cannotRun("no accessibility bus in this session: run the tests through " + script);
}

} // namespace zorbinka::linux_wayland
