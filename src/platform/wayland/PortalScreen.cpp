#include "platform/wayland/PortalScreen.h"

#include "platform/gtk/GtkToolkit.h"
#include "platform/gtk/TimerPriority.h"

#include <cstdio>
#include <cstdlib>

namespace zorbinka::wayland {

namespace {

// The one context GetPixel knows: the shared desktop.
constexpr DeviceContext desktopContext = 1;

// Streams nobody read from for this long pause until the next read: the views stop their
// sampling timer while a reading is locked, and a paused stream costs the compositor and
// us nothing.
constexpr gint64 pauseAfterUs = 250 * 1000;
// How often the standard view is looked for before the portal is asked.
constexpr guint shownCheckMs = 50;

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
    for (guint source : {askSource_, pauseSource_, failureSource_})
        if (source)
            g_source_remove(source);
}

bool PortalScreen::GetCursorPos(CursorPos& position) {
    if (!asked_) {
        asked_ = true;
        askSource_ = g_timeout_add_full(gtk::timerPriority, shownCheckMs, askWhenShown, this, nullptr);
    }
    keepStreamsRunning();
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

void PortalScreen::keepStreamsRunning() {
    lastReadUs_ = g_get_monotonic_time();
    if (!screens_)
        return;
    screens_->setActive(true);
    if (!pauseSource_)
        pauseSource_ = g_timeout_add_full(gtk::timerPriority, static_cast<guint>(pauseAfterUs / 1000),
                                          pauseWhenUnread, this, nullptr);
}

gboolean PortalScreen::pauseWhenUnread(gpointer data) {
    auto* self = static_cast<PortalScreen*>(data);
    // Checked once a period while reads come; when they stop, the streams pause and
    // nothing wakes the program until the next read.
    if (g_get_monotonic_time() - self->lastReadUs_ < pauseAfterUs)
        return G_SOURCE_CONTINUE;
    self->pauseSource_ = 0;
    if (self->screens_)
        self->screens_->setActive(false);
    return G_SOURCE_REMOVE;
}

void PortalScreen::granted(int remoteFd, std::vector<SharedMonitor> monitors) {
    screens_ = std::make_unique<PipeWireScreens>(remoteFd, monitors, [this] {
        failed(ScreenCastFailure::Ended, "the screen cast's stream ended");
    }, maxFramesPerSecond());
    if (!screens_->connected()) {
        screens_.reset();
        failed(ScreenCastFailure::Failed, "PipeWire could not be reached through the portal's remote");
        return;
    }
    keepStreamsRunning();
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
    if (self->pauseSource_) {
        g_source_remove(self->pauseSource_);
        self->pauseSource_ = 0;
    }
    self->toolkit_.messageBoxOver(self->toolkit_.firstWindow(), messageFor(self->failure_), "Zorbinka");
    return G_SOURCE_REMOVE;
}

DeviceContext PortalScreen::CreateDCA(const char* driver, const char* /*device*/, const char* /*output*/) {
    if (!driver || g_ascii_strcasecmp(driver, "DISPLAY") != 0)
        return 0;
    return desktopContext;
}

ColorValue PortalScreen::GetPixel(DeviceContext dc, std::int32_t x, std::int32_t y) {
    if (dc != desktopContext || !screens_)
        return invalidColor;
    return screens_->frames().pixelAt(x, y);
}

bool PortalScreen::DeleteDC(DeviceContext dc) { return dc == desktopContext; }

} // namespace zorbinka::wayland
