// The least a sampler can do on X11: every 10 ms ask where the pointer is and read the
// one root pixel under it, and nothing else (no window, no toolkit). The program's
// processor time with the pointer still, together with the X server's, is measured
// against this one's.

#include "BarePixel.h"

#include <cstdio>
#include <ctime>

namespace {

// Kept where the optimiser cannot drop the read.
volatile unsigned lastRed = 0;

void addMilliseconds(timespec& time, unsigned milliseconds) {
    time.tv_nsec += static_cast<long>(milliseconds) * 1000000L;
    while (time.tv_nsec >= 1000000000L) {
        time.tv_nsec -= 1000000000L;
        ++time.tv_sec;
    }
}

} // namespace

int main() {
    using namespace zorbinka::bench;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "zorbinka_linux_baseline_xlib: cannot open the X display\n");
        return 1;
    }
    // Absolute deadlines, so the ticks keep a 10 ms period however long one takes.
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (;;) {
        addMilliseconds(next, bare::tickMilliseconds);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        lastRed = bare::pixelUnderPointer(display).red;
    }
}
