#pragma once

// The program's windows and what they show, read through the accessibility tree: the
// two views (both titled "Zorbinka", told apart by their fields' captions), the About
// window, the nine fields by their row captions, buttons and frames by their captions.

#include "linux-e2e/Accessible.h"
#include "linux-e2e/ColorBoard.h"

#include "linux-e2e/XConnection.h"

#include <array>
#include <ostream>
#include <string>
#include <sys/types.h>

namespace zorbinka::linux_e2e {

enum class View { Standard, Extended };

inline constexpr const char* viewTitle = "Zorbinka";
inline constexpr const char* aboutTitle = "Informace o programu Zorbinka";
inline constexpr const char* copyPictureName = "Zkopírovat tuto hodnotu do schránky";
inline constexpr const char* bulkCopyHelpName = "Zobrazí informace o hromadném kopírování";

// The accessible names of the nine fields of a view, in Reading's order.
const std::array<const char*, 9>& fieldNames(View view);

// The running program as its accessibility tree and its window manager show it.
class Ui {
public:
    explicit Ui(pid_t pid) : pid_(pid) {}

    Accessible application() const;
    // The view's window, shown or hidden; empty when it does not exist.
    Accessible window(View view) const;
    bool shown(View view) const { return window(view).shown(); }
    // The About window while it is on screen.
    Accessible about() const;

    // The nine fields as the view shows them now.
    Reading reading(View view);
    Accessible field(View view, int index);

    // A button, toggle button, label or frame of a view by its caption.
    Accessible button(View view, const std::string& caption) const;
    Accessible toggleButton(View view, const std::string& caption) const;
    Accessible label(View view, const std::string& caption) const;
    Accessible frame(View view, const std::string& caption) const;
    // The first node of a view for which `match` holds that lies on screen within the
    // frame of this caption (the frame need not hold it in the tree: a toolkit may place
    // a frame's controls beside it, over its area).
    Accessible inFrame(View view, const std::string& caption,
                       const std::function<bool(const Accessible&)>& match) const;
    // The copy picture beside a field of the extended view.
    Accessible copyPictureBeside(int fieldIndex);

    // The view's managed window, and making it the active one.
    XWindow xWindow(View view) const;
    bool activate(View view) const;
    bool activateAbout() const;

private:
    Accessible findFields(View view, std::array<Accessible, 9>& fields) const;

    pid_t pid_;
    mutable Accessible application_;
    std::array<std::array<Accessible, 9>, 2> fields_;
};

// Clicks the middle of a node on the screen with real input.
void clickOn(const Accessible& node);

} // namespace zorbinka::linux_e2e
