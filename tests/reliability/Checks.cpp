/*
 * Answers "is this still working" about a running Installation by combining e2e window, input and
 * polling helpers. shownView reads both views' visibility, and formOf turns a single-view answer
 * into that view's window. switchViews and followsPointer build on those two: one drives a Ctrl+A
 * switch, the other moves the pointer over patches of the shared board(). windowReport gathers the
 * program's windows into text for failure messages.
 */
#include "reliability/Checks.h"

#include "e2e/Input.h"
#include "e2e/Poll.h"
#include "e2e/Reading.h"
#include "e2e/WindowQuery.h"

#include <sstream>

namespace zorbinka::reliability {

using namespace e2e;

std::ostream& operator<<(std::ostream& out, View view) {
    // Indexed by the enumerator's value, so the order must stay None, Standard, Extended, Both as
    // declared in View.
    constexpr const char* names[] = {"no view", "the standard view", "the extended view", "both views"};
    return out << names[static_cast<int>(view)];
}

bool answers(HWND window, std::chrono::milliseconds timeout) {
    DWORD_PTR length = 0;
    // A null window fails before any message is sent. SMTO_ABORTIFHUNG returns at once for a
    // thread the system already counts as hung, so only a real reply within the timeout gives
    // true.
    return window && SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG,
                                         static_cast<UINT>(timeout.count()), &length) != 0;
}

View shownView(const Installation& program) {
    const bool standard = isShown(program.standardView());
    const bool extended = isShown(program.extendedView());
    // Standard shown and extended hidden gives View::Standard; both hidden gives View::None.
    return standard ? (extended ? View::Both : View::Standard) : (extended ? View::Extended : View::None);
}

HWND formOf(const Installation& program, View view) {
    // Both and None give nullptr, since neither names a single form to act on.
    return view == View::Standard   ? program.standardView()
           : view == View::Extended ? program.extendedView()
                                    : nullptr;
}

bool switchViews(const Installation& program) {
    const View before = shownView(program);
    // A switch is only defined from exactly one view, so Both or None return false without
    // pressing a key.
    if (before != View::Standard && before != View::Extended)
        return false;
    // The keystroke goes to whichever window is active, so the shown form is activated first.
    if (!activate(formOf(program, before)))
        return false;
    pressKey('A', Ctrl);
    const View after = before == View::Standard ? View::Extended : View::Standard;
    // Only the other view on its own counts; a moment with both views on screen keeps polling.
    return pollUntil([&] { return shownView(program) == after; });
}

bool followsPointer(HWND view, View kind) {
    const auto reading = [&] {
        return kind == View::Extended ? extendedReading(view) : standardReading(view);
    };
    // Two different patches in turn, so a view whose reading never changes cannot pass on a colour
    // it happened to show already.
    for (const Patch patch : {RedPatch, BluePatch}) {
        movePointer(board().centreOf(patch));
        if (!pollUntil([&] { return reading() == expectedReading(patch); }))
            return false;
    }
    return true;
}

std::string windowReport(const Installation& program) {
    std::ostringstream out;
    out << "windows of the program:\n";
    const auto describe = [&](HWND window) {
        const DWORD thread = GetWindowThreadProcessId(window, nullptr);
        out << "  " << window << (IsWindow(window) ? "" : " (no longer a window)") << " thread " << thread
            << " " << classOf(window) << " \"" << textOf(window) << "\""
            << (IsWindowVisible(window) ? " visible" : " hidden")
            << (IsWindowEnabled(window) ? "" : " disabled") << (isTopmost(window) ? " topmost" : "")
            << " owner " << ownerOf(window) << "\n";
    };
    // The program's form class, plus the standard dialog and menu classes, so message boxes and
    // open menus appear in the report.
    for (const std::string className : {"ZorbinkaForm", "#32770", "#32768"})
        for (HWND window : windowsOf(program.id(), className))
            describe(window);
    const HWND standard = program.standardView();
    // The focus is asked of the standard view's window; with no standard view the report shows a
    // null focus.
    out << "  focus " << (standard ? focusOf(standard) : nullptr) << ", foreground " << GetForegroundWindow()
        << "\n";
    return out.str();
}

} // namespace zorbinka::reliability
