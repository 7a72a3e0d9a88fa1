#include "linux-e2e/Input.h"

#include "linux-e2e/Poll.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace zorbinka::linux_e2e {

namespace {

void sendKey(Display* display, KeySym keysym, bool down) {
    const KeyCode code = XKeysymToKeycode(display, keysym);
    if (code != 0)
        XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
}

constexpr struct {
    Modifier modifier;
    KeySym key;
} modifierKeys[] = {{Ctrl, XK_Control_L}, {Alt, XK_Alt_L}, {Shift, XK_Shift_L}};

} // namespace

void movePointer(Point to) {
    Display* display = testDisplay();
    XTestFakeMotionEvent(display, -1, to.x, to.y, CurrentTime);
    XSync(display, False);
    pollUntil([&] {
        Window root = 0, child = 0;
        int x = -1, y = -1, windowX = 0, windowY = 0;
        unsigned mask = 0;
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY, &mask);
        return x == to.x && y == to.y;
    });
}

void pressButton() {
    XTestFakeButtonEvent(testDisplay(), 1, True, CurrentTime);
    XSync(testDisplay(), False);
}

void releaseButton() {
    XTestFakeButtonEvent(testDisplay(), 1, False, CurrentTime);
    XSync(testDisplay(), False);
}

void click(Point at) {
    movePointer(at);
    pressButton();
    releaseButton();
}

void pressKey(unsigned long keysym, unsigned modifiers) {
    Display* display = testDisplay();
    for (const auto& m : modifierKeys)
        if (modifiers & m.modifier)
            sendKey(display, m.key, true);
    sendKey(display, keysym, true);
    sendKey(display, keysym, false);
    for (const auto& m : modifierKeys)
        if (modifiers & m.modifier)
            sendKey(display, m.key, false);
    XSync(display, False);
}

unsigned long serverTime() {
    // A property change on a window of the tests' own comes back stamped with the time.
    Display* display = testDisplay();
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    const Window window = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0,
                                        CopyFromParent, InputOnly, CopyFromParent, CWEventMask, &attributes);
    const Atom property = XInternAtom(display, "ZORBINKA_E2E_TIME", False);
    XChangeProperty(display, window, property, property, 8, PropModeReplace, nullptr, 0);
    XSync(display, False);
    XEvent event{};
    unsigned long time = 0;
    if (pollUntil([&] { return XCheckTypedWindowEvent(display, window, PropertyNotify, &event) == True; }))
        time = event.xproperty.time;
    XDestroyWindow(display, window);
    XSync(display, False);
    return time;
}

} // namespace zorbinka::linux_e2e
