/*
 * Turns the signs seen around a cast's end into what to do next, a cause for the error stream, and
 * a wait before each reopening.
 */
#include "platform/wayland/CastRecovery.h"

namespace zorbinka::wayland {

AfterCastEnd afterCastEnd(const CastEndSigns& signs, int attemptsMade) {
    // A monitor added alone is not the desktop's doing; e.g. changed and added with one attempt
    // made gives ReopenAsking, with three made Tell.
    const bool desktops = signs.remoteLost || signs.backendGone || signs.monitorsChanged;
    if (!desktops || attemptsMade >= maxReopenAttempts)
        return AfterCastEnd::Tell;
    return signs.monitorAdded ? AfterCastEnd::ReopenAsking : AfterCastEnd::Reopen;
}

// Checked in order, so the first sign present names the cause.
const char* causeOfCastEnd(const CastEndSigns& signs) {
    if (signs.remoteLost)
        return "PipeWire went away";
    if (signs.backendGone)
        return "the portal's backend went away";
    if (signs.monitorAdded)
        return "a monitor was added";
    if (signs.monitorsChanged)
        return "the monitors changed";
    return "stopped from the desktop, or for a cause the program cannot see";
}

// 0 gives 500 ms, 1 gives 1500, and any other count, negative included, 3000.
unsigned reopenDelayMs(int attemptsMade) {
    switch (attemptsMade) {
    case 0:
        return 500;
    case 1:
        return 1500;
    default:
        return 3000;
    }
}

} // namespace zorbinka::wayland
