/*
 * Checks frameOf and readPointer on spa_buffers built by hand, with no stream behind them. Buffer
 * owns the plane's bytes, its chunk and up to two metas, and its spa_buffer points at all of them.
 * Each test builds one, may add metadata or remove the plane's pointer or its planes, then passes
 * buffer() on. The parameterised cases vary the chunk's offset, size, stride and flags and the
 * header's flags against a 4 x 2 frame, and each names the byte where the frame should begin, or
 * none.
 */
#include "platform/wayland/StreamBuffers.h"

#include <spa/buffer/buffer.h>
#include <spa/buffer/meta.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zorbinka::wayland {
namespace {

// One buffer as a stream hands it over: one plane of mapped bytes with its chunk, and the
// header and cursor metadata when asked for.
class Buffer {
public:
    // buffer_ and data_ point into bytes_, chunk_, data_ and metas_, which is why copying is
    // deleted below: a copy's pointers would still lead into the original.
    Buffer(std::uint32_t maxsize, spa_chunk chunk) : bytes_(maxsize), chunk_(chunk) {
        data_.type = SPA_DATA_MemPtr;
        data_.maxsize = maxsize;
        data_.data = bytes_.data();
        data_.chunk = &chunk_;
        buffer_.n_datas = 1;
        buffer_.datas = &data_;
        buffer_.metas = metas_.data();
    }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // metas_ has room for two entries, so withHeader and withCursor together may be called at most
    // twice on one Buffer; n_metas counts the calls.
    void withHeader(std::uint32_t flags) {
        header_.flags = flags;
        metas_[buffer_.n_metas++] = {SPA_META_Header, sizeof header_, &header_};
    }
    void withCursor(std::uint32_t id, int x, int y) {
        cursor_.id = id;
        cursor_.position = {x, y};
        metas_[buffer_.n_metas++] = {SPA_META_Cursor, sizeof cursor_, &cursor_};
    }
    // Leaves maxsize and the chunk as they are, so the missing pointer is the only thing that
    // differs from a valid plane.
    void withoutData() { data_.data = nullptr; }
    void withoutPlanes() { buffer_.n_datas = 0; }

    const spa_buffer& buffer() const { return buffer_; }
    const std::uint8_t* start() const { return bytes_.data(); }

private:
    std::vector<std::uint8_t> bytes_;
    spa_chunk chunk_;
    spa_data data_{};
    spa_meta_header header_{};
    spa_meta_cursor cursor_{};
    std::array<spa_meta, 2> metas_{};
    spa_buffer buffer_{};
};

// A frame of 4 x 2 pixels in each case.
constexpr int width = 4, height = 2;

struct FrameCase {
    const char* name;
    std::uint32_t maxsize;
    spa_chunk chunk; // offset, size, stride, flags
    std::uint32_t headerFlags;
    // Where the frame starts in the plane; -1 for no frame.
    int expectedStart;
};

class FrameOfTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameOfTest, TheFrameIsFoundOnlyWhereItsBytesAllLie) {
    const FrameCase& c = GetParam();
    Buffer buffer(c.maxsize, c.chunk);
    buffer.withHeader(c.headerFlags);
    // Rgbx takes four bytes a pixel, so a row holds 16 bytes and the frame ends at offset + stride
    // + 16: for OffsetAndPaddingToTheLastByte that is 8 + 20 + 16 = 44, exactly maxsize, while the
    // 43-byte plane of the next case is one byte short.
    const FrameView frame = frameOf(buffer.buffer(), width, height, FrameByteOrder::Rgbx);
    if (c.expectedStart < 0) {
        EXPECT_EQ(frame.data, nullptr);
        return;
    }
    EXPECT_EQ(frame.data, buffer.start() + c.expectedStart);
    EXPECT_EQ(frame.stride, c.chunk.stride);
    EXPECT_EQ(frame.width, width);
    EXPECT_EQ(frame.height, height);
    EXPECT_EQ(frame.order, FrameByteOrder::Rgbx);
}

// StrideShorterThanARow expects no frame because a 12-byte stride cannot hold a 16-byte row, even
// though its 64-byte plane has room to spare.
INSTANTIATE_TEST_SUITE_P(
    Planes, FrameOfTest,
    ::testing::Values(FrameCase{"Tight", 32, {0, 32, 16, 0}, 0, 0},
                      FrameCase{"ChunkOffset", 40, {8, 32, 16, 0}, 0, 8},
                      FrameCase{"PaddedStride", 36, {0, 36, 20, 0}, 0, 0},
                      // The last row needs no padding after it.
                      FrameCase{"OffsetAndPaddingToTheLastByte", 44, {8, 36, 20, 0}, 0, 8},
                      FrameCase{"OneByteShortOfMaxsize", 43, {8, 36, 20, 0}, 0, -1},
                      FrameCase{"StrideShorterThanARow", 64, {0, 24, 12, 0}, 0, -1},
                      // A buffer that carries only metadata: the pointer moved.
                      FrameCase{"SizeZero", 32, {0, 0, 16, 0}, 0, -1},
                      FrameCase{"ChunkCorrupted", 32, {0, 32, 16, SPA_CHUNK_FLAG_CORRUPTED}, 0, -1},
                      FrameCase{"HeaderCorrupted", 32, {0, 32, 16, 0}, SPA_META_HEADER_FLAG_CORRUPTED, -1},
                      FrameCase{"HeaderOtherFlags", 32, {0, 32, 16, 0}, SPA_META_HEADER_FLAG_DISCONT, 0}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST(StreamBuffersTest, APlaneWithoutBytesOrABufferWithoutPlanesHoldsNoFrame) {
    Buffer unmapped(32, {0, 32, 16, 0});
    unmapped.withoutData();
    EXPECT_EQ(frameOf(unmapped.buffer(), width, height, FrameByteOrder::Bgrx).data, nullptr);
    Buffer empty(32, {0, 32, 16, 0});
    empty.withoutPlanes();
    EXPECT_EQ(frameOf(empty.buffer(), width, height, FrameByteOrder::Bgrx).data, nullptr);
    // Nor does a frame size not yet agreed on.
    Buffer early(32, {0, 32, 16, 0});
    EXPECT_EQ(frameOf(early.buffer(), 0, 0, FrameByteOrder::Bgrx).data, nullptr);
}

TEST(StreamBuffersTest, TheCursorMetadataTellsWhereThePointerIsOrThatItLeft) {
    // Starting from {1, 2} shows whether a call left the pointer alone or replaced it.
    std::optional<FramePoint> pointer = FramePoint{1, 2};
    Buffer without(32, {0, 32, 16, 0});
    EXPECT_FALSE(readPointer(without.buffer(), pointer));
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer->x, 1) << "a buffer without cursor metadata leaves the pointer where it was";

    Buffer over(32, {0, 32, 16, 0});
    over.withCursor(7, -3, 40);
    EXPECT_TRUE(readPointer(over.buffer(), pointer));
    ASSERT_TRUE(pointer);
    EXPECT_EQ(pointer->x, -3);
    EXPECT_EQ(pointer->y, 40);

    // Id 0: not over this monitor.
    Buffer away(32, {0, 32, 16, 0});
    away.withCursor(0, 5, 5);
    // readPointer returns true whenever cursor metadata is present, both when it moves the pointer
    // and when it clears it, so the return value alone does not say which happened.
    EXPECT_TRUE(readPointer(away.buffer(), pointer));
    EXPECT_FALSE(pointer);
}

} // namespace
} // namespace zorbinka::wayland
