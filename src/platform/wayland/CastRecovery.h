#pragma once

namespace zorbinka::wayland {

// What was seen around the end of a screen cast, to tell the desktop's doing from the
// user's: the user stopping the sharing ends the session too, and its token would
// restore it, so a cast is opened again only for a cause that is the desktop's.
struct CastEndSigns {
    // PipeWire's connection broke (PipeWire itself restarted).
    bool remoteLost = false;
    // A portal backend left the session bus just now (it restarted).
    bool backendGone = false;
    // GDK reported a monitor added, removed or changed just now (the compositor ends a
    // cast whose monitor's place, size or scale changes).
    bool monitorsChanged = false;
    // Of those, a monitor added: the stored choice would leave it out.
    bool monitorAdded = false;
};

enum class AfterCastEnd {
    // Open a new cast with the stored choice, asking nothing where the desktop allows.
    Reopen,
    // Open a new cast asking the user, so a monitor added can be shared too.
    ReopenAsking,
    // Tell the user the sharing ended.
    Tell,
};

// A few attempts at most, so a desktop that keeps failing never shows a dialog in a loop.
inline constexpr int maxReopenAttempts = 3;

AfterCastEnd afterCastEnd(const CastEndSigns& signs, int attemptsMade);

// Why it ended, in a few words for the error stream.
const char* causeOfCastEnd(const CastEndSigns& signs);

// How long to wait before an attempt, so PipeWire or a portal backend that restarts has
// come back.
unsigned reopenDelayMs(int attemptsMade);

} // namespace zorbinka::wayland
