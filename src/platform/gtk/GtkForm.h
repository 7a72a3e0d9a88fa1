#pragma once

#include "platform/Toolkit.h"
#include "platform/gtk/GtkControl.h"

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zorbinka::gtk {

class GtkToolkit;

class GtkForm final : public tk::Form {
public:
    GtkForm(GtkToolkit& toolkit, const tk::FormSpec& layout, tk::FormEvents& events);
    ~GtkForm() override;
    GtkForm(const GtkForm&) = delete;
    GtkForm& operator=(const GtkForm&) = delete;

    tk::Control& control(int id) override;
    void show(tk::Form* owner) override;
    void setVisible(bool visible) override;
    bool visible() const override;
    void unload() override;
    bool loaded() const override { return window_ != nullptr; }
    void bringToFront() override;
    tk::NativeHandle hWnd() const override { return reinterpret_cast<tk::NativeHandle>(window_); }

    GtkWindow* window() const { return GTK_WINDOW(window_); }
    // Where the window stands on the screen (its frame's origin) and its size; for a
    // hidden window, where it stood when it was last shown.
    GdkRectangle screenArea() const;
    GtkWidget* content() const { return fixed_; }
    GtkControl* controlByName(const char* name);
    int resolution() const { return resolution_; }
    const tk::FormSpec& layout() const { return spec_; }
    GtkToolkit& toolkit() const { return toolkit_; }

    // A control's click and a timer's tick reach the view's handlers, unless the form
    // is gone or the program is ending.
    void clicked(const GtkControl& control);
    void ticked(const GtkControl& control);
    void wheeled(const GtkControl& control, int notches);
    // The panels and outlines the form paints beneath its controls changed.
    void redrawPanels();

private:
    void createMenu(GtkWidget* box);
    void createControls();
    void applyFocusChain();
    // Next to the owner, on the owner's monitor, wherever there is room.
    void placeBeside(GtkForm& owner);
    // Runs a view's handler; false when the form was destroyed meanwhile, so the
    // caller touches nothing of it any more.
    template <typename Handler> bool deliver(Handler&& handler);

    static gboolean onKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer self);
    static gboolean onDelete(GtkWidget* widget, GdkEvent* event, gpointer self);
    static void onDestroy(GtkWidget* widget, gpointer self);
    static void onMenuActivate(GtkMenuItem* item, gpointer self);
    static void onRealize(GtkWidget* widget, gpointer self);
    static gboolean onDrawPanels(GtkWidget* widget, cairo_t* cr, gpointer self);

    GtkToolkit& toolkit_;
    const tk::FormSpec& spec_;
    tk::FormEvents& events_;
    GtkWidget* window_ = nullptr;
    GtkWidget* fixed_ = nullptr;
    int resolution_ = 96;
    bool shownOnce_ = false;
    GdkRectangle lastArea_{};
    bool unloading_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::map<int, std::unique_ptr<GtkControl>> controls_;
    std::vector<GtkControl*> panels_; // borderless frames and outlines, painted by the form
    struct MenuShortcut {
        int id;
        tk::Shortcut shortcut;
    };
    std::vector<MenuShortcut> shortcuts_;
};

} // namespace zorbinka::gtk
