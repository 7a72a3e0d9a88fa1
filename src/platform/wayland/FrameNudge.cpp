/*
 * Schedules a check after a pointer move or stream start and, when no full frame came, briefly
 * pauses and resumes the stream through its callbacks.
 */
#include "platform/wayland/FrameNudge.h"

namespace zorbinka::wayland {

FrameNudge::~FrameNudge() {
    // Both timers go, so neither fires on a freed object.
    for (guint source : {checkSource_, resumeSource_})
        if (source)
            g_source_remove(source);
}

void FrameNudge::pointerMoved() {
    // Cancels a pending check so the wait restarts; it schedules nothing itself.
    frameCurrent_ = false;
    nudges_ = 0;
    if (checkSource_)
        g_source_remove(checkSource_);
    checkSource_ = 0;
}

void FrameNudge::checkLater() {
    if (frameCurrent_ || checkSource_ || nudges_ >= maxNudges)
        return;
    // With quickNudges 1, the first check waits 250 ms and later ones 300.
    checkSource_ = g_timeout_add(nudges_ < quickNudges ? frameWaitMs : slowFrameWaitMs, check, this);
}

gboolean FrameNudge::check(gpointer data) {
    auto* self = static_cast<FrameNudge*>(data);
    self->checkSource_ = 0;
    // A pending resumeSource_ means a pause is already under way.
    if (self->frameCurrent_ || !self->stream_.streaming() || !self->stream_.wanted() || self->resumeSource_)
        return G_SOURCE_REMOVE;
    ++self->nudges_;
    self->stream_.setActive(false);
    self->resumeSource_ = g_timeout_add(pauseMs, resume, self);
    return G_SOURCE_REMOVE;
}

gboolean FrameNudge::resume(gpointer data) {
    auto* self = static_cast<FrameNudge*>(data);
    self->resumeSource_ = 0;
    // Resumes only if still wanted, so a stream paused for good stays paused.
    self->stream_.setActive(self->stream_.wanted());
    return G_SOURCE_REMOVE;
}

} // namespace zorbinka::wayland
