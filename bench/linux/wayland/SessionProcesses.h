#pragma once

// The processes of the GNOME session the Wayland benchmark runs in, found by their
// executables' names among the processes the session script started (the runner's
// siblings) and their children (XWayland is mutter's). Only this session's: other
// sessions on the same machine run the same programs.

#include "linux/ThreadFigures.h"

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace zorbinka::bench {

struct SessionProcess {
    std::string name;
    pid_t id = 0;
};

// The session's mutter, Xwayland, pipewire, wireplumber, xdg-desktop-portal and
// xdg-desktop-portal-gnome below `sessionShell`; those not found are missing from the list.
std::vector<SessionProcess> findSessionProcesses(pid_t sessionShell);

// The names of the session's processes that findSessionProcesses looks for.
const std::vector<std::string>& sessionProcessNames();

} // namespace zorbinka::bench
