#pragma once

#include "color/ColorValue.h"
#include "platform/WinApi.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zorbinka::wayland {

// Where the desktop placed one shared monitor, in its logical coordinates.
struct StreamPlace {
    int x = 0, y = 0, width = 0, height = 0;
};

// The byte order of a 32-bit pixel's colour channels; the fourth byte is never read.
enum class FrameByteOrder { Bgrx, Rgbx };

// A frame the stream keeps until a newer one arrives; the bytes are the stream's own.
struct FrameView {
    const std::uint8_t* data = nullptr;
    int width = 0, height = 0, stride = 0;
    FrameByteOrder order = FrameByteOrder::Bgrx;
};

// A point in a stream's frame, in the frame's own pixels.
struct FramePoint {
    int x = 0, y = 0;
};

// The monitors of a screen cast as one desktop: each stream's newest frame and pointer,
// put together into the pointer's position and the pixel under it in the desktop's
// coordinates. A monitor whose frames are larger than its logical size (a scaled
// monitor) maps its logical points onto its own pixels.
class ScreenCastFrames {
public:
    std::size_t addStream(StreamPlace place);
    std::size_t streamCount() const { return streams_.size(); }

    // The frame size the stream and the compositor agreed on; it is also the stream's
    // logical size where the desktop gave none.
    void setFrameSize(std::size_t stream, int width, int height);
    int frameWidth(std::size_t stream) const { return streams_[stream].frameWidth; }
    int frameHeight(std::size_t stream) const { return streams_[stream].frameHeight; }
    void setFrame(std::size_t stream, const FrameView& frame);
    void dropFrame(std::size_t stream);
    // The pointer's hot spot on this stream, or nothing when it is not over it. True when
    // that is news: the pointer moved, came or left.
    bool setPointer(std::size_t stream, std::optional<FramePoint> point);

    // Where the pointer is on the desktop: by the stream whose frame holds its hot spot
    // (a compositor reports the pointer to every monitor its picture overlaps, at points
    // off that monitor's frame), the newest news among those; else by the newest report
    // of any stream. A report older than another stream's newer one that puts the pointer
    // elsewhere is stale (the news that the pointer left may never come), and counts for
    // nothing. Nothing when no stream sees the pointer.
    std::optional<CursorPos> pointer() const;
    // invalidColor for a point on no stream, or on one without a frame yet.
    ColorValue pixelAt(std::int32_t x, std::int32_t y) const;
    // The loupe's block: `side` x `side` frame pixels, row by row, centred on the frame
    // pixel of the desktop point `centre` (the pointer's own pixel when it is the
    // pointer's point). Its cells are the frame's own pixels, one per cell even on a
    // scaled monitor; a cell past that frame is read from the monitor that shows it, and
    // is invalidColor on none.
    void readBlock(CursorPos centre, int side, std::vector<ColorValue>& pixels) const;

private:
    struct Stream {
        StreamPlace place;
        int frameWidth = 0, frameHeight = 0;
        FrameView frame;
        std::optional<FramePoint> pointer;
        // When `pointer` was last news; and the last place this stream reported, kept
        // after the pointer left, with when it was news.
        std::uint64_t pointerSerial = 0;
        FramePoint lastPoint;
        std::uint64_t lastPointSerial = 0;
    };

    const Stream* pointerStream() const;
    bool stale(const Stream& stream) const;
    static bool holds(const Stream& stream, FramePoint point);
    CursorPos desktopPointOf(const Stream& stream, FramePoint point) const;
    static ColorValue pixelOf(const FrameView& frame, FramePoint point);
    // The stream whose place holds a desktop point, and the point in its frame.
    const Stream* streamAt(CursorPos point, FramePoint& inFrame) const;

    std::vector<Stream> streams_;
    std::uint64_t nextSerial_ = 1;
};

} // namespace zorbinka::wayland
