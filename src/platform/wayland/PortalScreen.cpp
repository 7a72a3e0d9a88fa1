#include "platform/wayland/PortalScreen.h"

#include "platform/gtk/GtkToolkit.h"
#include "platform/gtk/TimerPriority.h"

#include <cstdio>
#include <cstdlib>

namespace zorbinka::wayland {

namespace {

// The one context GetPixel knows: the shared desktop.
constexpr DeviceContext desktopContext = 1;

// A granted cast that has delivered no picture by then is told of, once.
constexpr guint pictureWaitSeconds = 5;
// How often the standard view is looked for before the portal is asked.
constexpr guint shownCheckMs = 50;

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
    return "Sdílení obrazovky se nepodařilo spustit, a tak Zorbinka nemůže číst barvy pod ukazatelem myši.\n\n"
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
    : toolkit_(toolkit),
      portal_(std::move(tokenPath),
              ScreenCastPortal::Events{
                  [this](int fd, std::vector<SharedMonitor> monitors) { granted(fd, std::move(monitors)); },
                  [this](ScreenCastFailure failure, const std::string& detail) { failed(failure, detail); }}) {}

PortalScreen::~PortalScreen() {
    for (guint source : {askSource_, pictureSource_, failureSource_})
        if (source)
            g_source_remove(source);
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
    self->portal_.start(window);
    return G_SOURCE_REMOVE;
}

void PortalScreen::watchChanges(bool watched) {
    watched_ = watched;
    // A still stream costs the compositor nothing; a paused one costs nobody anything,
    // and what it kept is not read once it resumes.
    if (screens_)
        screens_->setActive(watched);
    if (watched && screens_ && !screens_->pictureCame() && !pictureTold_ && !pictureSource_)
        pictureSource_ = g_timeout_add_seconds(pictureWaitSeconds, checkPicture, this);
}

void PortalScreen::granted(int remoteFd, std::vector<SharedMonitor> monitors) {
    screens_ = std::make_unique<PipeWireScreens>(
        remoteFd, monitors,
        PipeWireScreens::Events{[this] { failed(ScreenCastFailure::Ended, "the screen cast's stream ended"); },
                                [this] { tellChanged(); }},
        maxFramesPerSecond());
    if (!screens_->connected()) {
        screens_.reset();
        failed(ScreenCastFailure::Failed, "PipeWire could not be reached through the portal's remote");
        return;
    }
    watchChanges(watched_);
}

gboolean PortalScreen::checkPicture(gpointer data) {
    auto* self = static_cast<PortalScreen*>(data);
    self->pictureSource_ = 0;
    // Counted while the reading runs: a locked program asks for no frames. Reading starts
    // by itself should frames come later.
    if (!self->screens_ || self->screens_->pictureCame() || self->failureReported_)
        return G_SOURCE_REMOVE;
    if (!self->watched_)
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

bool PortalScreen::DeleteDC(DeviceContext dc) { return dc == desktopContext; }

} // namespace zorbinka::wayland
