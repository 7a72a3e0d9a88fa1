#pragma once

// A connection of the tests' own to the session's PipeWire, on a thread of its own: the
// loop, its context and the core that streams are made on. Whoever makes streams on it
// destroys them, with the loop locked, before the connection goes.

#include <pipewire/pipewire.h>

namespace zorbinka::linux_wayland {

class PipeWireThread {
public:
    // Started and connected; check connected() before use.
    explicit PipeWireThread(const char* name);
    // Stops the thread, then disconnects.
    ~PipeWireThread();
    PipeWireThread(const PipeWireThread&) = delete;
    PipeWireThread& operator=(const PipeWireThread&) = delete;

    bool connected() const { return core_ != nullptr; }
    pw_thread_loop* threadLoop() const { return loop_; }
    pw_loop* loop() const { return pw_thread_loop_get_loop(loop_); }
    pw_core* core() const { return core_; }

    // Holds the loop's lock for a scope: the thread's callbacks do not run meanwhile.
    class Lock {
    public:
        explicit Lock(const PipeWireThread& thread) : loop_(thread.loop_) { pw_thread_loop_lock(loop_); }
        ~Lock() { pw_thread_loop_unlock(loop_); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pw_thread_loop* loop_;
    };

private:
    pw_thread_loop* loop_ = nullptr;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
};

} // namespace zorbinka::linux_wayland
