/*
 * Reads Linux per-thread counters under /proc/<pid>/task into maps keyed by thread id: run time
 * from each thread's schedstat, and voluntary plus involuntary context switches from its status.
 * The two Of functions each take one snapshot, and they give nothing once a process's task folder
 * cannot be opened. The Between functions compare an earlier and a later snapshot thread by thread
 * and add up each thread's growth.
 */
#include "linux/ThreadFigures.h"

#include "runner/ProcStat.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace zorbinka::bench {

namespace {

// Reads the whole file as bytes; a file that cannot be opened yields an empty string.
std::string fileText(const std::string& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Calls `read` with each thread's id and folder; false when the process is gone.
bool forEachThread(pid_t process, const std::function<void(pid_t, const std::string&)>& read) {
    const std::string tasks = "/proc/" + std::to_string(process) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (!folder)
        return false;
    while (const dirent* entry = readdir(folder)) {
        // Names that are not numbers, such as "." and "..", parse to 0 and are skipped.
        const auto thread = static_cast<pid_t>(std::atol(entry->d_name));
        if (thread > 0)
            read(thread, tasks + "/" + entry->d_name);
    }
    closedir(folder);
    return true;
}

} // namespace

std::optional<ThreadTimes> threadTimesOf(const std::vector<pid_t>& processes) {
    ThreadTimes times;
    for (pid_t process : processes) {
        // Thread ids are unique across processes, so the threads of all processes share one map;
        // one process gone discards what the earlier ones gave.
        const bool alive = forEachThread(process, [&](pid_t thread, const std::string& folder) {
            // A thread that ended between the listing and the read has nothing to add.
            if (const auto run = schedstatRunNanoseconds(fileText(folder + "/schedstat")))
                times[thread] = std::chrono::nanoseconds(*run);
        });
        if (!alive)
            return std::nullopt;
    }
    return times;
}

std::chrono::nanoseconds timeUsedBetween(const ThreadTimes& before, const ThreadTimes& after) {
    std::chrono::nanoseconds used{0};
    for (const auto& [thread, time] : after) {
        const auto earlier = before.find(thread);
        // A thread new in `after` counts its whole time, and a smaller later figure counts as 0.
        // E.g. before {10: 5 ms}, after {10: 8 ms, 11: 2 ms} gives 3 + 2 = 5 ms.
        used += earlier == before.end() ? time : std::max(time - earlier->second, std::chrono::nanoseconds{0});
    }
    return used;
}

std::optional<ThreadSwitches> threadSwitchesOf(pid_t process) {
    ThreadSwitches switches;
    const bool alive = forEachThread(process, [&](pid_t thread, const std::string& folder) {
        // Counts, on lines of the same shape as the memory figures'.
        const std::string status = fileText(folder + "/status");
        const auto voluntary = statusKibibytes(status, "voluntary_ctxt_switches");
        const auto involuntary = statusKibibytes(status, "nonvoluntary_ctxt_switches");
        if (voluntary && involuntary)
            switches[thread] = *voluntary + *involuntary;
    });
    if (!alive)
        return std::nullopt;
    return switches;
}

std::uint64_t switchesBetween(const ThreadSwitches& before, const ThreadSwitches& after) {
    std::uint64_t woken = 0;
    for (const auto& [thread, count] : after) {
        const auto earlier = before.find(thread);
        const std::uint64_t from = earlier == before.end() ? 0 : earlier->second;
        // The same growth per thread, kept unsigned: a count that fell gives 0 rather than
        // wrapping around.
        woken += count > from ? count - from : 0;
    }
    return woken;
}

} // namespace zorbinka::bench
