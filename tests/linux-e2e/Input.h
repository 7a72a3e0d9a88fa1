#pragma once

// Real input through the XTest extension: the X server sees it as the user's own
// pointer and keyboard, and delivers it to whichever window the window manager made
// active or the pointer is over.

#include "linux-e2e/ColorBoard.h"

#include <X11/keysym.h>

#include <string>

namespace zorbinka::linux_e2e {

enum Modifier : unsigned { NoModifier = 0, Shift = 1, Ctrl = 2, Alt = 4 };

// Moves the pointer and waits until the server reports it there.
void movePointer(Point to);
void pressButton();
void releaseButton();
// Moves to the point and clicks the left button there.
void click(Point at);
// Presses and releases the key of `keysym` (XK_F5, XK_a, XK_Return) while holding the
// given modifiers, and waits until the server has taken all of it.
void pressKey(unsigned long keysym, unsigned modifiers = NoModifier);

// A second pointer, added while the session runs (an XInput master device with its own
// XTest device, as a tablet or another mouse plugged in gets), moved and clicked through
// XTest; removed again when the object goes.
class AddedPointer {
public:
    explicit AddedPointer(const std::string& name);
    ~AddedPointer();
    AddedPointer(const AddedPointer&) = delete;
    AddedPointer& operator=(const AddedPointer&) = delete;

    // The device exists and can be driven.
    bool added() const { return device_ != nullptr; }
    // Moves this pointer and waits until the server reports it there.
    bool moveTo(Point to);
    void click();

private:
    int master_ = 0;
    // libXi's handle of the XTest device under the master.
    void* device_ = nullptr;
};

// Moves the pointer as another program does, with a warp (`xdotool mousemove`, which
// gives no device motion), and waits until the server reports it there.
bool warpPointer(Point to);

// The X server's clock now, in milliseconds: the time every input event is stamped with.
unsigned long serverTime();

} // namespace zorbinka::linux_e2e
