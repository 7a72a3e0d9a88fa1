#include "e2e/Steps.h"

#include "e2e/Input.h"
#include "e2e/Poll.h"
#include "e2e/Reading.h"
#include "e2e/WindowQuery.h"
#include "views/extended/AdvancedLayout.h"

#include <cstdio>

namespace zorbinka::e2e {

bool lockExtendedViewOn(HWND extendedView, const ColorBoard& board, Patch patch) {
    const HWND hint = controlOf(extendedView, Advanced_Label3);
    const POINT spot = board.centreOf(patch);
    const auto showsPatch = [&] { return extendedReading(extendedView) == expectedReading(patch); };
    movePointer(spot);
    if (!activate(extendedView))
        return false;
    // F5 keeps whatever the view shows when the key arrives, and a mirror tick can come
    // between the look and the key. Under Wine a late report of the pointer's earlier
    // place can send it back there for a moment (after a previous test, onto the black
    // tick of a copy picture), and that reading is the one locked. So the locked view is
    // read again, and a lock on anything but the patch is undone and taken afresh, with
    // the pointer put on the patch again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            movePointer(spot);
        if (!pollUntil(showsPatch))
            return false;
        pressKey(VK_F5);
        if (!pollUntil([&] { return textOf(hint) == "F6"; }))
            return false;
        const Reading locked = extendedReading(extendedView);
        if (locked == expectedReading(patch))
            return true;
        std::fprintf(stderr, "the extended view locked on HEX %s instead of %s; unlocking to lock again\n",
                     locked.hex.c_str(), expectedReading(patch).hex.c_str());
        pressKey(VK_F6);
        if (!pollUntil([&] { return textOf(hint) == "F5"; }))
            return false;
    }
    return false;
}

} // namespace zorbinka::e2e
