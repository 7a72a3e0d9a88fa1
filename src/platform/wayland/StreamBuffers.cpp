/*
 * Reads what one PipeWire buffer of a monitor's stream carries. frameOf checks the first data
 * plane against the agreed frame size and returns an empty FrameView, with null data, rather than
 * a trimmed one. readPointer separately takes the hot spot from the cursor metadata. Neither
 * function copies pixels.
 */
#include "platform/wayland/StreamBuffers.h"

#include <spa/buffer/buffer.h>
#include <spa/buffer/meta.h>

#include <cstdint>

namespace zorbinka::wayland {

FrameView frameOf(const spa_buffer& buffer, int width, int height, FrameByteOrder order) {
    if (buffer.n_datas < 1)
        return {};
    const spa_data& plane = buffer.datas[0];
    if (!plane.data || !plane.chunk || plane.chunk->size == 0 ||
        (plane.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED))
        return {};
    auto* header = static_cast<spa_meta_header*>(
        spa_buffer_find_meta_data(&buffer, SPA_META_Header, sizeof(spa_meta_header)));
    if (header && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED))
        return {};
    FrameView frame;
    frame.width = width;
    frame.height = height;
    frame.stride = plane.chunk->stride;
    frame.order = order;
    // The last row needs only width * 4 bytes, not a whole stride. For 1920 x 1080 with stride
    // 7680 and offset 0, that is 7680 * 1079 + 7680 = 8294400 bytes. The sum is done in 64 bits so
    // a large stride times height cannot overflow.
    const std::int64_t needed = static_cast<std::int64_t>(plane.chunk->offset) +
                                static_cast<std::int64_t>(frame.stride) * (frame.height - 1) +
                                static_cast<std::int64_t>(frame.width) * 4;
    // A stride below width * 4 would make rows overlap.
    if (frame.width <= 0 || frame.height <= 0 || frame.stride < frame.width * 4 || needed > plane.maxsize)
        return {};
    // Rows then start at data + y * stride.
    frame.data = static_cast<const std::uint8_t*>(plane.data) + plane.chunk->offset;
    return frame;
}

bool readPointer(const spa_buffer& buffer, std::optional<FramePoint>& pointer) {
    auto* cursor = static_cast<spa_meta_cursor*>(
        spa_buffer_find_meta_data(&buffer, SPA_META_Cursor, sizeof(spa_meta_cursor)));
    if (!cursor)
        return false;
    // Id 0: the pointer is not over this monitor.
    if (!spa_meta_cursor_is_valid(cursor))
        pointer = std::nullopt;
    else
        pointer = FramePoint{cursor->position.x, cursor->position.y};
    return true;
}

} // namespace zorbinka::wayland
