#include "platform/gtk/GtkToolkit.h"

#include "platform/gtk/GtkControl.h"
#include "platform/gtk/GtkForm.h"
#include "platform/gtk/Pictures.h"
#include "platform/gtk/Screen.h"
#include "platform/gtk/SettingsFolder.h"
#include "platform/gtk/TimerPriority.h"

#include "BuildInfo.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zorbinka::gtk {

namespace {

gboolean markDeadline(gpointer reached) {
    *static_cast<bool*>(reached) = true;
    return G_SOURCE_REMOVE;
}

} // namespace

GtkToolkit::GtkToolkit() = default;

GtkToolkit::~GtkToolkit() = default;

void GtkToolkit::readOnScreenChanges(Screen& screen) {
    if (!screen.tellsChanges())
        return;
    pacingScreen_ = &screen;
    pacingScreen_->setChangeListener([this] {
        for (GtkControl* timer : screenTimers_)
            timer->requestTick();
    });
    reconsiderScreenTimers();
}

void GtkToolkit::pacedTimerStarted(GtkControl& timer) {
    if (timer.layout().pace == tk::TimerPace::ControlChanges) {
        controlTimers_.push_back(&timer);
        timer.requestTick();
    } else {
        // Started (or released from a lock): it reads at once what it missed.
        screenTimers_.push_back(&timer);
        timer.requestTick();
    }
    reconsiderScreenTimers();
}

void GtkToolkit::pacedTimerStopped(GtkControl& timer) {
    std::erase(controlTimers_, &timer);
    std::erase(screenTimers_, &timer);
    reconsiderScreenTimers();
}

void GtkToolkit::controlChanged() {
    if (controlTick_)
        return;
    for (GtkControl* timer : controlTimers_)
        timer->requestTick();
}

void GtkToolkit::screenTickStarting() {
    if (pacingScreen_)
        pacingScreen_->emptyNoticesBeforeRead();
}

void GtkToolkit::reconsiderScreenTimers() {
    if (pacingScreen_)
        pacingScreen_->watchChanges(!screenTimers_.empty());
}

int GtkToolkit::screenResolution() {
    GdkScreen* screen = gdk_screen_get_default();
    const double resolution = screen ? gdk_screen_get_resolution(screen) : -1;
    return resolution > 0 ? static_cast<int>(std::lround(resolution)) : 96;
}

GdkCursor* GtkToolkit::handCursor(int scale) {
    // Made when first needed: nothing on the way to the first window uses it.
    GObjectPtr<GdkCursor>& cursor = handCursors_[scale];
    if (!cursor)
        cursor.reset(loadHandCursor(gdk_display_get_default(), scale));
    return cursor.get();
}

GtkWindow* GtkToolkit::windowOf(tk::NativeHandle handle) const {
    for (const GtkForm* form : forms_)
        if (form->loaded() && form->hWnd() == handle)
            return form->window();
    return nullptr;
}

GtkWindow* GtkToolkit::firstWindow() const {
    GtkWindow* hidden = nullptr;
    for (const GtkForm* form : forms_) {
        if (!form->loaded())
            continue;
        if (form->visible())
            return form->window();
        if (!hidden)
            hidden = form->window();
    }
    return hidden;
}

std::unique_ptr<tk::Form> GtkToolkit::createForm(const tk::FormSpec& layout, tk::FormEvents& events) {
    return std::make_unique<GtkForm>(*this, layout, events);
}

void GtkToolkit::formCreated(GtkForm* form) {
    forms_.push_back(form);
}

void GtkToolkit::formDestroyed(GtkForm* form) {
    const auto before = forms_.size();
    std::erase(forms_, form);
    // The program ends when its last window has closed.
    if (before != 0 && forms_.empty() && looping_) {
        quitting_ = true;
        gtk_main_quit();
    }
}

int GtkToolkit::runMessageLoop() {
    if (forms_.empty())
        return 0;
    looping_ = true;
    gtk_main();
    looping_ = false;
    return 0;
}

bool GtkToolkit::waitForEvents(double deadline) {
    if (quitting_)
        return false;
    const double remaining = deadline - clockSeconds();
    if (remaining > 0) {
        // One blocking iteration of the main loop, woken at the latest by the deadline. The
        // deadline ranks with the timers, so the wake-up never takes the turn of a repaint
        // that is due at the same moment.
        bool reached = false;
        const auto milliseconds = static_cast<guint>(std::ceil(std::min(remaining, 3600.0) * 1000.0));
        const guint source = g_timeout_add_full(timerPriority, milliseconds, markDeadline, &reached, nullptr);
        g_main_context_iteration(nullptr, TRUE);
        if (!reached)
            g_source_remove(source);
    } else {
        g_main_context_iteration(nullptr, FALSE);
    }
    return !quitting_;
}

double GtkToolkit::clockSeconds() {
    return static_cast<double>(g_get_monotonic_time()) / 1e6;
}

void GtkToolkit::copyToClipboard(std::string_view text) {
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    // Taking the selection is one request to the server; nothing waits for another
    // program here.
    gtk_clipboard_set_text(clipboard, text.data(), static_cast<gint>(text.size()));
    // A clipboard manager keeps the text after the program has ended.
    gtk_clipboard_set_can_store(clipboard, nullptr, 0);
}

void GtkToolkit::messageBox(tk::Form* owner, std::string_view text, std::string_view title) {
    messageBoxOver(owner && owner->loaded() ? windowOf(owner->hWnd()) : nullptr, text, title);
}

void GtkToolkit::messageBoxOver(GtkWindow* parent, std::string_view text, std::string_view title) {
    const std::string message(text), caption(title);
    GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK,
                                               "%s", message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
    // GTK draws no icon in a message dialog of its own accord; the theme's is shown
    // where it has one.
    if (gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), "dialog-information")) {
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        GtkWidget* image = gtk_image_new_from_icon_name("dialog-information", GTK_ICON_SIZE_DIALOG);
        gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), image);
        gtk_widget_show(image);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
    g_object_ref_sink(dialog);
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    g_object_unref(dialog);
}

void GtkToolkit::beep() {
    if (GdkDisplay* display = gdk_display_get_default())
        gdk_display_beep(display);
}

std::string GtkToolkit::programFolder() {
    // Empty when the link cannot be read: the current folder is not the program's.
    gchar* path = g_file_read_link("/proc/self/exe", nullptr);
    if (!path)
        return {};
    gchar* folder = g_path_get_dirname(path);
    std::string result = folder;
    g_free(folder);
    g_free(path);
    return result;
}

std::string GtkToolkit::settingsFolder() {
    ProgramPlace program;
    program.folder = programFolder();
    program.installed = hasInstalledLayout(program.folder);
    program.writable = !program.folder.empty() && access(program.folder.c_str(), W_OK) == 0;
    const char* home = std::getenv("HOME");
    return chooseSettingsFolder(program, std::getenv("XDG_CONFIG_HOME"),
                                home && *home ? home : g_get_home_dir());
}

tk::VersionNumbers GtkToolkit::versionNumbers() {
    return {static_cast<std::int16_t>(build::versionMajor), static_cast<std::int16_t>(build::versionMinor),
            static_cast<std::int16_t>(build::versionRevision)};
}

void GtkToolkit::endProgram() {
    // The clipboard's text is handed to a clipboard manager, where one runs; then the
    // process ends, with no handler run and nothing written. The hand-over turns the
    // main loop while it waits, so every window's handlers are off first.
    ending_ = true;
    if (GdkDisplay* display = gdk_display_get_default()) {
        // A manager may keep the hand-over waiting for seconds (GTK gives it ten), so
        // every window leaves the screen first and the server has taken that before
        // anything waits: to the user the program ends at once.
        GList* windows = gtk_window_list_toplevels();
        for (GList* window = windows; window; window = window->next)
            gtk_widget_hide(GTK_WIDGET(window->data));
        g_list_free(windows);
        gdk_display_sync(display);
        // Text that another program has taken the clipboard from is not ours to keep.
        if (gdk_selection_owner_get_for_display(display, GDK_SELECTION_CLIPBOARD))
            gtk_clipboard_store(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
        gdk_display_flush(display);
    }
    _exit(0);
}

} // namespace zorbinka::gtk
