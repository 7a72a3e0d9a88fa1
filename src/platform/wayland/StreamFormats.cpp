/*
 * Builds the SPA parameters a monitor's stream offers. formatOffer is used during format
 * negotiation and bufferParams once a format is agreed. byteOrderOf maps the agreed format to the
 * byte order frames are read in. Every returned pod points into the builder's storage, so it is
 * valid only while that storage is.
 */
#include "platform/wayland/StreamFormats.h"

#include <spa/buffer/buffer.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

namespace zorbinka::wayland {

namespace {

// The room a cursor's metadata takes with a bitmap of that size. mutter offers exactly
// 384 x 384, so the range asked for must reach beyond the 256 x 256 that would keep
// every cursor out, silently.
constexpr int cursorMetaSize(int width, int height) {
    // Four bytes per bitmap pixel. For example, 64 x 64 adds 16384 bytes to the two headers.
    return static_cast<int>(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap)) + width * height * 4;
}

} // namespace

const spa_pod* formatOffer(spa_pod_builder& builder, int maxFramesPerSecond) {
    // The compositor picks any size from 1 x 1 to 16384 x 16384; 1280 x 800 is only the preferred
    // one.
    spa_rectangle defaultSize{1280, 800}, smallestSize{1, 1}, largestSize{16384, 16384};
    spa_fraction anyRate{0, 1}, cap{static_cast<std::uint32_t>(maxFramesPerSecond), 1}, noRate{0, 1};
    return static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
        SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_RGBx,
                               SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&defaultSize, &smallestSize, &largestSize),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&anyRate), SPA_FORMAT_VIDEO_maxFramerate,
        SPA_POD_CHOICE_RANGE_Fraction(&cap, &noRate, &cap)));
}

// Order: buffer types, header metadata, then cursor metadata.
std::array<const spa_pod*, 3> bufferParams(spa_pod_builder& builder) {
    std::array<const spa_pod*, 3> params{};
    // Both types leave the bytes mapped into this process, where frameOf reads them through
    // plane.data.
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
        SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
    // The header is what lets frameOf see a frame marked corrupt.
    params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
        SPA_PARAM_META_size, SPA_POD_Int(static_cast<int>(sizeof(spa_meta_header)))));
    // Default is 64 x 64, the minimum 1 x 1 and the maximum 1024 x 1024, which covers a 384 x 384
    // cursor.
    params[2] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Cursor),
        SPA_PARAM_META_size,
        SPA_POD_CHOICE_RANGE_Int(cursorMetaSize(64, 64), cursorMetaSize(1, 1), cursorMetaSize(1024, 1024))));
    return params;
}

FrameByteOrder byteOrderOf(std::uint32_t format) {
    // Any format other than RGBx or RGBA falls back to Bgrx.
    return format == SPA_VIDEO_FORMAT_RGBx || format == SPA_VIDEO_FORMAT_RGBA ? FrameByteOrder::Rgbx
                                                                              : FrameByteOrder::Bgrx;
}

} // namespace zorbinka::wayland
