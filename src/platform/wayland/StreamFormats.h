#pragma once

#include "platform/wayland/ScreenCastFrames.h"

#include <array>
#include <cstdint>

struct spa_pod;
struct spa_pod_builder;

namespace zorbinka::wayland {

// What a monitor's stream asks of the compositor, built into `builder`'s storage.

// The video formats the program reads: 32-bit pixels in memory a processor maps (no
// DMA-BUF modifiers are offered, so the compositor sends plain shared memory), any size,
// at most `maxFramesPerSecond`.
const spa_pod* formatOffer(spa_pod_builder& builder, int maxFramesPerSecond);

// Once the format is agreed: buffers in mappable memory with the header and the cursor's
// metadata.
std::array<const spa_pod*, 3> bufferParams(spa_pod_builder& builder);

// The byte order of an agreed SPA video format.
FrameByteOrder byteOrderOf(std::uint32_t format);

} // namespace zorbinka::wayland
