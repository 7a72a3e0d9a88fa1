#pragma once

#include <glib.h>

#include <functional>

namespace zorbinka::wayland {

// Asks a stream's compositor again for a full frame it owes. Some compositors (mutter 43)
// drop a frame that comes too soon after a pointer-only update and send nothing more
// until the screen changes again, which would leave stale colours under a still pointer.
// A frame is owed once the stream (re)starts streaming and after a pointer-only update
// that moved the pointer; when none has come a while later, the stream is paused for a
// moment and resumed, which makes the compositor send a fresh one.
class FrameNudge {
public:
    // What the nudge needs of its stream.
    struct Stream {
        // True while the stream is streaming.
        std::function<bool()> streaming;
        // True while the reading wants frames at all: a stream paused for good (a locked
        // reading) is never nudged, and stays paused after a nudge.
        std::function<bool()> wanted;
        std::function<void(bool)> setActive;
    };

    // A full frame is waited for this long before the stream is asked again, and a little
    // longer after each nudge. A stream mutter 43 has just started sends no frame for a
    // second or more, whatever it is asked: the nudges go on past that, so the first
    // frame comes soon after the compositor can send it.
    static constexpr guint frameWaitMs = 250;
    static constexpr int quickNudges = 1;
    static constexpr guint slowFrameWaitMs = 300;
    // Asking again is a pause of this long.
    static constexpr guint pauseMs = 30;
    // At most this many times in a row; a full frame, or the pointer moving again, starts
    // the count afresh.
    static constexpr int maxNudges = 8;

    explicit FrameNudge(Stream stream) : stream_(std::move(stream)) {}
    ~FrameNudge();
    FrameNudge(const FrameNudge&) = delete;
    FrameNudge& operator=(const FrameNudge&) = delete;

    // The compositor owes a full frame.
    void frameOwed() { frameCurrent_ = false; }
    // A pointer-only update moved the pointer: a frame is owed, and it is waited for
    // from now, so a pointer moving over a still screen asks for nothing until it has
    // been still for the wait. The user is there: the stream is asked afresh.
    void pointerMoved();
    void frameCame() {
        frameCurrent_ = true;
        nudges_ = 0;
    }
    // Checks a while later that an owed frame came, and asks for it when none did.
    void checkLater();

private:
    static gboolean check(gpointer self);
    static gboolean resume(gpointer self);

    Stream stream_;
    bool frameCurrent_ = false;
    int nudges_ = 0;
    guint checkSource_ = 0;
    guint resumeSource_ = 0;
};

} // namespace zorbinka::wayland
