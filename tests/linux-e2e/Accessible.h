#pragma once

// The program's widgets as a screen reader meets them: the AT-SPI tree on the session's
// accessibility bus. Each look at a name, a state or a child list drops what libatspi
// cached of the node first, so it asks the program afresh. (Turning libatspi's cache off
// altogether deadlocks it: its event handler then makes a call of its own from inside
// the dispatch of the call that is waiting.)

#include "linux-e2e/ColorBoard.h"

#include <atspi/atspi.h>

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zorbinka::linux_e2e {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    Point centre() const { return {x + width / 2, y + height / 2}; }
    bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

// One node of the tree, owned (a reference of its own); empty when nothing was found.
class Accessible {
public:
    Accessible() = default;
    explicit Accessible(AtspiAccessible* adopted) : node_(adopted) {}
    Accessible(const Accessible& other);
    Accessible& operator=(const Accessible& other);
    Accessible(Accessible&& other) noexcept;
    Accessible& operator=(Accessible&& other) noexcept;
    ~Accessible();

    explicit operator bool() const { return node_ != nullptr; }
    // The node itself, for interfaces this class does not wrap (actions, selections).
    AtspiAccessible* native() const { return node_; }

    std::string name() const;
    AtspiRole role() const;
    std::vector<Accessible> children() const;
    // The first node below this one, depth first, for which `match` holds.
    Accessible find(const std::function<bool(const Accessible&)>& match) const;
    std::vector<Accessible> findAll(const std::function<bool(const Accessible&)>& match) const;
    // The first node below this one with this role and name.
    Accessible find(AtspiRole role, const std::string& name) const;

    // The process that exports the node, as the bus knows it.
    pid_t processId() const;

    bool has(AtspiStateType state) const;
    // Visible and on screen (a hidden window or widget is neither).
    bool shown() const { return has(ATSPI_STATE_VISIBLE) && has(ATSPI_STATE_SHOWING); }
    bool enabled() const { return has(ATSPI_STATE_ENABLED) && has(ATSPI_STATE_SENSITIVE); }
    bool checked() const { return has(ATSPI_STATE_CHECKED) || has(ATSPI_STATE_PRESSED); }

    // The text of a text field; empty for anything else.
    std::string text() const;
    // Where the node lies on the screen.
    Rect extents() const;

private:
    AtspiAccessible* node_ = nullptr;
};

// Connects to the accessibility bus; true when the desktop can be read.
bool initAccessibility();

// The application whose process is `pid`, once it has registered; empty until then.
Accessible applicationOf(pid_t pid);

// The application's top-level windows with this title that are on screen.
std::vector<Accessible> shownWindows(const Accessible& application, const std::string& title);

} // namespace zorbinka::linux_e2e
