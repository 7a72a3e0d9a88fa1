#pragma once

#include <functional>

struct pw_buffer;

namespace zorbinka::wayland {

// The one buffer of a monitor's stream whose frame is read: the newest full frame, kept
// until a newer one comes or the stream pauses, and then given back to the compositor.
// Nothing is copied, so a buffer is given back once at most and never while it is read.
class HeldBuffer {
public:
    explicit HeldBuffer(std::function<void(pw_buffer*)> giveBack) : giveBack_(std::move(giveBack)) {}
    HeldBuffer(const HeldBuffer&) = delete;
    HeldBuffer& operator=(const HeldBuffer&) = delete;

    // A newer full frame is kept; the one kept before goes back.
    void keep(pw_buffer* buffer);
    // The kept one goes back (the stream pauses): what it showed is not read after.
    void giveBack();
    // The stream removed this buffer itself, or all of them (its format changed): it is
    // no longer kept, and not given back. True when it was the kept one.
    bool removed(pw_buffer* buffer);
    void removedAll() { held_ = nullptr; }

    pw_buffer* held() const { return held_; }

private:
    std::function<void(pw_buffer*)> giveBack_;
    pw_buffer* held_ = nullptr;
};

} // namespace zorbinka::wayland
