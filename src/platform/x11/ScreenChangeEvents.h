#pragma once

#include <gdk/gdk.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/record.h>

#include <functional>
#include <memory>
#include <vector>

namespace zorbinka::x11 {

// What the X server says when what the program shows may have changed: every move of a
// master pointer (XInput 2.2 raw motion and raw touches on the root windows, seen
// without a grab), every change of the screens' contents that reaches the pixel the
// last read looked at (a DAMAGE object on each root window, which compositing managers'
// painting reaches too), and other programs' pointer warps (RECORD), which move the
// pointer without any raw event. Content can reach the screen without the server's damage
// accounting (some drivers' direct-rendered GL or Vulkan flips, some compositors' own
// repaint), so damage is a hint: while nothing asks for a read, one is asked for every
// 2 s all the same.
//
// All of it is heard on connections of the program's own, never on GDK's: XInput keeps
// one selection per client, window and device, so a selection on GDK's connection would
// replace GDK's own on the roots and leave it blind to devices that come later. Their
// sockets are sources of the one GLib main loop. GDK's error traps do not cover these
// connections, and the process's error handler is GDK's: they only make requests that
// cannot fail on the objects they made themselves.
class ScreenChangeEvents {
public:
    // How other programs' warps are found: recorded where the server has RECORD, or by
    // looking at the pointer (the way of a server without it, also chosen by tests: a
    // virtual server cannot leave RECORD out without XTest).
    enum class Warps { Recorded, Looked };
    // Whether damage is heard; ignored only to test what reaches the screen without it.
    enum class DamageNotices { Heard, Ignored };
    // Nothing when the server lacks XInput 2.2 or DAMAGE, or refuses another connection:
    // the caller reads on a timer.
    static std::unique_ptr<ScreenChangeEvents> attach(GdkDisplay* display, Warps warps = Warps::Recorded,
                                                      DamageNotices damage = DamageNotices::Heard);
    ~ScreenChangeEvents();
    ScreenChangeEvents(const ScreenChangeEvents&) = delete;
    ScreenChangeEvents& operator=(const ScreenChangeEvents&) = delete;

    // Called from the main loop, once for the notices that arrived together, while watched.
    void setListener(std::function<void()> changed) { changed_ = std::move(changed); }
    void watch(bool watched);
    bool watched() const { return watched_; }
    // The notices' own connection: what it has selected is asked of the server through it.
    Display* connection() const { return display_.get(); }
    // True when other programs' warps are heard as they happen (RECORD); without RECORD
    // the pointer is looked at every 100 ms while nothing else is heard.
    bool hearsWarps() const { return recording_ != nullptr; }
    // The pixel a read has just looked at: a change of the screen elsewhere asks for no
    // read until the pointer moves.
    void lookedAt(Window root, int x, int y);
    // The block a loupe shows, or none (root 0): a change that touches it asks for a
    // read too.
    void lookedAtBlock(Window root, int x, int y, int width, int height);
    // A read is about to happen on the `reader` connection: damage from now on is
    // reported again, and the next look without a notice is due 2 s from now. Asks the
    // server only when damage is owed (reported since the last read, or a watch began);
    // the caller traps the request's errors on `reader`.
    void readStarting(Display* reader);

private:
    struct DisplayCloser {
        void operator()(Display* display) const { XCloseDisplay(display); }
    };
    using Connection = std::unique_ptr<Display, DisplayCloser>;
    struct SourceDestroyer {
        void operator()(GSource* source) const;
    };
    using Source = std::unique_ptr<GSource, SourceDestroyer>;

    ScreenChangeEvents(Connection connection, int inputOpcode, int damageEventBase, DamageNotices damage);
    void hearWarps();
    void scheduleLookAgain(gint64 delayUs);
    void selectMotion(bool selected);
    void heard();
    bool reaches(const XDamageNotifyEvent& notice) const;
    static Source watchSocket(Display* display, GSourceFunc dispatch, gpointer self);
    static gboolean onNotices(gpointer self);
    static gboolean onRecorded(gpointer self);
    static void recorded(XPointer self, XRecordInterceptData* data);
    static gboolean onPointerLook(gpointer self);
    static gboolean onLookAgain(gpointer self);

    Connection display_;
    int inputOpcode_;
    int damageEventBase_;
    std::vector<Window> roots_;
    std::vector<Damage> damages_;
    Source notices_;
    // RECORD's data comes on a connection of its own, which carries nothing else.
    Connection recording_;
    XRecordContext recordContext_ = 0;
    Source recorded_;
    guint pointerLook_ = 0;
    // The safety net under damage: a read asked for when none came for 2 s.
    guint lookAgain_ = 0;
    gint64 lastReadUs_ = 0;
    std::function<void()> changed_;
    bool watched_ = false;
    // The damage objects are to be emptied before the next read: a notice came since
    // they were last emptied, or a watch began.
    bool damageOwed_ = false;
    // Anything was heard since the pointer was last looked at.
    bool heardSinceLook_ = false;
    bool looked_ = false;
    Window lookedRoot_ = 0;
    int lookedX_ = 0;
    int lookedY_ = 0;
    Window blockRoot_ = 0;
    XRectangle block_{};
};

} // namespace zorbinka::x11
