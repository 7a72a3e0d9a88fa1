/*
 * Implements the waits: each one looks at its condition, sleeps `pollInterval` between looks and
 * ends on a steady-clock deadline.
 */
#include "linux-e2e/Poll.h"

#include <algorithm>

namespace zorbinka::linux_e2e {

bool pollUntil(const std::function<bool()>& condition, Clock::duration timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // The condition is checked before the deadline, so a condition that already holds returns
        // true even with a zero timeout.
        if (condition())
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(pollInterval);
    }
}

bool holdsFor(const std::function<bool()>& condition, Clock::duration period) {
    const auto end = Clock::now() + period;
    do {
        if (!condition())
            return false;
        std::this_thread::sleep_for(pollInterval);
    } while (Clock::now() < end);
    // A last look after the period ends covers the time since the previous look.
    return condition();
}

Clock::duration watchPeriod(Clock::duration followed) {
    // For example, a toggle that took 40 ms gives a 500 ms watch, and one that took 300 ms gives a
    // 1.5 s watch.
    return std::max<Clock::duration>(500ms, 5 * followed);
}

} // namespace zorbinka::linux_e2e
