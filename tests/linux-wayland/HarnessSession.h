#pragma once

// What every Wayland test program checks before its first case: that it runs inside the
// session its script makes. Without it nothing can run, so the whole program fails, or is
// reported as skipped where missing pieces are allowed (linux-e2e/MissingPiece.h).

#include <string>

namespace zorbinka::linux_wayland {

// `script` names the session script in the reason; `compositorName` is a bus name only
// that desktop's compositor owns.
void requireWaylandSession(const std::string& script, const char* compositorName);

} // namespace zorbinka::linux_wayland
