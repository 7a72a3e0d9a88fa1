/*
 * Turns one row of a layout into a GTK widget or a main-loop timer, and passes the widget's
 * signals back to its form. createWidget picks a widget by the row's native role, adds the style
 * sheet's font and colour classes, and puts it at its pixel place in the form's GtkFixed. The
 * getters and setters then read and write that widget, and do nothing while widget_ is null. A
 * timer either repeats on a g_timeout, or, when paced, has no source until requestTick schedules
 * one idle or timeout source at a time. Every tick goes through tick() to the form, and clicks,
 * toggles, scrolls and draws arrive as static callbacks that carry the control as user data.
 */
#include "platform/gtk/GtkControl.h"

#include "platform/AccessibleNames.h"
#include "platform/LayoutRules.h"
#include "platform/gtk/ClipBox.h"
#include "platform/gtk/Colours.h"
#include "platform/gtk/GtkForm.h"
#include "platform/gtk/GtkToolkit.h"
#include "platform/gtk/Keys.h"
#include "platform/gtk/Pictures.h"
#include "platform/gtk/RowCaption.h"
#include "platform/gtk/Styles.h"
#include "platform/gtk/TimerPriority.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zorbinka::gtk {

namespace {

// A notice that comes this close to the end of a paced timer's interval is answered at
// once: a timer armed for the rest would wake the program a moment later for that tick
// alone. Moves that come as often as the interval (a pointer moved every 10 ms) then give
// one wake-up each instead of two.
constexpr gint64 pacingSlackUs = 1000;

// The one style sheet's classes for the control's font and text colour, given once.
void styleWidget(GtkWidget* widget, const tk::ControlSpec& layout) {
    GtkStyleContext* style = gtk_widget_get_style_context(widget);
    // These classes only take effect because the form has the style sheet include its layout
    // before any control is made.
    gtk_style_context_add_class(style, fontClass(layout.font).c_str());
    // Without a fore colour no colour class is added, and the widget keeps its default text
    // colour.
    if (layout.foreColor)
        gtk_style_context_add_class(style, colorClass(*layout.foreColor).c_str());
}

} // namespace

// The layout row is held by reference, not copied, so it must outlive the control. A layout with
// no back colour starts at buttonFace.
GtkControl::GtkControl(GtkForm& form, const tk::ControlSpec& layout)
    : form_(form), spec_(layout), backColor_(layout.backColor.value_or(buttonFace)) {}

// Each main-loop source is given this object as its data, so every pending source is removed
// before the object goes.
GtkControl::~GtkControl() {
    stopTimer();
}

// Returns empty when there is no widget, and for any kind other than the four handled here.
std::string GtkControl::text() const {
    if (!widget_)
        return {};
    switch (spec_.kind) {
    case tk::ControlKind::TextBox:
        return gtk_entry_get_text(GTK_ENTRY(widget_));
    case tk::ControlKind::Label:
        // A row caption laid out heading by heading keeps the layout's caption.
        return GTK_IS_LABEL(widget_) ? gtk_label_get_text(GTK_LABEL(widget_)) : spec_.caption;
    case tk::ControlKind::Frame: {
        const char* label = gtk_frame_get_label(GTK_FRAME(widget_));
        // A frame without a label gives null, which becomes an empty string; setText with an empty
        // string removes the label in the same way.
        return label ? label : "";
    }
    case tk::ControlKind::Button:
    case tk::ControlKind::CheckBox:
        return spec_.caption;
    default:
        return {};
    }
}

void GtkControl::setText(std::string_view text) {
    if (!widget_)
        return;
    // GTK needs a NUL-terminated string and a string_view need not end in one, so the text is
    // copied first.
    const std::string value(text);
    // The ticks write every field 100 times a second: an unchanged text is left alone,
    // so nothing is laid out or repainted and a selection stays.
    switch (spec_.kind) {
    case tk::ControlKind::TextBox:
        if (value != gtk_entry_get_text(GTK_ENTRY(widget_))) {
            gtk_entry_set_text(GTK_ENTRY(widget_), value.c_str());
            form_.toolkit().controlChanged();
        }
        break;
    case tk::ControlKind::Label:
        // A row caption's widget is a GtkFixed, not a label, so its text is not changed here and
        // text() keeps giving the layout's caption.
        if (GTK_IS_LABEL(widget_) && value != gtk_label_get_text(GTK_LABEL(widget_))) {
            gtk_label_set_text(GTK_LABEL(widget_), value.c_str());
            form_.toolkit().controlChanged();
        }
        break;
    case tk::ControlKind::Frame:
        // An empty text removes the frame's label rather than showing an empty one.
        gtk_frame_set_label(GTK_FRAME(widget_), value.empty() ? nullptr : value.c_str());
        break;
    case tk::ControlKind::Button:
    case tk::ControlKind::CheckBox:
        // Buttons and check boxes are set without a comparison, on every call.
        gtk_button_set_label(GTK_BUTTON(widget_), value.c_str());
        break;
    default:
        break;
    }
}

// A timer counts as visible, and as enabled, exactly while it runs; any other control asks its
// outer widget and is false with none.
bool GtkControl::visible() const {
    if (spec_.kind == tk::ControlKind::Timer)
        return timerRunning_;
    return outer_ && gtk_widget_get_visible(outer_);
}

void GtkControl::setVisible(bool visible) {
    if (outer_)
        gtk_widget_set_visible(outer_, visible);
}

bool GtkControl::enabled() const {
    if (spec_.kind == tk::ControlKind::Timer)
        return timerRunning_;
    return outer_ && gtk_widget_get_sensitive(outer_);
}

void GtkControl::setEnabled(bool enabled) {
    // Enabling a timer before the form is loaded does nothing, since startAsLaidOut starts the
    // timers the layout enables. Enabling a running timer also does nothing, because startTimer
    // returns at once.
    if (spec_.kind == tk::ControlKind::Timer) {
        if (enabled && form_.loaded())
            startTimer();
        else if (!enabled)
            stopTimer();
        return;
    }
    if (outer_)
        gtk_widget_set_sensitive(outer_, enabled);
}

void GtkControl::setBackColor(ColorValue color) {
    // The same colour returns here, so a value written again on every tick costs nothing.
    if (color == backColor_)
        return;
    backColor_ = color;
    form_.toolkit().controlChanged();
    // A stored colour and a redraw: no style is parsed per tick.
    if (spec_.kind == tk::ControlKind::Frame)
        form_.redrawPanels();
    else if (widget_)
        gtk_widget_queue_draw(widget_);
}

int GtkControl::value() const {
    // Gives 1 only for a check box that is checked, and 0 for any other kind or when there is no
    // widget.
    return widget_ && spec_.kind == tk::ControlKind::CheckBox &&
                   gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget_))
               ? 1
               : 0;
}

void GtkControl::setValue(int value) {
    if (!widget_ || spec_.kind != tk::ControlKind::CheckBox)
        return;
    // A value set by the program is no click.
    settingValue_ = true;
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget_), value == 1);
    settingValue_ = false;
}

void GtkControl::setFocus() {
    if (widget_)
        gtk_widget_grab_focus(widget_);
}

// A timer paced by screen changes is paced only while the toolkit reads on screen changes.
// Otherwise it falls back to running on its interval, as an Interval timer does.
bool GtkControl::pacedByChanges() const {
    switch (spec_.pace) {
    case tk::TimerPace::ControlChanges:
        return true;
    case tk::TimerPace::ScreenChanges:
        return form_.toolkit().readsOnScreenChanges();
    case tk::TimerPace::Interval:
        break;
    }
    return false;
}

void GtkControl::startTimer() {
    if (timerRunning_)
        return;
    timerRunning_ = true;
    paced_ = pacedByChanges();
    // A paced timer is only registered with the toolkit here, and it gets no source until
    // requestTick is called.
    if (paced_) {
        form_.toolkit().pacedTimerStarted(*this);
        return;
    }
    const guint interval = static_cast<guint>(tk::effectiveTimerInterval(spec_.interval));
    // The interval timer repeats, because onTimerTick returns G_SOURCE_CONTINUE.
    timerSource_ = g_timeout_add_full(timerPriority, interval, onTimerTick, this, nullptr);
}

void GtkControl::stopTimer() {
    // This is worked out before timerRunning_ is cleared, so the toolkit only hears of a paced
    // timer that was running. A second call finds no sources to remove and tells the toolkit
    // nothing.
    const bool wasPaced = timerRunning_ && paced_;
    timerRunning_ = false;
    for (guint* source : {&timerSource_, &firstTickSource_, &pacedSource_}) {
        if (*source)
            g_source_remove(*source);
        *source = 0;
    }
    if (wasPaced)
        form_.toolkit().pacedTimerStopped(*this);
}

void GtkControl::requestTick() {
    // Only one source is ever pending, so however many changes come before it, they give one tick.
    // While the first tick is still due, nothing is scheduled either.
    if (!timerRunning_ || !paced_ || pacedSource_ || firstTickSource_)
        return;
    const gint64 interval = tk::effectiveTimerInterval(spec_.interval) * G_GINT64_CONSTANT(1000);
    // With an interval of 100 ms (100000 µs) and the last tick at T, a request at T+40 ms leaves
    // 60000 µs, which becomes a 60 ms timeout. A request at T+99.5 ms leaves 500 µs and gets an
    // idle source instead. Before any tick lastTickUs_ is 0, so the wait is negative and the idle
    // path is taken.
    const gint64 wait = lastTickUs_ + interval - g_get_monotonic_time();
    pacedSource_ = wait <= pacingSlackUs
                       ? g_idle_add_full(timerPriority, onPacedTick, this, nullptr)
                       : g_timeout_add_full(timerPriority, static_cast<guint>((wait + 999) / 1000),
                                            onPacedTick, this, nullptr);
}

void GtkControl::tick() {
    // The time is taken before the handler runs, so the pacing is measured from the start of each
    // tick.
    lastTickUs_ = g_get_monotonic_time();
    // The handler may stop this timer or destroy the form: nothing of this object is
    // touched after it, and the toolkit outlives it.
    GtkToolkit& toolkit = form_.toolkit();
    // A screen-paced tick only announces its start, while a change-paced tick is announced on both
    // sides of the handler.
    if (paced_ && spec_.pace == tk::TimerPace::ScreenChanges) {
        toolkit.screenTickStarting();
        form_.ticked(*this);
    } else if (paced_) {
        toolkit.controlTickStarting();
        form_.ticked(*this);
        toolkit.controlTickEnded();
    } else {
        form_.ticked(*this);
    }
}

gboolean GtkControl::onTimerTick(gpointer self) {
    // Should the handler stop this timer or destroy the form, the source is gone and
    // what is returned here no longer matters.
    static_cast<GtkControl*>(self)->tick();
    return G_SOURCE_CONTINUE;
}

gboolean GtkControl::onPacedTick(gpointer self) {
    auto* control = static_cast<GtkControl*>(self);
    // The source is cleared before the handler, so a requestTick made during the handler can
    // schedule the next tick. The source itself ends by returning G_SOURCE_REMOVE.
    control->pacedSource_ = 0;
    control->tick();
    return G_SOURCE_REMOVE;
}

gboolean GtkControl::onFirstTick(gpointer self) {
    auto* control = static_cast<GtkControl*>(self);
    // While this source is pending, requestTick schedules nothing, so this event is a paced
    // timer's first tick. It ticks only if the timer is still running.
    control->firstTickSource_ = 0;
    if (control->timerRunning_)
        control->tick();
    return G_SOURCE_REMOVE;
}

gboolean GtkControl::onDrawSwatch(GtkWidget* widget, cairo_t* cr, gpointer self) {
    auto* control = static_cast<GtkControl*>(self);
    const int width = gtk_widget_get_allocated_width(widget),
              height = gtk_widget_get_allocated_height(widget);
    // The whole area is filled with the stored colour, so setBackColor only needs to queue a
    // redraw.
    setSourceColor(cr, control->backColor_);
    cairo_paint(cr);
    // The check for more than 4 pixels keeps the two rings from crossing each other on a tiny
    // widget.
    if (control->spec_.border && width > 4 && height > 4) {
        // A sunken edge, two pixels deep, as a bordered picture box has.
        cairo_set_line_width(cr, 1);
        const ColorValue shades[4] = {0x00A0A0A0, 0x00FFFFFF, 0x00696969, 0x00E3E3E3};
        for (int ring = 0; ring < 2; ++ring) {
            // The half-pixel offsets centre each 1-pixel line on a row of pixels. At width 10,
            // ring 0 runs at x 0.5 and 9.5, and ring 1 at 1.5 and 8.5. Each ring draws its top and
            // left edges in one shade and its bottom and right edges in the next.
            const double l = ring + 0.5, t = ring + 0.5, r = width - ring - 0.5, b = height - ring - 0.5;
            setSourceColor(cr, shades[ring * 2]);
            cairo_move_to(cr, l, b);
            cairo_line_to(cr, l, t);
            cairo_line_to(cr, r, t);
            cairo_stroke(cr);
            setSourceColor(cr, shades[ring * 2 + 1]);
            cairo_move_to(cr, r, t);
            cairo_line_to(cr, r, b);
            cairo_line_to(cr, l, b);
            cairo_stroke(cr);
        }
    }
    return TRUE;
}

gboolean GtkControl::onDrawPicture(GtkWidget* widget, cairo_t* cr, gpointer self) {
    auto* control = static_cast<GtkControl*>(self);
    const int width = gtk_widget_get_allocated_width(widget),
              height = gtk_widget_get_allocated_height(widget);
    const int scale = gtk_widget_get_scale_factor(widget);
    // Made at the device size when first drawn, so a scaled screen gets sharp pixels.
    GObjectPtr<GdkPixbuf>& picture = control->picture_;
    // Only the width is compared. A 40×30 widget at scale 2 loads an 80×60 pixbuf, which the 0.5
    // scale below draws back over 40×30 logical pixels.
    if (picture && gdk_pixbuf_get_width(picture.get()) != width * scale)
        picture.reset();
    // If loadPicture gives nothing, nothing is drawn, and the load is tried again on the next
    // draw.
    if (!picture)
        picture.reset(loadPicture(control->spec_.picture, width * scale, height * scale));
    if (picture) {
        cairo_save(cr);
        cairo_scale(cr, 1.0 / scale, 1.0 / scale);
        gdk_cairo_set_source_pixbuf(cr, picture.get(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    // FALSE lets the event box's own drawing go on after the picture.
    return FALSE;
}

gboolean GtkControl::onPress(GtkWidget*, GdkEventButton* event, gpointer self) {
    if (event->button != GDK_BUTTON_PRIMARY)
        return FALSE;
    // The second press of a double click is no new click, as a Windows static
    // control reports a double click instead.
    auto& click = static_cast<GtkControl*>(self)->click_;
    // A double or triple press has a type other than GDK_BUTTON_PRESS, so it cancels the click
    // being tracked. FALSE leaves the press to any other handler.
    if (event->type == GDK_BUTTON_PRESS)
        click.press();
    else
        click.cancel();
    return FALSE;
}

gboolean GtkControl::onRelease(GtkWidget* widget, GdkEventButton* event, gpointer self) {
    auto* control = static_cast<GtkControl*>(self);
    // A release counts only after a primary press that the tracker still holds.
    if (event->button != GDK_BUTTON_PRIMARY || !control->click_.pressed())
        return FALSE;
    const tk::PixelSize size{gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget)};
    // The point is floored, not truncated: x of -0.3 gives -1, so a release just left of the
    // widget is not taken for column 0. The tracker decides from the widget's size and this point
    // whether the press and release make a click.
    if (control->click_.release(size, static_cast<int>(std::floor(event->x)),
                                static_cast<int>(std::floor(event->y))))
        control->form_.clicked(*control);
    return TRUE;
}

void GtkControl::onClicked(GtkWidget*, gpointer self) {
    auto* control = static_cast<GtkControl*>(self);
    control->form_.clicked(*control);
}

void GtkControl::onToggled(GtkWidget* widget, gpointer self) {
    // The toggled signal also fires when setValue changes the box, and those changes are not
    // passed on as clicks.
    if (!static_cast<GtkControl*>(self)->settingValue_)
        onClicked(widget, self);
}

void GtkControl::onRealize(GtkWidget* widget, gpointer self) {
    auto* control = static_cast<GtkControl*>(self);
    // The GdkWindow exists only once the widget is realized, which is why the cursor is set here.
    // The scale factor picks the cursor's size, and without a cursor the default one stays.
    if (GdkCursor* hand = control->form_.toolkit().handCursor(gtk_widget_get_scale_factor(widget)))
        gdk_window_set_cursor(gtk_widget_get_window(widget), hand);
}

// ---- the magnifier -------------------------------------------------------

void GtkControl::setMagnifiedPixels(const tk::MagnifiedPixels& pixels) {
    if (!widget_)
        return;
    // The same cells come a hundred times a second while nothing moves: no redraw then.
    const bool same =
        pixels.cellsPerSide == magnifiedShown_.cellsPerSide &&
        pixels.cellPixels == magnifiedShown_.cellPixels &&
        pixels.centreFrame == magnifiedShown_.centreFrame &&
        std::equal(pixels.cells.begin(), pixels.cells.end(), magnifiedCells_.begin(), magnifiedCells_.end());
    if (same)
        return;
    // The cells are copied first, and the shown pixels then take this copy in place of the
    // caller's cells, so later draws read only memory the control holds.
    magnifiedCells_.assign(pixels.cells.begin(), pixels.cells.end());
    magnifiedShown_ = pixels;
    magnifiedShown_.cells = magnifiedCells_;
    form_.toolkit().controlChanged();
    gtk_widget_queue_draw(widget_);
}

tk::DeviceArea GtkControl::deviceArea() const {
    // The layout's size, not the allocation: the grid is known before the first paint.
    const tk::PixelRect place = tk::placement(form_.layout(), spec_, form_.resolution());
    const int scale = widget_ ? gtk_widget_get_scale_factor(widget_) : 1;
    return {place.width * scale, place.height * scale, static_cast<double>(scale)};
}

gboolean GtkControl::onDrawMagnified(GtkWidget* widget, cairo_t* cr, gpointer self) {
    auto* control = static_cast<GtkControl*>(self);
    const int scale = gtk_widget_get_scale_factor(widget);
    const int width = gtk_widget_get_allocated_width(widget) * scale;
    const int height = gtk_widget_get_allocated_height(widget) * scale;
    tk::MagnifiedImage& image = control->magnified_;
    // drawMagnified fills the reused image for the device size. An empty image draws nothing, but
    // the draw is still taken.
    tk::drawMagnified(control->magnifiedShown_, width, height, image);
    if (image.pixels.empty())
        return TRUE;
    // Drawn in device pixels, one image pixel to one screen pixel, whatever the scale.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.pixels.data()),
                                            CAIRO_FORMAT_RGB24, image.width, image.height, image.width * 4);
    cairo_save(cr);
    cairo_scale(cr, 1.0 / scale, 1.0 / scale);
    cairo_set_source_surface(cr, surface, 0, 0);
    // Nearest-pixel filtering keeps the cells' edges hard if any scaling happens.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
    return TRUE;
}

gboolean GtkControl::onScroll(GtkWidget*, GdkEventScroll* event, gpointer self) {
    auto* control = static_cast<GtkControl*>(self);
    int notches = 0;
    if (event->direction == GDK_SCROLL_UP)
        notches = 1;
    else if (event->direction == GDK_SCROLL_DOWN)
        notches = -1;
    else if (event->direction == GDK_SCROLL_SMOOTH) {
        // Smooth deltas add up, with a scroll up counted as positive. Three deltas of 0.4 give
        // -0.4, -0.8 and then -1.2, which is one notch of -1 with -0.2 kept. The cast truncates
        // toward zero, so the part kept has the same sign as the scroll.
        control->scrolled_ -= event->delta_y;
        notches = static_cast<int>(control->scrolled_);
        control->scrolled_ -= notches;
    }
    // Sideways scrolls give no notch. The event is taken either way.
    if (notches != 0)
        control->form_.wheeled(*control, notches);
    return TRUE;
}

// ---- making the widget ----------------------------------------------------

void GtkControl::createWidget() {
    const tk::ControlSpec& layout = spec_;
    const tk::FormSpec& form = form_.layout();
    const tk::PixelRect place = tk::placement(form, layout, form_.resolution());
    GtkWidget* widget = nullptr;
    GtkWidget* outer = nullptr;

    // None and Panel roles return before any widget is made, so widget_ stays null and the form
    // paints a panel itself.
    switch (tk::traitsOf(layout).role) {
    case tk::NativeRole::Label: {
        outer = clipBoxNew();
        // A row caption fills the clip box with its own row of labels and becomes widget_; any
        // other label goes on below.
        if (createRowCaption(outer)) {
            widget = widget_;
            break;
        }
        widget = gtk_label_new(layout.caption);
        GtkLabel* label = GTK_LABEL(widget);
        // Text wraps at words, and within a word that is too long. It sits at the top, and is
        // left-aligned or centred as the layout says.
        gtk_label_set_line_wrap(label, TRUE);
        gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD_CHAR);
        gtk_label_set_xalign(label, layout.centred ? 0.5f : 0.0f);
        gtk_label_set_yalign(label, 0.0f);
        gtk_label_set_justify(label, layout.centred ? GTK_JUSTIFY_CENTER : GTK_JUSTIFY_LEFT);
        if (layout.border)
            gtk_style_context_add_class(gtk_widget_get_style_context(widget), "sunken");
        // The event box takes the clicks; its window shows what lies beneath it.
        gtk_container_add(GTK_CONTAINER(outer), widget);
        gtk_widget_show(widget);
        break;
    }
    case tk::NativeRole::Edit: {
        widget = outer = gtk_entry_new();
        GtkEntry* entry = GTK_ENTRY(widget);
        // With zero width chars the entry asks for no width of its own, so the size request below
        // decides its width.
        gtk_entry_set_width_chars(entry, 0);
        if (layout.maxLength > 0)
            gtk_entry_set_max_length(entry, layout.maxLength);
        gtk_entry_set_text(entry, layout.caption);
        const std::string name = tk::accessibleNameOf(form, layout);
        if (!name.empty())
            atk_object_set_name(gtk_widget_get_accessible(widget), name.c_str());
        break;
    }
    case tk::NativeRole::Swatch:
        widget = outer = gtk_drawing_area_new();
        gtk_widget_set_can_focus(widget, TRUE);
        gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK);
        g_signal_connect(widget, "draw", G_CALLBACK(onDrawSwatch), this);
        // The swapped connection hands the widget itself to gtk_widget_grab_focus, so a click on
        // the area focuses it.
        g_signal_connect_swapped(widget, "button-press-event", G_CALLBACK(gtk_widget_grab_focus), widget);
        break;
    case tk::NativeRole::Magnifier:
        widget = outer = gtk_drawing_area_new();
        gtk_widget_set_can_focus(widget, TRUE);
        gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK | GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
        g_signal_connect(widget, "draw", G_CALLBACK(onDrawMagnified), this);
        g_signal_connect(widget, "scroll-event", G_CALLBACK(onScroll), this);
        g_signal_connect_swapped(widget, "button-press-event", G_CALLBACK(gtk_widget_grab_focus), widget);
        atk_object_set_role(gtk_widget_get_accessible(widget), ATK_ROLE_IMAGE);
        break;
    case tk::NativeRole::GroupBox:
        // An empty caption gives a frame with no label at all.
        widget = outer = gtk_frame_new(*layout.caption ? layout.caption : nullptr);
        break;
    case tk::NativeRole::Picture:
        widget = outer = clipBoxNew();
        g_signal_connect(widget, "draw", G_CALLBACK(onDrawPicture), this);
        if (layout.tooltip)
            atk_object_set_name(gtk_widget_get_accessible(widget), layout.tooltip);
        atk_object_set_role(gtk_widget_get_accessible(widget), ATK_ROLE_IMAGE);
        break;
    case tk::NativeRole::ToggleButton:
        widget = outer = gtk_toggle_button_new_with_mnemonic(mnemonicCaption(layout.caption).c_str());
        g_signal_connect(widget, "toggled", G_CALLBACK(onToggled), this);
        break;
    case tk::NativeRole::PushButton:
        widget = outer = gtk_button_new_with_mnemonic(mnemonicCaption(layout.caption).c_str());
        g_signal_connect(widget, "clicked", G_CALLBACK(onClicked), this);
        if (layout.isDefault)
            gtk_widget_set_can_default(widget, TRUE);
        break;
    case tk::NativeRole::None:
    case tk::NativeRole::Panel:
        return;
    }
    widget_ = widget;
    outer_ = outer;
    // Only a row caption gives a GtkFixed here, and each of its labels has already been styled.
    if (!GTK_IS_FIXED(widget))
        styleWidget(widget, layout);
    // Only an event box, around a label or a picture, needs press and release to find a click.
    // Buttons report their own.
    if (GTK_IS_EVENT_BOX(outer)) {
        g_signal_connect(outer, "button-press-event", G_CALLBACK(onPress), this);
        g_signal_connect(outer, "button-release-event", G_CALLBACK(onRelease), this);
        if (layout.handPointer)
            g_signal_connect(outer, "realize", G_CALLBACK(onRealize), this);
    }
    // The text of a button or frame is drawn by its child label, so the child needs the font and
    // colour classes too. A frame with no caption has no label widget and is skipped.
    if (GTK_IS_BUTTON(widget) || GTK_IS_FRAME(widget))
        if (GtkWidget* child = GTK_IS_FRAME(widget) ? gtk_frame_get_label_widget(GTK_FRAME(widget))
                                                    : gtk_bin_get_child(GTK_BIN(widget)))
            styleWidget(child, layout);
    if (layout.tooltip)
        gtk_widget_set_tooltip_text(outer, layout.tooltip);
    if (!layout.enabled)
        gtk_widget_set_sensitive(outer, FALSE);
    // The layout's pixel size is requested as it is, and GtkFixed puts the widget at the layout's
    // pixel place.
    gtk_widget_set_size_request(outer, place.width, place.height);
    gtk_fixed_put(GTK_FIXED(form_.content()), outer, place.left, place.top);
    // This comes after gtk_fixed_put, so the widget is already inside the window it becomes the
    // default of.
    if (layout.isDefault)
        gtk_widget_grab_default(widget);
    // A control the layout hides stays hidden until setVisible shows it.
    if (layout.visible)
        gtk_widget_show(outer);
}

bool GtkControl::createRowCaption(GtkWidget* eventBox) {
    std::vector<GtkWidget*> labels;
    const auto placed =
        placeRowHeadings(form_.layout(), spec_, form_.resolution(), [&](const std::string& text) {
            GtkWidget* label = gtk_label_new(text.c_str());
            styleWidget(label, spec_);
            labels.push_back(label);
            // A hidden widget asks for no room at all.
            gtk_widget_show(label);
            int minimum = 0, natural = 0;
            gtk_widget_get_preferred_width(label, &minimum, &natural);
            return natural;
        });
    // An empty result means the label is no row caption.
    if (placed.empty()) {
        // Labels made only to be measured belong to nobody: their floating reference
        // is taken and dropped.
        for (GtkWidget* label : labels)
            g_object_unref(g_object_ref_sink(label));
        return false;
    }
    GtkWidget* row = gtk_fixed_new();
    for (std::size_t i = 0; i < placed.size(); ++i) {
        gtk_label_set_xalign(GTK_LABEL(labels[i]), 0.0f);
        gtk_label_set_yalign(GTK_LABEL(labels[i]), 0.0f);
        // Each heading goes at its own x, all on y 0, inside a GtkFixed that becomes widget_.
        gtk_fixed_put(GTK_FIXED(row), labels[i], placed[i].x, 0);
        gtk_widget_show(labels[i]);
    }
    gtk_container_add(GTK_CONTAINER(eventBox), row);
    gtk_widget_show(row);
    widget_ = row;
    return true;
}

void GtkControl::startAsLaidOut() {
    // Only timers that the layout enables are started; the form calls this before any widget is
    // made.
    if (spec_.kind != tk::ControlKind::Timer || !spec_.enabled)
        return;
    // The first event is due before anything a paced start would ask for.
    firstTickSource_ = g_idle_add_full(firstTickPriority, onFirstTick, this, nullptr);
    startTimer();
}

void GtkControl::forgetWidgets() {
    stopTimer();
    // The pointers are only cleared, never unreferenced, because the form's container owned the
    // widgets. From here on the getters give empty values.
    outer_ = widget_ = nullptr;
}

} // namespace zorbinka::gtk
