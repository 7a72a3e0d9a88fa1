#include "platform/wayland/ScreenCast.h"

#include "platform/wayland/SavedChoice.h"

namespace zorbinka::wayland {

ScreenCast::ScreenCast(std::string tokenPath, bool useToken, int maxFramesPerSecond, Events events)
    : tokenPath_(std::move(tokenPath)), useToken_(useToken), maxFramesPerSecond_(maxFramesPerSecond),
      events_(std::move(events)) {
    portal_ = std::make_unique<ScreenCastPortal>(
        tokenPath_,
        ScreenCastPortal::Events{
            [this](int fd, std::vector<SharedMonitor> monitors) { granted(fd, std::move(monitors)); },
            [this](ScreenCastFailure failure, const std::string& detail) { portalFailed(failure, detail); }},
        useToken_);
}

ScreenCast::~ScreenCast() {
    if (pictureSource_)
        g_source_remove(pictureSource_);
    // The streams go before the session that shares them.
    connection_.reset();
    portal_.reset();
}

void ScreenCast::start(GtkWindow* parent) {
    portal_->start(parent);
}

void ScreenCast::granted(int remoteFd, std::vector<SharedMonitor> monitors) {
    connection_ = std::make_unique<PipeWireConnection>(
        remoteFd, monitors,
        PipeWireConnection::Events{[this](StreamsEnd why) { events_.ended(*this, why, {}); },
                                   [this] { events_.changed(*this); }},
        maxFramesPerSecond_);
    if (!connection_->connected()) {
        connection_.reset();
        // PipeWire's side failed after the portal started the session, not the choice.
        events_.failed(*this, ScreenCastFailure::Failed,
                       "PipeWire could not be reached through the portal's remote",
                       savedChoiceRefused(ScreenCastFailure::Failed, portal_->sentToken(), true));
        return;
    }
    for (const SharedMonitor& monitor : monitors)
        places_.push_back(monitor.place);
    connection_->setActive(watched_);
    armPictureWait();
    events_.granted(*this);
}

void ScreenCast::portalFailed(ScreenCastFailure failure, const std::string& detail) {
    // The session closed while it was shared: the desktop's doing, or the user's.
    if (failure == ScreenCastFailure::Ended) {
        events_.ended(*this, std::nullopt, detail);
        return;
    }
    events_.failed(*this, failure, detail,
                   savedChoiceRefused(failure, portal_->sentToken(), portal_->startSucceeded()));
}

void ScreenCast::setWatched(bool watched) {
    watched_ = watched;
    // A still stream costs the compositor nothing; a paused one costs nobody anything,
    // and what it kept is not read once it resumes.
    if (connection_)
        connection_->setActive(watched);
    armPictureWait();
}

void ScreenCast::armPictureWait() {
    // Counted while the reading runs: a locked program asks for no frames.
    if (!watched_ || !connection_ || connection_->pictureCame() || pictureWaited_ || pictureSource_)
        return;
    pictureSource_ = g_timeout_add(pictureWaitSeconds * 1000, checkPicture, this);
}

gboolean ScreenCast::checkPicture(gpointer data) {
    auto* self = static_cast<ScreenCast*>(data);
    self->pictureSource_ = 0;
    if (!self->connection_ || self->connection_->pictureCame())
        return G_SOURCE_REMOVE;
    if (!self->watched_)
        return G_SOURCE_REMOVE;
    // Reading starts by itself should frames come later.
    self->pictureWaited_ = true;
    self->events_.noPicture(*self);
    return G_SOURCE_REMOVE;
}

} // namespace zorbinka::wayland
