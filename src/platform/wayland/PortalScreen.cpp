#include "platform/wayland/PortalScreen.h"

#include "platform/gtk/GtkToolkit.h"
#include "platform/gtk/TimerPriority.h"
#include "platform/wayland/RestoreToken.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace zorbinka::wayland {

namespace {

// The one context GetPixel knows: the shared desktop.
constexpr DeviceContext desktopContext = 1;

// A granted cast that has delivered no picture by then is told of, once. Timed to the
// millisecond: a timer of whole seconds may fire up to a quarter of a second early.
constexpr guint pictureWaitSeconds = 5;
// How often the standard view is looked for before the portal is asked.
constexpr guint shownCheckMs = 50;
// How long the signs of one event are gathered before its cause is judged.
constexpr guint settleMs = 700;
// How long after a monitor is added the user is asked to share it.
constexpr guint offerDelayMs = 1500;

constexpr const char* noPictureMessage =
    "Pracovní prostředí povolilo sdílení obrazovky, ale neposílá žádný obraz, a tak Zorbinka zatím "
    "nemůže číst barvy pod ukazatelem myši.\n\n"
    "Jakmile obraz přijde, Zorbinka začne číst sama. Jinak zkuste Zorbinku spustit znovu, nebo se "
    "přihlaste do relace X11.";

const char* messageFor(ScreenCastFailure failure) {
    switch (failure) {
    case ScreenCastFailure::Refused:
        return "Sdílení obrazovky bylo odmítnuto, a tak Zorbinka nemůže číst barvy pod ukazatelem myši.\n\n"
               "Chcete-li barvy číst, spusťte Zorbinku znovu a sdílení obrazovky povolte.";
    case ScreenCastFailure::NoPointerPosition:
        return "Toto pracovní prostředí nedává programům obraz obrazovky spolu s polohou ukazatele myši, "
               "a tak Zorbinka nemůže číst barvy pod ukazatelem.\n\n"
               "Přihlaste se do relace X11 (na přihlašovací obrazovce zvolte sezení s X11) a spusťte "
               "Zorbinku tam.";
    case ScreenCastFailure::Ended:
        return "Sdílení obrazovky bylo ukončeno, a tak Zorbinka už nečte barvy pod ukazatelem myši. "
               "Pole ukazují poslední přečtenou barvu.\n\n"
               "Chcete-li barvy číst dál, spusťte Zorbinku znovu.";
    case ScreenCastFailure::Failed:
        break;
    }
    return "Sdílení obrazovky se nepodařilo spustit, a tak Zorbinka nemůže číst barvy pod ukazatelem "
           "myši.\n\n"
           "Zkuste Zorbinku spustit znovu, nebo se přihlaste do relace X11.";
}

// The frame rate cap, which ZORBINKA_SCREENCAST_MAX_FPS (1 to 240) changes for measuring
// latency against cost.
int maxFramesPerSecond() {
    const char* value = std::getenv("ZORBINKA_SCREENCAST_MAX_FPS");
    const int wanted = value ? std::atoi(value) : 0;
    return wanted >= 1 && wanted <= 240 ? wanted : PipeWireScreens::defaultMaxFramesPerSecond;
}

} // namespace

PortalScreen::PortalScreen(gtk::GtkToolkit& toolkit, std::string tokenPath)
    : toolkit_(toolkit), tokenPath_(std::move(tokenPath)), portal_(makePortal(true)),
      signs_(std::make_unique<DesktopSigns>(gdk_display_get_default(), [this] { monitorAdded(); })) {}

PortalScreen::~PortalScreen() {
    for (guint source :
         {askSource_, pictureSource_, failureSource_, settleSource_, reopenSource_, offerSource_})
        if (source)
            g_source_remove(source);
}

std::unique_ptr<ScreenCastPortal> PortalScreen::makePortal(bool useToken) {
    // The answers of a cast offered beside the running one go to the offer's handlers;
    // once the offer has taken the running one's place, its answers are the running one's.
    auto made = std::make_shared<const ScreenCastPortal*>(nullptr);
    auto portal = std::make_unique<ScreenCastPortal>(
        tokenPath_,
        ScreenCastPortal::Events{[this, made](int fd, std::vector<SharedMonitor> monitors) {
                                     if (*made == offer_.get())
                                         offerGranted(fd, std::move(monitors));
                                     else
                                         granted(fd, std::move(monitors));
                                 },
                                 [this, made](ScreenCastFailure failure, const std::string& detail) {
                                     if (*made == offer_.get())
                                         offerFailed(detail);
                                     else
                                         portalFailed(failure, detail);
                                 }},
        useToken);
    *made = portal.get();
    return portal;
}

bool PortalScreen::GetCursorPos(CursorPos& position) {
    if (!asked_) {
        asked_ = true;
        askSource_ = g_timeout_add_full(gtk::timerPriority, shownCheckMs, askWhenShown, this, nullptr);
    }
    if (!screens_)
        return false;
    const std::optional<CursorPos> pointer = screens_->frames().pointer();
    if (!pointer)
        return false;
    position = *pointer;
    return true;
}

gboolean PortalScreen::askWhenShown(gpointer data) {
    auto* self = static_cast<PortalScreen*>(data);
    GtkWindow* window = self->toolkit_.firstWindow();
    if (!window || !gtk_widget_get_mapped(GTK_WIDGET(window)))
        return G_SOURCE_CONTINUE;
    self->askSource_ = 0;
    self->portal_->start(window);
    return G_SOURCE_REMOVE;
}

void PortalScreen::watchChanges(bool watched) {
    watched_ = watched;
    // A still stream costs the compositor nothing; a paused one costs nobody anything,
    // and what it kept is not read once it resumes.
    if (screens_)
        screens_->setActive(watched);
    if (watched && screens_ && !screens_->pictureCame() && !pictureTold_ && !pictureSource_)
        pictureSource_ = g_timeout_add(pictureWaitSeconds * 1000, checkPicture, this);
}

std::unique_ptr<PipeWireScreens> PortalScreen::receive(int remoteFd,
                                                       const std::vector<SharedMonitor>& monitors) {
    return std::make_unique<PipeWireScreens>(
        remoteFd, monitors,
        PipeWireScreens::Events{[this](StreamsEnd why) { castEnded(why, {}); },
                                [this] {
                                    // A cast that shows its picture again is mended: a later end
                                    // may be mended as well.
                                    if (screens_ && screens_->pictureCame())
                                        reopenAttempts_ = 0;
                                    tellChanged();
                                }},
        maxFramesPerSecond());
}

void PortalScreen::granted(int remoteFd, std::vector<SharedMonitor> monitors) {
    dropPictureWait();
    screens_ = receive(remoteFd, monitors);
    if (!screens_->connected()) {
        screens_.reset();
        portalFailed(ScreenCastFailure::Failed, "PipeWire could not be reached through the portal's remote");
        return;
    }
    reopening_ = false;
    watchChanges(watched_);
}

void PortalScreen::portalFailed(ScreenCastFailure failure, const std::string& detail) {
    // The session closed while it was shared: the desktop's doing, or the user's.
    if (failure == ScreenCastFailure::Ended) {
        castEnded(std::nullopt, detail);
        return;
    }
    // Opening again fails while PipeWire or the portal's backend is still coming back.
    if (reopening_ && failure != ScreenCastFailure::Refused && reopenAttempts_ < maxReopenAttempts) {
        std::fprintf(stderr, "zorbinka: the screen cast could not be opened again yet: %s\n", detail.c_str());
        reopenSource_ = g_timeout_add(reopenDelayMs(reopenAttempts_), reopen, this);
        return;
    }
    // A stored choice that did not open a cast is not tried again on every start: the
    // next one asks.
    if (failure == ScreenCastFailure::Failed && portal_ && portal_->sentToken()) {
        std::fputs("zorbinka: the saved screen cast choice is dropped; the next start asks again\n", stderr);
        storeRestoreToken(tokenPath_, "");
    }
    failed(failure, detail);
}

void PortalScreen::castEnded(std::optional<StreamsEnd> why, const std::string& detail) {
    if (failureReported_)
        return;
    if (why == StreamsEnd::RemoteLost)
        remoteLost_ = true;
    if (endDetail_.empty())
        endDetail_ = !detail.empty()                   ? detail
                     : why == StreamsEnd::RemoteLost   ? "PipeWire's connection broke"
                     : why == StreamsEnd::MonitorsGone ? "every shared monitor's stream went away"
                                                       : "the screen cast's stream ended";
    // The other signs of the same event (the portal closing the session, PipeWire's
    // connection breaking, GDK's news of the monitors) come within moments: the cause is
    // judged once they are in.
    if (!settleSource_)
        settleSource_ = g_timeout_add(settleMs, settleEnd, this);
}

gboolean PortalScreen::settleEnd(gpointer data) {
    auto* self = static_cast<PortalScreen*>(data);
    self->settleSource_ = 0;
    CastEndSigns signs = self->signs_->recent();
    signs.remoteLost = self->remoteLost_;
    const std::string detail = self->endDetail_ + " (" + causeOfCastEnd(signs) + ")";
    self->remoteLost_ = false;
    self->endDetail_.clear();
    // Whatever comes next, these streams show nothing more; the fields keep their last
    // reading meanwhile.
    self->dropPictureWait();
    self->screens_.reset();
    if (self->offerSource_)
        g_source_remove(self->offerSource_);
    self->offerSource_ = 0;
    self->offer_.reset();
    const AfterCastEnd next = afterCastEnd(signs, self->reopenAttempts_);
    if (next == AfterCastEnd::Tell) {
        self->failed(ScreenCastFailure::Ended, detail);
        return G_SOURCE_REMOVE;
    }
    std::fprintf(stderr, "zorbinka: the screen cast ended: %s; opening it again\n", detail.c_str());
    // A monitor added is left out by the stored choice: the user is asked, once.
    self->reopenAsking_ = next == AfterCastEnd::ReopenAsking;
    self->reopenSource_ = g_timeout_add(reopenDelayMs(self->reopenAttempts_), reopen, self);
    return G_SOURCE_REMOVE;
}

gboolean PortalScreen::reopen(gpointer data) {
    auto* self = static_cast<PortalScreen*>(data);
    self->reopenSource_ = 0;
    ++self->reopenAttempts_;
    self->reopening_ = true;
    if (self->reopenAsking_)
        self->signs_->askedAboutAddedMonitors();
    self->portal_ = self->makePortal(!self->reopenAsking_);
    self->portal_->start(self->toolkit_.firstWindow());
    return G_SOURCE_REMOVE;
}

void PortalScreen::monitorAdded() {
    // Asked a moment later: the desktop may end the running cast for the new layout, and
    // opening it again then asks the user anyway.
    if (!screens_ || offer_ || offerSource_ || failureReported_)
        return;
    offerSource_ = g_timeout_add(offerDelayMs, askForAddedMonitor, this);
}

gboolean PortalScreen::askForAddedMonitor(gpointer data) {
    auto* self = static_cast<PortalScreen*>(data);
    self->offerSource_ = 0;
    if (!self->screens_ || self->settleSource_ || self->reopenSource_ || self->reopening_ ||
        self->failureReported_)
        return G_SOURCE_REMOVE;
    std::fputs(
        "zorbinka: a monitor was added; asking which monitors to share, reading the others meanwhile\n",
        stderr);
    // Without the stored token, which would only restore the old choice.
    self->signs_->askedAboutAddedMonitors();
    self->offer_ = self->makePortal(false);
    self->offer_->start(self->toolkit_.firstWindow());
    return G_SOURCE_REMOVE;
}

void PortalScreen::offerGranted(int remoteFd, std::vector<SharedMonitor> monitors) {
    std::unique_ptr<PipeWireScreens> next = receive(remoteFd, monitors);
    if (!next->connected()) {
        offerFailed("PipeWire could not be reached through the portal's remote");
        return;
    }
    // The new cast takes the old one's place; the old session closes with its portal.
    dropPictureWait();
    screens_ = std::move(next);
    std::swap(portal_, offer_);
    offer_.reset();
    watchChanges(watched_);
}

void PortalScreen::offerFailed(const std::string& detail) {
    std::fprintf(stderr, "zorbinka: the added monitor is not shared (%s); reading the others\n",
                 detail.c_str());
    // Dropped from the main loop: this runs inside the offer's own answer.
    if (!offerSource_)
        offerSource_ = g_idle_add(dropOffer, this);
}

gboolean PortalScreen::dropOffer(gpointer data) {
    auto* self = static_cast<PortalScreen*>(data);
    self->offerSource_ = 0;
    self->offer_.reset();
    return G_SOURCE_REMOVE;
}

void PortalScreen::dropPictureWait() {
    if (pictureSource_)
        g_source_remove(pictureSource_);
    pictureSource_ = 0;
}

gboolean PortalScreen::checkPicture(gpointer data) {
    auto* self = static_cast<PortalScreen*>(data);
    self->pictureSource_ = 0;
    // Counted while the reading runs: a locked program asks for no frames. Reading starts
    // by itself should frames come later.
    if (!self->screens_ || self->screens_->pictureCame() || self->failureReported_ || !self->watched_)
        return G_SOURCE_REMOVE;
    self->pictureTold_ = true;
    std::fprintf(stderr, "zorbinka: the desktop granted the screen cast but has sent no picture in %u s\n",
                 pictureWaitSeconds);
    self->toolkit_.messageBoxOver(self->toolkit_.firstWindow(), noPictureMessage, "Zorbinka");
    return G_SOURCE_REMOVE;
}

void PortalScreen::failed(ScreenCastFailure failure, const std::string& detail) {
    if (failureReported_)
        return;
    failureReported_ = true;
    std::fprintf(stderr, "zorbinka: the screen cannot be read: %s\n", detail.c_str());
    failure_ = failure;
    // Told from an idle callback: the message box runs a loop of its own, which must not
    // run inside the portal's or the stream's callback that brought the news.
    failureSource_ = g_idle_add(tellFailure, this);
}

gboolean PortalScreen::tellFailure(gpointer data) {
    auto* self = static_cast<PortalScreen*>(data);
    self->failureSource_ = 0;
    // The fields keep their last reading: without streams no read gives a colour.
    self->screens_.reset();
    self->toolkit_.messageBoxOver(self->toolkit_.firstWindow(), messageFor(self->failure_), "Zorbinka");
    return G_SOURCE_REMOVE;
}

DeviceContext PortalScreen::CreateDCA(const char* driver, const char* /*device*/, const char* /*output*/) {
    if (!driver || g_ascii_strcasecmp(driver, "DISPLAY") != 0)
        return 0;
    return desktopContext;
}

ColorValue PortalScreen::GetPixel(DeviceContext dc, std::int32_t x, std::int32_t y) {
    // Where no shared monitor sees the pointer, no place is the pointer's: a caller that
    // kept an older position gets nothing rather than the colour of a place the pointer
    // left.
    if (dc != desktopContext || !screens_ || !screens_->frames().pointer())
        return invalidColor;
    return screens_->frames().pixelAt(x, y);
}

void PortalScreen::readBlock(const ScreenBlock& block, std::vector<ColorValue>& pixels) {
    const int side = std::min(block.width, block.height);
    if (!screens_ || !screens_->frames().pointer()) {
        pixels.assign(static_cast<std::size_t>(block.width) * static_cast<std::size_t>(block.height),
                      tk::unreadableCell);
        return;
    }
    screens_->frames().readBlock({block.left + block.width / 2, block.top + block.height / 2}, side, pixels);
}

bool PortalScreen::DeleteDC(DeviceContext dc) {
    return dc == desktopContext;
}

} // namespace zorbinka::wayland
