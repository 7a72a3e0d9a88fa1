/*
 * Makes a PipeWire thread loop, its context and a core connection, stopping at the first step that
 * fails so connected() stays false. The core is connected with the loop locked, since the loop's
 * thread already runs; the destructor stops that thread before disconnecting and destroying the
 * rest.
 */
#include "linux-wayland/PipeWireThread.h"

namespace zorbinka::linux_wayland {

PipeWireThread::PipeWireThread(const char* name) {
    pw_init(nullptr, nullptr);
    loop_ = pw_thread_loop_new(name, nullptr);
    if (!loop_)
        return;
    context_ = pw_context_new(loop(), nullptr, 0);
    if (!context_ || pw_thread_loop_start(loop_) < 0)
        return;
    Lock lock(*this);
    core_ = pw_context_connect(context_, nullptr, 0);
}

PipeWireThread::~PipeWireThread() {
    if (!loop_)
        return;
    pw_thread_loop_stop(loop_);
    if (core_)
        pw_core_disconnect(core_);
    if (context_)
        pw_context_destroy(context_);
    pw_thread_loop_destroy(loop_);
}

} // namespace zorbinka::linux_wayland
