#include "platform/wayland/ScreenCastFrames.h"

#include <cstdint>
#include <cstdlib>

namespace zorbinka::wayland {

namespace {

// Logical size to frame size, both ways; a frame of unknown size is taken as unscaled.
// Rounded down, so a point just before a monitor's edge stays before it.
int scaled(int value, int to, int from) {
    if (to <= 0 || from <= 0 || to == from)
        return value;
    const std::int64_t product = static_cast<std::int64_t>(value) * to;
    return static_cast<int>(product >= 0 ? product / from : -((-product + from - 1) / from));
}

} // namespace

std::size_t ScreenCastFrames::addStream(StreamPlace place) {
    Stream stream;
    stream.place = place;
    streams_.push_back(stream);
    return streams_.size() - 1;
}

void ScreenCastFrames::setFrameSize(std::size_t stream, int width, int height) {
    Stream& target = streams_[stream];
    target.frameWidth = width;
    target.frameHeight = height;
    if (target.place.width <= 0 || target.place.height <= 0) {
        target.place.width = width;
        target.place.height = height;
    }
}

void ScreenCastFrames::setFrame(std::size_t stream, const FrameView& frame) {
    streams_[stream].frame = frame;
}

void ScreenCastFrames::dropFrame(std::size_t stream) {
    streams_[stream].frame = FrameView{};
}

bool ScreenCastFrames::setPointer(std::size_t stream, std::optional<FramePoint> point) {
    Stream& target = streams_[stream];
    const bool same = target.pointer.has_value() == point.has_value() &&
                      (!point || (target.pointer->x == point->x && target.pointer->y == point->y));
    target.pointer = point;
    // A stream repeats the pointer's place with every buffer; only a move is news, so a
    // still pointer on one monitor is not taken over by another that merely repeats.
    if (point && !same) {
        target.pointerSerial = nextSerial_++;
        target.lastPoint = *point;
        target.lastPointSerial = target.pointerSerial;
    }
    return !same;
}

bool ScreenCastFrames::holds(const Stream& stream, FramePoint point) {
    return point.x >= 0 && point.y >= 0 && point.x < stream.frameWidth && point.y < stream.frameHeight;
}

bool ScreenCastFrames::stale(const Stream& stream) const {
    // Two streams' reports of one place differ by their rounding at most.
    constexpr int sameWithin = 2;
    const CursorPos at = desktopPointOf(stream, *stream.pointer);
    for (const Stream& other : streams_) {
        if (&other == &stream || other.lastPointSerial <= stream.pointerSerial)
            continue;
        const CursorPos elsewhere = desktopPointOf(other, other.lastPoint);
        if (std::abs(elsewhere.x - at.x) > sameWithin || std::abs(elsewhere.y - at.y) > sameWithin)
            return true;
    }
    return false;
}

const ScreenCastFrames::Stream* ScreenCastFrames::pointerStream() const {
    const Stream* best = nullptr;
    bool bestHolds = false;
    for (const Stream& stream : streams_) {
        if (!stream.pointer || stale(stream))
            continue;
        const bool streamHolds = holds(stream, *stream.pointer);
        if (!best || (streamHolds && !bestHolds) ||
            (streamHolds == bestHolds && stream.pointerSerial > best->pointerSerial)) {
            best = &stream;
            bestHolds = streamHolds;
        }
    }
    return best;
}

CursorPos ScreenCastFrames::desktopPointOf(const Stream& stream, FramePoint point) const {
    return {stream.place.x + scaled(point.x, stream.place.width, stream.frameWidth),
            stream.place.y + scaled(point.y, stream.place.height, stream.frameHeight)};
}

std::optional<CursorPos> ScreenCastFrames::pointer() const {
    const Stream* stream = pointerStream();
    if (!stream)
        return std::nullopt;
    return desktopPointOf(*stream, *stream->pointer);
}

ColorValue ScreenCastFrames::pixelAt(std::int32_t x, std::int32_t y) const {
    // The pointer's own point reads the frame pixel it came from, which a scaled
    // monitor's logical point would only round to. A point off that frame is found by
    // the monitors' places, like any other.
    if (const Stream* stream = pointerStream(); stream && holds(*stream, *stream->pointer)) {
        const CursorPos at = desktopPointOf(*stream, *stream->pointer);
        if (at.x == x && at.y == y)
            return pixelOf(stream->frame, *stream->pointer);
    }
    for (const Stream& stream : streams_) {
        const StreamPlace& place = stream.place;
        if (x < place.x || y < place.y || x - place.x >= place.width || y - place.y >= place.height)
            continue;
        return pixelOf(stream.frame, {scaled(x - place.x, stream.frameWidth, place.width),
                                      scaled(y - place.y, stream.frameHeight, place.height)});
    }
    return invalidColor;
}

const ScreenCastFrames::Stream* ScreenCastFrames::streamAt(CursorPos point, FramePoint& inFrame) const {
    for (const Stream& stream : streams_) {
        const StreamPlace& place = stream.place;
        if (point.x < place.x || point.y < place.y || point.x - place.x >= place.width ||
            point.y - place.y >= place.height)
            continue;
        inFrame = {scaled(point.x - place.x, stream.frameWidth, place.width),
                   scaled(point.y - place.y, stream.frameHeight, place.height)};
        return &stream;
    }
    return nullptr;
}

void ScreenCastFrames::readBlock(CursorPos centre, int side, std::vector<ColorValue>& pixels) const {
    const std::size_t cells = side > 0 ? static_cast<std::size_t>(side) : 0;
    pixels.assign(cells * cells, invalidColor);
    // The centre's own frame pixel: the pointer's where the centre is the pointer's point.
    const Stream* home = nullptr;
    FramePoint middle{};
    if (const Stream* stream = pointerStream(); stream && holds(*stream, *stream->pointer)) {
        const CursorPos at = desktopPointOf(*stream, *stream->pointer);
        if (at.x == centre.x && at.y == centre.y) {
            home = stream;
            middle = *stream->pointer;
        }
    }
    if (!home)
        home = streamAt(centre, middle);
    if (!home)
        return;
    const int half = side / 2;
    std::size_t i = 0;
    for (int dy = -half; dy < side - half; ++dy)
        for (int dx = -half; dx < side - half; ++dx, ++i) {
            const FramePoint point{middle.x + dx, middle.y + dy};
            if (holds(*home, point)) {
                pixels[i] = pixelOf(home->frame, point);
                continue;
            }
            // Past the frame: the neighbour that shows that place, in its own pixels.
            FramePoint there{};
            const Stream* other = streamAt(desktopPointOf(*home, point), there);
            if (other && other != home)
                pixels[i] = pixelOf(other->frame, there);
        }
}

ColorValue ScreenCastFrames::pixelOf(const FrameView& frame, FramePoint point) {
    if (!frame.data || point.x < 0 || point.y < 0 || point.x >= frame.width || point.y >= frame.height)
        return invalidColor;
    const std::uint8_t* pixel = frame.data + static_cast<std::ptrdiff_t>(point.y) * frame.stride +
                                static_cast<std::ptrdiff_t>(point.x) * 4;
    if (frame.order == FrameByteOrder::Bgrx)
        return makeColor(pixel[2], pixel[1], pixel[0]);
    return makeColor(pixel[0], pixel[1], pixel[2]);
}

} // namespace zorbinka::wayland
