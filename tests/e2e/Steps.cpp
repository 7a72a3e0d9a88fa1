#include "e2e/Steps.h"

#include "e2e/Input.h"
#include "e2e/Poll.h"
#include "e2e/Reading.h"
#include "e2e/WindowQuery.h"
#include "views/extended/AdvancedLayout.h"

namespace zorbinka::e2e {

bool lockExtendedViewOn(HWND extendedView, const ColorBoard& board, Patch patch) {
    movePointer(board.centreOf(patch));
    if (!activate(extendedView) ||
        !pollUntil([&] { return extendedReading(extendedView) == expectedReading(patch); }))
        return false;
    pressKey(VK_F5);
    return pollUntil([&] { return textOf(controlOf(extendedView, Advanced_Label3)) == "F6"; });
}

} // namespace zorbinka::e2e
