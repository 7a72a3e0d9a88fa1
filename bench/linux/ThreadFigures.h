#pragma once

// What Linux counts for each thread of a process (/proc/<pid>/task/*/): its run time and
// how often it was woken. Kept by thread, so that a figure taken between two looks is
// each thread's growth: a thread started in between counts from zero, one that ended in
// between is left out rather than taking its whole life off the sum, as a difference of
// process totals would.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace zorbinka::bench {

// The run time of every thread of these processes (schedstat), by thread id; nothing once
// any process has ended.
using ThreadTimes = std::map<pid_t, std::chrono::nanoseconds>;
std::optional<ThreadTimes> threadTimesOf(const std::vector<pid_t>& processes);
std::chrono::nanoseconds timeUsedBetween(const ThreadTimes& before, const ThreadTimes& after);

// The wake-ups of every thread of the process so far: voluntary plus involuntary context
// switches (status), by thread id; nothing once the process has ended.
using ThreadSwitches = std::map<pid_t, std::uint64_t>;
std::optional<ThreadSwitches> threadSwitchesOf(pid_t process);
std::uint64_t switchesBetween(const ThreadSwitches& before, const ThreadSwitches& after);

} // namespace zorbinka::bench
