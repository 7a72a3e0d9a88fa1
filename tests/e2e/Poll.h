#pragma once

// Waiting for the program under test: every wait is a poll of a condition with a
// deadline. Between two looks the test thread handles its own window messages, so a
// wait never stalls anything the test process owns.

#include <chrono>
#include <functional>

namespace zorbinka::e2e {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Long enough for a cold Wine process; a passing poll returns as soon as it holds.
inline constexpr auto defaultTimeout = 5s;

// Lets the test thread's own messages run for at most `interval`.
void pumpFor(std::chrono::milliseconds interval);

// True as soon as `condition` holds, false once `timeout` has passed without it.
bool pollUntil(const std::function<bool()>& condition, Clock::duration timeout = defaultTimeout);

// True when `condition` held at every look during the whole of `period`: the check
// that something does not change.
bool holdsFor(const std::function<bool()>& condition, Clock::duration period);

// Reads `get` until it gives `expected` or the time is up, and returns the last value
// read, so a failing EXPECT_EQ shows what the program showed instead.
template <typename Get, typename T>
auto eventually(Get get, const T& expected, Clock::duration timeout = defaultTimeout) -> decltype(get()) {
    auto value = get();
    const auto deadline = Clock::now() + timeout;
    while (!(value == expected) && Clock::now() < deadline) {
        pumpFor(std::chrono::milliseconds(10));
        value = get();
    }
    return value;
}

} // namespace zorbinka::e2e
