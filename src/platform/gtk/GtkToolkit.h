#pragma once

#include "platform/Toolkit.h"
#include "platform/gtk/GObjectPtr.h"
#include "platform/gtk/Styles.h"

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zorbinka::gtk {

class GtkControl;
class GtkForm;
class Screen;

// The GTK toolkit (X11): forms made from layout tables, GLib's one main loop and the
// run-time services. GTK must have been started before it is made.
class GtkToolkit final : public tk::Toolkit {
public:
    GtkToolkit();
    ~GtkToolkit() override;
    GtkToolkit(const GtkToolkit&) = delete;
    GtkToolkit& operator=(const GtkToolkit&) = delete;

    std::unique_ptr<tk::Form> createForm(const tk::FormSpec& layout, tk::FormEvents& events) override;
    void copyToClipboard(std::string_view text) override;
    void messageBox(tk::Form* owner, std::string_view text, std::string_view title) override;
    // The same box over a window of the toolkit's (none for a box of its own).
    void messageBoxOver(GtkWindow* parent, std::string_view text, std::string_view title);
    void beep() override;
    double clockSeconds() override;
    bool waitForEvents(double deadline) override;
    std::string programFolder() override;
    std::string settingsFolder() override;
    tk::VersionNumbers versionNumbers() override;
    void endProgram() override;
    int runMessageLoop() override;

    // The screen's font resolution in dots per inch (96 unless the desktop sets
    // another); twips and points are converted at it, in GTK's logical pixels.
    static int screenResolution();

    StyleSheet& styleSheet() { return styleSheet_; }
    // The pointing hand for windows of that scale factor, made when first asked for.
    GdkCursor* handCursor(int scale);
    // The window of a live form of this toolkit, or nullptr for any other handle: a
    // handle is looked up, never taken for a pointer.
    GtkWindow* windowOf(tk::NativeHandle handle) const;
    // The window of the first live form on the screen (the standard view, or the extended
    // view in its place), else of the first live form; nullptr before there is one.
    GtkWindow* firstWindow() const;
    // True once the program is ending: no window's handler runs any more.
    bool ending() const { return ending_; }
    void formCreated(GtkForm* form);
    void formDestroyed(GtkForm* form);

    // Timers paced by changes. Those waiting for screen changes run on the notices of a
    // screen that gives them once it is handed over here, without, on their interval; the
    // notices are watched only while such a timer runs, so a locked program sleeps. The
    // screen outlives every form.
    void readOnScreenChanges(Screen& screen);
    bool readsOnScreenChanges() const { return pacingScreen_ != nullptr; }
    void pacedTimerStarted(GtkControl& timer);
    void pacedTimerStopped(GtkControl& timer);
    // A control shows something new: control-paced timers get an event, except for the
    // changes their own events make.
    void controlChanged();
    // A screen-paced timer is about to read: what changes from now on is told again.
    void screenTickStarting();
    // Around a control-paced timer's event.
    void controlTickStarting() { controlTick_ = true; }
    void controlTickEnded() { controlTick_ = false; }

private:
    void reconsiderScreenTimers();

    std::vector<GtkForm*> forms_;
    Screen* pacingScreen_ = nullptr;
    std::vector<GtkControl*> screenTimers_;  // running, paced by screen changes
    std::vector<GtkControl*> controlTimers_; // running, paced by control changes
    bool controlTick_ = false;
    std::map<int, GObjectPtr<GdkCursor>> handCursors_; // by scale factor
    StyleSheet styleSheet_;
    bool quitting_ = false;
    bool ending_ = false;
    bool looping_ = false;
};

} // namespace zorbinka::gtk
