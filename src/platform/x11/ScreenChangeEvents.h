#pragma once

#include <gdk/gdk.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <functional>
#include <memory>
#include <vector>

namespace zorbinka::x11 {

// What the X server says when what the program shows may have changed: every pointer
// move on the display (XInput 2.2 raw motion on the root windows, seen without a grab)
// and every change of the screens' contents (a DAMAGE object on each root window, which
// compositing managers' painting reaches too). Raw motion is selected only while watched,
// so a program nobody reads for is not woken by the pointer; the damage object reports
// once and then waits to be re-armed by a read.
class ScreenChangeEvents {
public:
    // Nothing when the server lacks XInput 2.2 or DAMAGE: the caller reads on a timer.
    static std::unique_ptr<ScreenChangeEvents> attach(GdkDisplay* display);
    ~ScreenChangeEvents();
    ScreenChangeEvents(const ScreenChangeEvents&) = delete;
    ScreenChangeEvents& operator=(const ScreenChangeEvents&) = delete;

    // Called from the main loop for each notice while watched.
    void setListener(std::function<void()> changed) { changed_ = std::move(changed); }
    void watch(bool watched);
    bool watched() const { return watched_; }
    // A read is about to happen: damage from now on is reported again. Asks the server
    // only when damage was reported since the last re-arm, and never waits for it.
    void rearm();

private:
    ScreenChangeEvents(GdkDisplay* display, int inputOpcode, int damageEventBase);
    static GdkFilterReturn filter(GdkXEvent* xevent, GdkEvent* event, gpointer self);
    void selectMotion(bool selected);

    GdkDisplay* gdkDisplay_;
    Display* display_;
    int inputOpcode_;
    int damageEventBase_;
    std::vector<Window> roots_;
    std::vector<Damage> damages_;
    std::function<void()> changed_;
    bool watched_ = false;
    // A damage notice came since the damage objects were last emptied.
    bool damaged_ = false;
};

} // namespace zorbinka::x11
