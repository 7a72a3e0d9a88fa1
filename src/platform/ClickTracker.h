#pragma once

// A click on a label or a picture, taken as the system's own push buttons take one: the
// left button goes down inside the control and comes up inside it. Sliding off before
// the release, or losing the pointer to another window meanwhile, makes no click;
// sliding off and back on before the release still does.

#include "platform/LayoutRules.h"

namespace zorbinka::tk {

// Whether (x, y), relative to the control's top left corner, lies on a control of `size`.
constexpr bool contains(PixelSize size, int x, int y) {
    return x >= 0 && y >= 0 && x < size.width && y < size.height;
}

class ClickTracker {
public:
    // The button went down on the control (a double click's second press counts too).
    void press() { pressed_ = true; }
    // The button came up at (x, y) relative to the control of `size`. True when this
    // completes a click; the press is over either way.
    bool release(PixelSize size, int x, int y) {
        const bool click = pressed_ && contains(size, x, y);
        pressed_ = false;
        return click;
    }
    // The pointer went to another window before the release.
    void cancel() { pressed_ = false; }
    bool pressed() const { return pressed_; }

private:
    bool pressed_ = false;
};

} // namespace zorbinka::tk
