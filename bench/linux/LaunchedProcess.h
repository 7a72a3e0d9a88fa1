#pragma once

// A program the runner starts on its X server and ends again: forked and executed with
// DISPLAY and the runner's session bus set, its standard output discarded so that it cannot mix with the
// records, ended with SIGTERM (SIGKILL after two seconds) when its owner goes. Also what Linux says about any
// process: processor time and resident memory.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorbinka::bench {

using Clock = std::chrono::steady_clock;

class LaunchedProcess {
public:
    // An empty `bus` leaves the program without a session bus.
    LaunchedProcess(const std::vector<std::string>& command, const std::string& display,
                    const std::string& bus);
    ~LaunchedProcess();
    LaunchedProcess(const LaunchedProcess&) = delete;
    LaunchedProcess& operator=(const LaunchedProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t id() const { return pid_; }
    // Taken just before the fork.
    Clock::time_point launchedAt() const { return launchedAt_; }
    // False once the process has ended (and was reaped).
    bool running();

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    Clock::time_point launchedAt_;
};

// Processor time of all the process's threads: the sum of their schedstat run times
// (nanoseconds), or utime + stime of /proc/<pid>/stat where schedstat is missing.
std::optional<std::chrono::nanoseconds> processorTime(pid_t pid);

// A line of /proc/<pid>/status such as "VmRSS" or "VmHWM", in kibibytes.
std::optional<double> residentKibibytes(pid_t pid, const char* key);

} // namespace zorbinka::bench
