/*
 * Keeps one buffer and hands the previous one to the giveBack callback.
 */
#include "platform/wayland/HeldBuffer.h"

namespace zorbinka::wayland {

void HeldBuffer::keep(pw_buffer* buffer) {
    pw_buffer* previous = held_;
    // A buffer kept again is not given back.
    held_ = buffer;
    if (previous && previous != buffer)
        giveBack_(previous);
}

void HeldBuffer::giveBack() {
    pw_buffer* previous = held_;
    held_ = nullptr;
    if (previous)
        giveBack_(previous);
}

bool HeldBuffer::removed(pw_buffer* buffer) {
    if (!buffer || buffer != held_)
        return false;
    // Forgotten without giving back, since the stream removed it.
    held_ = nullptr;
    return true;
}

} // namespace zorbinka::wayland
