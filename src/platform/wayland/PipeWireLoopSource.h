#pragma once

#include <glib.h>

struct pw_loop;

namespace zorbinka::wayland {

// A PipeWire loop run by GLib's main loop: its fd joins the loop as a GSource, so the
// stream's callbacks run on the user-interface thread between GTK's own events and no
// second thread or lock is needed.
class PipeWireLoopSource {
public:
    PipeWireLoopSource();
    ~PipeWireLoopSource();
    PipeWireLoopSource(const PipeWireLoopSource&) = delete;
    PipeWireLoopSource& operator=(const PipeWireLoopSource&) = delete;

    pw_loop* loop() const { return loop_; }

private:
    pw_loop* loop_;
    GSource* source_;
};

} // namespace zorbinka::wayland
