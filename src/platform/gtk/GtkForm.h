#pragma once

#include "platform/ClickTracker.h"
#include "platform/Toolkit.h"
#include "platform/gtk/GObjectPtr.h"

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zorbinka::gtk {

class GtkToolkit;
class GtkForm;

// The widget (or timer) made from one row of a layout table.
class GtkControl final : public tk::Control {
public:
    GtkControl(GtkForm& form, const tk::ControlSpec& layout) : form_(form), spec_(layout) {}
    ~GtkControl() override;
    GtkControl(const GtkControl&) = delete;
    GtkControl& operator=(const GtkControl&) = delete;

    std::string text() const override;
    void setText(std::string_view text) override;
    bool visible() const override;
    void setVisible(bool visible) override;
    bool enabled() const override;
    void setEnabled(bool enabled) override;
    ColorValue backColor() const override { return backColor_; }
    void setBackColor(ColorValue color) override;
    int value() const override;
    void setValue(int value) override;
    void setFocus() override;

    const tk::ControlSpec& layout() const { return spec_; }
    // The widget placed in the form (an event box around a label or picture).
    GtkWidget* outer() const { return outer_; }
    // The widget that shows the text or takes the input.
    GtkWidget* widget() const { return widget_; }
    // The main loop's source behind a running timer, 0 for none.
    guint timerSource() const { return timerSource_; }

private:
    friend class GtkForm;
    void startTimer();
    void stopTimer();
    static gboolean onTimerTick(gpointer self);
    static gboolean onFirstTick(gpointer self);
    static gboolean onDrawSwatch(GtkWidget* widget, cairo_t* cr, gpointer self);
    static gboolean onDrawPicture(GtkWidget* widget, cairo_t* cr, gpointer self);
    static gboolean onPress(GtkWidget* widget, GdkEventButton* event, gpointer self);
    static gboolean onRelease(GtkWidget* widget, GdkEventButton* event, gpointer self);
    static void onClicked(GtkWidget* widget, gpointer self);
    static void onToggled(GtkWidget* widget, gpointer self);
    static void onRealize(GtkWidget* widget, gpointer self);

    GtkForm& form_;
    const tk::ControlSpec& spec_;
    GtkWidget* outer_ = nullptr;    // owned by the form's container
    GtkWidget* widget_ = nullptr;   // outer_ itself or its child
    GObjectPtr<GdkPixbuf> picture_; // made at the size it is drawn at
    guint timerSource_ = 0;
    guint firstTickSource_ = 0;
    bool timerRunning_ = false;
    tk::ClickTracker click_;
    bool settingValue_ = false;
    ColorValue backColor_ = 0;
};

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

private:
    friend class GtkControl;
    void createMenu(GtkWidget* box);
    void createControls();
    void createControl(GtkControl& control);
    // Lays a row caption out heading by heading (RowCaption.h); false for any other label.
    bool createRowCaption(GtkControl& control, GtkWidget* eventBox, const std::string& css);
    void applyFocusChain();
    void styleWidget(GtkWidget* widget, const std::string& css);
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
