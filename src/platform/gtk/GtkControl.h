#pragma once

#include "platform/ClickTracker.h"
#include "platform/MagnifiedImage.h"
#include "platform/Toolkit.h"
#include "platform/gtk/GObjectPtr.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace zorbinka::gtk {

class GtkForm;

// The widget (or timer) made from one row of a layout table. The object exists from the
// form's creation; until its widget is made, and after the window is destroyed, its
// setters do nothing and its getters give empty values.
class GtkControl final : public tk::Control {
public:
    GtkControl(GtkForm& form, const tk::ControlSpec& layout);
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
    void setMagnifiedPixels(const tk::MagnifiedPixels& pixels) override;
    tk::DeviceArea deviceArea() const override;

    const tk::ControlSpec& layout() const { return spec_; }
    // The widget placed in the form (an event box around a label or picture).
    GtkWidget* outer() const { return outer_; }
    // The widget that shows the text or takes the input.
    GtkWidget* widget() const { return widget_; }
    // The main loop's source behind a running timer, 0 for none.
    guint timerSource() const { return timerSource_ ? timerSource_ : pacedSource_; }
    GtkForm& form() const { return form_; }
    // A timer paced by changes: an event as soon as its interval since the last allows
    // (one, however many changes come before it).
    void requestTick();

    // Makes the widget and puts it in the form's content at its place, hidden or shown
    // as the layout says, with its font, colours and tooltip. The form calls this in
    // stacking order; a panel the form paints itself gets no widget.
    void createWidget();
    // Starts a timer the layout enables, with its first event as soon as the main loop
    // runs rather than one interval later.
    void startAsLaidOut();
    // The window and every widget in it are gone: the timer stops and nothing is touched.
    void forgetWidgets();

private:
    // Lays a row caption out heading by heading (RowCaption.h); false for any other label.
    bool createRowCaption(GtkWidget* eventBox);
    void startTimer();
    void stopTimer();
    static gboolean onTimerTick(gpointer self);
    static gboolean onPacedTick(gpointer self);
    bool pacedByChanges() const;
    void tick();
    static gboolean onFirstTick(gpointer self);
    static gboolean onDrawSwatch(GtkWidget* widget, cairo_t* cr, gpointer self);
    static gboolean onDrawPicture(GtkWidget* widget, cairo_t* cr, gpointer self);
    static gboolean onDrawMagnified(GtkWidget* widget, cairo_t* cr, gpointer self);
    static gboolean onScroll(GtkWidget* widget, GdkEventScroll* event, gpointer self);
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
    guint pacedSource_ = 0;
    bool paced_ = false;
    gint64 lastTickUs_ = 0;
    bool timerRunning_ = false;
    tk::ClickTracker click_;
    bool settingValue_ = false;
    ColorValue backColor_ = 0;
    // A magnifier's cells, drawn into an image at its device size when painted.
    std::vector<ColorValue> magnifiedCells_;
    tk::MagnifiedPixels magnifiedShown_{};
    tk::MagnifiedImage magnified_;
    double scrolled_ = 0; // parts of a notch from smooth scrolling
};

} // namespace zorbinka::gtk
