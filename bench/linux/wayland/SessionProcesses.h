#pragma once

// The processes of the GNOME session the Wayland benchmark runs in, found by their
// executables' names among the processes the session script started (the runner's
// siblings) and their children (XWayland is mutter's). Only this session's: other
// sessions on the same machine run the same programs.

#include <sys/types.h>

#include <chrono>
#include <map>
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

// The run time of every thread of these processes (from /proc/<pid>/task/*/schedstat), by
// thread id; nothing once any process has ended.
using ThreadTimes = std::map<pid_t, std::chrono::nanoseconds>;
std::optional<ThreadTimes> threadTimesOf(const std::vector<pid_t>& processes);

// The processor time used between two looks: each thread's growth, with a thread started
// in between counted from zero. A thread that ended in between is left out rather than
// taking its whole life off the sum, as a difference of process totals would.
std::chrono::nanoseconds timeUsedBetween(const ThreadTimes& before, const ThreadTimes& after);

} // namespace zorbinka::bench
