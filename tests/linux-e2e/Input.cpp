/*
 * Drives the test display's input through XTest: core pointer motion, left-button and key events,
 * plus an extra XInput master pointer with its own XTest slave. Each sender ends with XSync so the
 * server has taken the events before the call returns, and the motion calls then poll the server
 * until it reports the pointer at the target. Connections come from testDisplay(), except
 * warpPointer, which runs xdotool as a separate process. serverTime gets the server clock from the
 * PropertyNotify of a throwaway window.
 */
#include "linux-e2e/Input.h"

#include "linux-e2e/Poll.h"

#include <glib.h>

#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <string>

namespace zorbinka::linux_e2e {

namespace {

void sendKey(Display* display, KeySym keysym, bool down) {
    // A keysym with no keycode in the current keymap yields 0, and then no event is sent at all.
    const KeyCode code = XKeysymToKeycode(display, keysym);
    if (code != 0)
        XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
}

// pressKey presses these in table order and releases them in the same order.
constexpr struct {
    Modifier modifier;
    KeySym key;
} modifierKeys[] = {{Ctrl, XK_Control_L}, {Alt, XK_Alt_L}, {Shift, XK_Shift_L}};

} // namespace

namespace {

bool corePointerIsAt(Point at) {
    Display* display = testDisplay();
    Window root = 0, child = 0;
    int x = -1, y = -1, windowX = 0, windowY = 0;
    unsigned mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY, &mask);
    return x == at.x && y == at.y;
}

// The id of the device of this name; 0 when there is none.
int deviceNamed(Display* display, const std::string& name) {
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    int id = 0;
    // The loop stops at the first match, so if two devices share a name, the one the server lists
    // first wins.
    for (int i = 0; i < count && !id; ++i)
        if (name == devices[i].name)
            id = devices[i].deviceid;
    XIFreeDeviceInfo(devices);
    return id;
}

} // namespace

void movePointer(Point to) {
    Display* display = testDisplay();
    // Screen -1 means the screen the pointer is on now. The result of the poll is dropped, so the
    // call returns even if the pointer never arrives.
    XTestFakeMotionEvent(display, -1, to.x, to.y, CurrentTime);
    XSync(display, False);
    pollUntil([&] { return corePointerIsAt(to); });
}

AddedPointer::AddedPointer(const std::string& name) {
    Display* display = testDisplay();
    // The client must announce XI 2.2 before changing the hierarchy; if it cannot, the object
    // stays empty and added() is false.
    int major = 2, minor = 2;
    if (XIQueryVersion(display, &major, &minor) != Success)
        return;
    XIAddMasterInfo add{};
    add.type = XIAddMaster;
    add.name = const_cast<char*>(name.c_str());
    add.send_core = True;
    add.enable = True;
    XIChangeHierarchy(display, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&add), 1);
    // Sync first, so that the new master and its slave are already listed when they are looked up
    // by name.
    XSync(display, False);
    // The server names the master's pointer and the XTest device it gives it after it.
    master_ = deviceNamed(display, name + " pointer");
    const int slave = deviceNamed(display, name + " XTEST pointer");
    if (master_ && slave)
        device_ = XOpenDevice(display, static_cast<XID>(slave));
}

AddedPointer::~AddedPointer() {
    Display* display = testDisplay();
    // The slave device is closed before its master is removed.
    if (device_)
        XCloseDevice(display, static_cast<XDevice*>(device_));
    if (master_) {
        XIRemoveMasterInfo remove{};
        remove.type = XIRemoveMaster;
        remove.deviceid = master_;
        // The removed master's slaves are left floating rather than attached to another master.
        remove.return_mode = XIFloating;
        XIChangeHierarchy(display, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&remove), 1);
        XSync(display, False);
    }
}

bool AddedPointer::moveTo(Point to) {
    if (!device_)
        return false;
    Display* display = testDisplay();
    int axes[2] = {to.x, to.y};
    // False asks for absolute motion, and the two values are axes 0 and 1 (x and y).
    XTestFakeDeviceMotionEvent(display, static_cast<XDevice*>(device_), False, 0, axes, 2, CurrentTime);
    XSync(display, False);
    return pollUntil([&] {
        Window root = 0, child = 0;
        double x = -1, y = -1, windowX = 0, windowY = 0;
        XIButtonState buttons{};
        XIModifierState modifiers{};
        XIGroupState group{};
        // The query asks about this master, not the core pointer. Xlib allocates buttons.mask on
        // every call, so it is freed on every poll.
        XIQueryPointer(display, master_, DefaultRootWindow(display), &root, &child, &x, &y, &windowX,
                       &windowY, &buttons, &modifiers, &group);
        XFree(buttons.mask);
        return static_cast<int>(x) == to.x && static_cast<int>(y) == to.y;
    });
}

void AddedPointer::click() {
    if (!device_)
        return;
    Display* display = testDisplay();
    auto* device = static_cast<XDevice*>(device_);
    XTestFakeDeviceButtonEvent(display, device, 1, True, nullptr, 0, CurrentTime);
    XTestFakeDeviceButtonEvent(display, device, 1, False, nullptr, 0, CurrentTime);
    XSync(display, False);
}

bool warpPointer(Point to) {
    const std::string x = std::to_string(to.x), y = std::to_string(to.y);
    // g_spawn needs the argv array to end with nullptr. If the spawn fails or xdotool exits
    // nonzero, this returns false without polling.
    const char* argv[] = {"xdotool", "mousemove", x.c_str(), y.c_str(), nullptr};
    gint status = -1;
    if (!g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                      nullptr, nullptr, &status, nullptr) ||
        !g_spawn_check_wait_status(status, nullptr))
        return false;
    return pollUntil([&] { return corePointerIsAt(to); });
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

// If no PropertyNotify arrives within the poll, the result is 0.
unsigned long serverTime() {
    // A property change on a window of the tests' own comes back stamped with the time.
    Display* display = testDisplay();
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    // The InputOnly window is never mapped, but a property change on it still brings the event,
    // because the window selects PropertyChangeMask.
    const Window window = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0,
                                        CopyFromParent, InputOnly, CopyFromParent, CWEventMask, &attributes);
    const Atom property = XInternAtom(display, "ZORBINKA_E2E_TIME", False);
    // A zero-length replace still counts as a change and produces PropertyNotify.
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
