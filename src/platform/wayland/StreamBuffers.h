#pragma once

#include "platform/wayland/ScreenCastFrames.h"

#include <optional>

struct spa_buffer;

namespace zorbinka::wayland {

// What one buffer of a monitor's stream carries.

// The frame it holds; no data for a buffer that carries only metadata, is marked
// corrupt, or whose bytes would not hold a frame of the agreed size.
FrameView frameOf(const spa_buffer& buffer, int width, int height, FrameByteOrder order);

// Where its cursor metadata puts the pointer's hot spot, nothing when the pointer is not
// over this monitor. False, with `pointer` untouched, for a buffer without cursor
// metadata: the pointer is where it was.
bool readPointer(const spa_buffer& buffer, std::optional<FramePoint>& pointer);

} // namespace zorbinka::wayland
