/*
 * Drives the program as a user would and then waits for the result. Each step moves the pointer or
 * presses a key, then polls the accessibility tree until the expected state shows, and returns
 * false when it never does. pointAt underlies lockExtendedViewOn and followsPointer, and shownView
 * decides which view switchViews and followsPointer act on.
 */
#include "linux-e2e/Steps.h"

#include "linux-e2e/Input.h"
#include "linux-e2e/Poll.h"

namespace zorbinka::linux_e2e {

bool pointAt(Ui& ui, View view, Patch patch) {
    movePointer(board().centreOf(patch));
    return pollUntil([&] { return ui.reading(view) == expectedReading(patch); });
}

bool lockExtendedViewOn(Ui& ui, Patch patch) {
    // The extended view must be active for F5 to reach it, and it must already read the patch
    // before the key is pressed.
    if (!ui.activate(View::Extended) || !pointAt(ui, View::Extended, patch))
        return false;
    pressKey(XK_F5);
    // The lock counts as taken only once a label captioned "F6" appears in the extended view.
    return pollUntil([&] { return static_cast<bool>(ui.label(View::Extended, "F6")); });
}

bool activateProgram(const Ui& ui) {
    if (ui.about())
        return ui.activateAbout();
    // With the About window closed and the extended view hidden, the standard view is activated,
    // even when it is hidden too.
    return ui.activate(ui.shown(View::Extended) ? View::Extended : View::Standard);
}

std::optional<View> shownView(const Ui& ui) {
    const bool standard = ui.shown(View::Standard);
    const bool extended = ui.shown(View::Extended);
    // Both views shown, or neither, gives nothing, so callers never act on an ambiguous view.
    if (standard == extended)
        return std::nullopt;
    return standard ? View::Standard : View::Extended;
}

bool switchViews(const Ui& ui) {
    const auto from = shownView(ui);
    if (!from || !ui.activate(*from))
        return false;
    pressKey(XK_a, Ctrl);
    const View to = *from == View::Standard ? View::Extended : View::Standard;
    return pollUntil([&] { return shownView(ui) == to; });
}

bool followsPointer(Ui& ui) {
    const auto view = shownView(ui);
    // Two patches in turn, so a view that shows one reading throughout fails.
    return view && pointAt(ui, *view, RedPatch) && pointAt(ui, *view, BluePatch);
}

} // namespace zorbinka::linux_e2e
