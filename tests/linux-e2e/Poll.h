#pragma once

// Waiting for the program under test: every wait is a poll of a condition with a
// deadline, never a bare sleep.

#include <chrono>
#include <functional>
#include <thread>

namespace zorbinka::linux_e2e {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Long enough for a cold GTK start on a busy machine; a passing poll returns as soon as
// its condition holds.
inline constexpr auto defaultTimeout = 5s;
inline constexpr auto pollInterval = 10ms;

// True as soon as `condition` holds, false once `timeout` has passed without it.
bool pollUntil(const std::function<bool()>& condition, Clock::duration timeout = defaultTimeout);

// True when `condition` held at every look during the whole of `period`: the check that
// something does not change.
bool holdsFor(const std::function<bool()>& condition, Clock::duration period);

// How long a check that something does not change watches: long enough for the program
// to have made the change many times over, judged by how long it took in the same test
// to make a change it had to make (`followed`), and never less than half a second. On a
// busy machine the program is slow to follow and the watch grows with it.
Clock::duration watchPeriod(Clock::duration followed);

// How long `action` took to run.
template <typename Action> Clock::duration timed(Action&& action) {
    const auto start = Clock::now();
    action();
    return Clock::now() - start;
}

// Reads `get` until it gives `expected` or the time is up, and returns the last value
// read, so a failing EXPECT_EQ shows what the program showed instead.
template <typename Get, typename T>
auto eventually(Get get, const T& expected, Clock::duration timeout = defaultTimeout) -> decltype(get()) {
    auto value = get();
    const auto deadline = Clock::now() + timeout;
    while (!(value == expected) && Clock::now() < deadline) {
        std::this_thread::sleep_for(pollInterval);
        value = get();
    }
    return value;
}

} // namespace zorbinka::linux_e2e
