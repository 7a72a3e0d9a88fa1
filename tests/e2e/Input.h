#pragma once

// Real input for the program under test: keys and clicks go through SendInput into the
// system's input queue, the pointer is moved with SetCursorPos, as a user's hand would.

#include <windows.h>

#include <string_view>

namespace zorbinka::e2e {

enum Modifier : unsigned { NoModifier = 0, Shift = 1, Ctrl = 2, Alt = 4 };

// Presses and releases `key` while holding the modifiers.
void pressKey(WORD key, unsigned modifiers = NoModifier);
// Types text character by character, whatever the keyboard layout.
void typeText(std::wstring_view text);

// Moves the pointer and waits until the system reports it there.
void movePointer(POINT point);
void click(POINT point);
void clickCentreOf(HWND window);

// The left button pressed where the pointer is and held until release() or the end of
// the scope, so a test that stops early leaves the button up.
class LeftButtonHold {
public:
    LeftButtonHold();
    ~LeftButtonHold();
    LeftButtonHold(const LeftButtonHold&) = delete;
    LeftButtonHold& operator=(const LeftButtonHold&) = delete;
    // Lets the button go where the pointer is now.
    void release();

private:
    bool held_ = true;
};

// Makes `window` the foreground window, which receives the keys; false if it never did.
bool activate(HWND window);

// Keys are handled in the order they were sent: once a Tab has moved the focus in the
// form's thread, every key sent before it has been handled too.
bool waitForKeysHandled(HWND form);

} // namespace zorbinka::e2e
