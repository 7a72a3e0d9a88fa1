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
    return wanted >= 1 && wanted <= 240 ? wanted : PipeWireConnection::defaultMaxFramesPerSecond;
}

} // namespace

PortalScreen::PortalScreen(gtk::GtkToolkit& toolkit, std::string tokenPath)
    : toolkit_(toolkit), tokenPath_(std::move(tokenPath)),
      evidence_(std::make_unique<CastEndEvidence>(gdk_display_get_default(), [this] { monitorAdded(); })) {}

PortalScreen::~PortalScreen() {
    for (guint source : {stateTimer_, retiredSource_, failureSource_})
        if (source)
            g_source_remove(source);
}

const PipeWireConnection* PortalScreen::connection() const {
    return current_ && (state_ == CastState::Reading || state_ == CastState::Offering)
               ? current_->connection()
               : nullptr;
}

void PortalScreen::enter(CastState next) {
    if (stateTimer_)
        g_source_remove(stateTimer_);
    stateTimer_ = 0;
    offerDue_ = false;
    state_ = next;
    switch (next) {
    case CastState::AwaitingWindow:
        stateTimer_ = g_timeout_add_full(gtk::timerPriority, shownCheckMs, onStateTimer, this, nullptr);
        break;
    case CastState::Settling:
        stateTimer_ = g_timeout_add(settleMs, onStateTimer, this);
        break;
    case CastState::Reopening:
        stateTimer_ = g_timeout_add(reopenDelayMs(reopenAttempts_), onStateTimer, this);
        break;
    case CastState::NotAsked:
    case CastState::Asking:
    case CastState::Reading:
    case CastState::Offering:
    case CastState::Failed:
        break;
    }
}

gboolean PortalScreen::onStateTimer(gpointer data) {
    auto* self = static_cast<PortalScreen*>(data);
    // The window is looked for until it is shown; every other state's timer fires once.
    if (self->state_ == CastState::AwaitingWindow) {
        self->askWhenShown();
        return self->state_ == CastState::AwaitingWindow ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    }
    self->stateTimer_ = 0;
    self->stateTimerFired();
    return G_SOURCE_REMOVE;
}

void PortalScreen::stateTimerFired() {
    switch (state_) {
    case CastState::Settling:
        judgeEnd();
        break;
    case CastState::Reopening:
        reopen();
        break;
    case CastState::Reading:
        offer();
        break;
    default:
        break;
    }
}

std::unique_ptr<ScreenCast> PortalScreen::makeCast(bool useToken) {
    // Each event names the cast it came from: one no longer current or offered is not
    // listened to, should anything of it still run before it goes.
    auto cast = std::make_unique<ScreenCast>(
        tokenPath_, useToken, maxFramesPerSecond(),
        ScreenCast::Events{[this](ScreenCast& cast) { castGranted(cast); },
                           [this](ScreenCast& cast, ScreenCastFailure failure, const std::string& detail,
                                  bool refused) { castFailed(cast, failure, detail, refused); },
                           [this](ScreenCast& cast, std::optional<StreamsEnd> why,
                                  const std::string& detail) { castEnded(cast, why, detail); },
                           [this](ScreenCast& cast) { castChanged(cast); },
                           [this](ScreenCast& cast) { noPicture(cast); }});
    cast->setWatched(watched_);
    return cast;
}

void PortalScreen::castChanged(ScreenCast& cast) {
    if (&cast != current_.get())
        return;
    // A cast that shows its picture again is mended: a later end may be mended as well.
    if (cast.connection() && cast.connection()->pictureCame())
        reopenAttempts_ = 0;
    tellChanged();
}

void PortalScreen::retire(std::unique_ptr<ScreenCast> cast) {
    if (!cast)
        return;
    retired_.push_back(std::move(cast));
    if (!retiredSource_)
        retiredSource_ = g_idle_add(dropRetired, this);
}

gboolean PortalScreen::dropRetired(gpointer data) {
    auto* self = static_cast<PortalScreen*>(data);
    self->retiredSource_ = 0;
    self->retired_.clear();
    return G_SOURCE_REMOVE;
}

bool PortalScreen::GetCursorPos(CursorPos& position) {
    if (state_ == CastState::NotAsked)
        enter(CastState::AwaitingWindow);
    const PipeWireConnection* streams = connection();
    if (!streams)
        return false;
    const std::optional<CursorPos> pointer = streams->frames().pointer();
    if (!pointer)
        return false;
    position = *pointer;
    return true;
}

void PortalScreen::askWhenShown() {
    GtkWindow* window = toolkit_.firstWindow();
    if (!window || !gtk_widget_get_mapped(GTK_WIDGET(window)))
        return;
    current_ = makeCast(true);
    enter(CastState::Asking);
    current_->start(window);
}

void PortalScreen::watchChanges(bool watched) {
    watched_ = watched;
    for (ScreenCast* cast : {current_.get(), offer_.get()})
        if (cast)
            cast->setWatched(watched);
}

void PortalScreen::castGranted(ScreenCast& cast) {
    if (&cast == offer_.get()) {
        offerGranted();
        return;
    }
    if (&cast != current_.get() || state_ != CastState::Asking)
        return;
    evidence_->sharing(cast.sharedPlaces());
    if (cast.askedWithoutChoice())
        evidence_->answered(cast.sharedPlaces());
    enter(CastState::Reading);
}

void PortalScreen::castFailed(ScreenCast& cast, ScreenCastFailure failure, const std::string& detail,
                              bool choiceRefused) {
    if (&cast == offer_.get()) {
        if (failure == ScreenCastFailure::Refused)
            evidence_->declinedOthers();
        offerFailed(detail);
        return;
    }
    if (&cast != current_.get() || state_ != CastState::Asking)
        return;
    retire(std::move(current_));
    // Opening again fails while PipeWire or the portal's backend is still coming back.
    if (reopenAttempts_ > 0 && failure != ScreenCastFailure::Refused && reopenAttempts_ < maxReopenAttempts) {
        std::fprintf(stderr, "zorbinka: the screen cast could not be opened again yet: %s\n", detail.c_str());
        enter(CastState::Reopening);
        return;
    }
    // A saved choice the portal turned down is not tried again on every start: the next
    // one asks. A failure of PipeWire's or of the bus leaves it for the next start.
    if (choiceRefused) {
        std::fputs("zorbinka: the saved screen cast choice is dropped; the next start asks again\n", stderr);
        storeRestoreToken(tokenPath_, "");
    }
    fail(failure, detail);
}

void PortalScreen::castEnded(ScreenCast& cast, std::optional<StreamsEnd> why, const std::string& detail) {
    if (&cast != current_.get())
        return;
    if (state_ == CastState::Reading || state_ == CastState::Offering) {
        // An offer still open is given up: the cast it would replace is gone, and opening
        // it again asks the user if a monitor was added.
        retire(std::move(offer_));
        remoteLost_ = false;
        endDetail_.clear();
        enter(CastState::Settling);
    } else if (state_ != CastState::Settling) {
        return;
    }
    // The other signs of the same event (the portal closing the session, PipeWire's
    // connection breaking, GDK's news of the monitors) come within moments: the cause is
    // judged once they are in.
    if (why == StreamsEnd::RemoteLost)
        remoteLost_ = true;
    if (endDetail_.empty())
        endDetail_ = !detail.empty()                   ? detail
                     : why == StreamsEnd::RemoteLost   ? "PipeWire's connection broke"
                     : why == StreamsEnd::MonitorsGone ? "every shared monitor's stream went away"
                                                       : "the screen cast's stream ended";
}

void PortalScreen::judgeEnd() {
    CastEndSigns signs = evidence_->recent();
    signs.remoteLost = remoteLost_;
    const std::string detail = endDetail_ + " (" + causeOfCastEnd(signs) + ")";
    // Whatever comes next, this cast shows nothing more; the fields keep their last
    // reading meanwhile.
    retire(std::move(current_));
    const AfterCastEnd next = afterCastEnd(signs, reopenAttempts_);
    if (next == AfterCastEnd::Tell) {
        fail(ScreenCastFailure::Ended, detail);
        return;
    }
    std::fprintf(stderr, "zorbinka: the screen cast ended: %s; opening it again\n", detail.c_str());
    // A monitor added is left out by the saved choice: the user is asked, once.
    reopenAsking_ = next == AfterCastEnd::ReopenAsking;
    enter(CastState::Reopening);
}

void PortalScreen::reopen() {
    ++reopenAttempts_;
    current_ = makeCast(!reopenAsking_);
    enter(CastState::Asking);
    current_->start(toolkit_.firstWindow());
}

void PortalScreen::monitorAdded() {
    // Asked a moment later: the desktop may end the running cast for the new layout, and
    // opening it again then asks the user anyway. Leaving Reading drops the plan.
    if (state_ != CastState::Reading || offerDue_)
        return;
    offerDue_ = true;
    stateTimer_ = g_timeout_add(offerDelayMs, onStateTimer, this);
}

void PortalScreen::offer() {
    std::fputs(
        "zorbinka: a monitor was added; asking which monitors to share, reading the others meanwhile\n",
        stderr);
    // Without the saved choice, which would only restore the old one.
    offer_ = makeCast(false);
    enter(CastState::Offering);
    offer_->start(toolkit_.firstWindow());
}

void PortalScreen::offerGranted() {
    if (state_ != CastState::Offering)
        return;
    // The new cast takes the old one's place; the old session closes as it goes.
    retire(std::move(current_));
    current_ = std::move(offer_);
    evidence_->sharing(current_->sharedPlaces());
    evidence_->answered(current_->sharedPlaces());
    enter(CastState::Reading);
    tellChanged();
}

void PortalScreen::offerFailed(const std::string& detail) {
    std::fprintf(stderr, "zorbinka: the added monitor is not shared (%s); reading the others\n",
                 detail.c_str());
    retire(std::move(offer_));
    if (state_ == CastState::Offering)
        enter(CastState::Reading);
}

void PortalScreen::noPicture(ScreenCast& cast) {
    if (&cast != current_.get() || pictureTold_ || state_ == CastState::Failed)
        return;
    pictureTold_ = true;
    std::fprintf(stderr, "zorbinka: the desktop granted the screen cast but has sent no picture in %u s\n",
                 ScreenCast::pictureWaitSeconds);
    toolkit_.messageBoxOver(toolkit_.firstWindow(), noPictureMessage, "Zorbinka");
}

void PortalScreen::fail(ScreenCastFailure failure, const std::string& detail) {
    if (state_ == CastState::Failed)
        return;
    // The fields keep their last reading: without a cast no read gives a colour.
    retire(std::move(current_));
    retire(std::move(offer_));
    enter(CastState::Failed);
    std::fprintf(stderr, "zorbinka: the screen cannot be read: %s\n", detail.c_str());
    failure_ = failure;
    // Told from an idle callback: the message box runs a loop of its own, which must not
    // run inside the portal's or the stream's callback that brought the news.
    failureSource_ = g_idle_add(tellFailure, this);
}

gboolean PortalScreen::tellFailure(gpointer data) {
    auto* self = static_cast<PortalScreen*>(data);
    self->failureSource_ = 0;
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
    const PipeWireConnection* streams = connection();
    if (dc != desktopContext || !streams || !streams->frames().pointer())
        return invalidColor;
    return streams->frames().pixelAt(x, y);
}

void PortalScreen::readBlock(const ScreenBlock& block, std::vector<ColorValue>& pixels) {
    const int side = std::min(block.width, block.height);
    const PipeWireConnection* streams = connection();
    if (!streams || !streams->frames().pointer()) {
        pixels.assign(static_cast<std::size_t>(block.width) * static_cast<std::size_t>(block.height),
                      tk::unreadableCell);
        return;
    }
    streams->frames().readBlock({block.left + block.width / 2, block.top + block.height / 2}, side, pixels);
}

bool PortalScreen::DeleteDC(DeviceContext dc) {
    return dc == desktopContext;
}

} // namespace zorbinka::wayland
