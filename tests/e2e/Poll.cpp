/*
 * Waits on conditions with a deadline. Between two looks it runs this thread's messages for up to
 * 10 ms, so windows owned by the test thread keep answering.
 */
#include "e2e/Poll.h"

#include <windows.h>

namespace zorbinka::e2e {

void pumpFor(std::chrono::milliseconds interval) {
    // With no handles, this returns when input arrives or the interval ends. MWMO_INPUTAVAILABLE
    // also makes it return for messages that are already queued.
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(interval.count()), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool pollUntil(const std::function<bool()>& condition, Clock::duration timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // The condition is checked before the deadline, so a condition that holds at once passes
        // even with a zero timeout.
        if (condition())
            return true;
        if (Clock::now() >= deadline)
            return false;
        pumpFor(std::chrono::milliseconds(10));
    }
}

bool holdsFor(const std::function<bool()>& condition, Clock::duration period) {
    const auto end = Clock::now() + period;
    for (;;) {
        // A zero period still takes one look.
        if (!condition())
            return false;
        if (Clock::now() >= end)
            return true;
        pumpFor(std::chrono::milliseconds(10));
    }
}

} // namespace zorbinka::e2e
