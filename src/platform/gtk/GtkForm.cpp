#include "platform/gtk/GtkForm.h"

#include "platform/AccessibleNames.h"
#include "platform/LayoutRules.h"
#include "platform/gtk/ClipBox.h"
#include "platform/gtk/Fonts.h"
#include "platform/gtk/GtkToolkit.h"
#include "platform/gtk/Keys.h"
#include "platform/gtk/Pictures.h"
#include "platform/gtk/RowCaption.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace zorbinka::gtk {

namespace {

// The captions' access keys: "&" marks one, "&&" is a plain "&"; GTK marks them with
// "_" and doubles a plain one.
std::string mnemonicCaption(const char* caption) {
    std::string out;
    for (const char* p = caption; *p; ++p) {
        if (*p == '&') {
            if (p[1] == '&') {
                out += '&';
                ++p;
            } else {
                out += '_';
            }
        } else if (*p == '_') {
            out += "__";
        } else {
            out += *p;
        }
    }
    return out;
}

std::string cssColor(ColorValue color) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF,
                  (color >> 16) & 0xFF);
    return text;
}

void setSourceColor(cairo_t* cr, ColorValue color) {
    cairo_set_source_rgb(cr, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                         ((color >> 16) & 0xFF) / 255.0);
}

// The face of the dialogs and controls, as Windows paints it beneath a swatch.
constexpr ColorValue buttonFace = 0x00F0F0F0;

} // namespace

// ---- controls ---------------------------------------------------------------

GtkControl::~GtkControl() {
    stopTimer();
}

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
    const std::string value(text);
    // The ticks write every field 100 times a second: an unchanged text is left alone,
    // so nothing is laid out or repainted and a selection stays.
    switch (spec_.kind) {
    case tk::ControlKind::TextBox:
        if (value != gtk_entry_get_text(GTK_ENTRY(widget_)))
            gtk_entry_set_text(GTK_ENTRY(widget_), value.c_str());
        break;
    case tk::ControlKind::Label:
        if (GTK_IS_LABEL(widget_) && value != gtk_label_get_text(GTK_LABEL(widget_)))
            gtk_label_set_text(GTK_LABEL(widget_), value.c_str());
        break;
    case tk::ControlKind::Frame:
        gtk_frame_set_label(GTK_FRAME(widget_), value.empty() ? nullptr : value.c_str());
        break;
    case tk::ControlKind::Button:
    case tk::ControlKind::CheckBox:
        gtk_button_set_label(GTK_BUTTON(widget_), value.c_str());
        break;
    default:
        break;
    }
}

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
    if (color == backColor_)
        return;
    backColor_ = color;
    // A stored colour and a redraw: no style is parsed per tick.
    if (spec_.kind == tk::ControlKind::Frame && form_.fixed_)
        gtk_widget_queue_draw(form_.fixed_);
    else if (widget_)
        gtk_widget_queue_draw(widget_);
}

int GtkControl::value() const {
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

void GtkControl::startTimer() {
    if (timerRunning_)
        return;
    timerRunning_ = true;
    const guint interval = static_cast<guint>(tk::effectiveTimerInterval(spec_.interval));
    timerSource_ = g_timeout_add_full(G_PRIORITY_DEFAULT, interval, onTimerTick, this, nullptr);
}

void GtkControl::stopTimer() {
    timerRunning_ = false;
    if (timerSource_)
        g_source_remove(timerSource_);
    if (firstTickSource_)
        g_source_remove(firstTickSource_);
    timerSource_ = firstTickSource_ = 0;
}

gboolean GtkControl::onTimerTick(gpointer self) {
    auto* control = static_cast<GtkControl*>(self);
    GtkForm& form = control->form_;
    const int id = control->spec_.id;
    // Should the handler stop this timer or destroy the form, the source is gone and
    // what is returned here no longer matters.
    form.deliver([&] { form.events_.onTimer(id); });
    return G_SOURCE_CONTINUE;
}

gboolean GtkControl::onFirstTick(gpointer self) {
    auto* control = static_cast<GtkControl*>(self);
    control->firstTickSource_ = 0;
    if (control->timerRunning_) {
        GtkForm& form = control->form_;
        const int id = control->spec_.id;
        form.deliver([&] { form.events_.onTimer(id); });
    }
    return G_SOURCE_REMOVE;
}

gboolean GtkControl::onDrawSwatch(GtkWidget* widget, cairo_t* cr, gpointer self) {
    auto* control = static_cast<GtkControl*>(self);
    const int width = gtk_widget_get_allocated_width(widget),
              height = gtk_widget_get_allocated_height(widget);
    setSourceColor(cr, control->backColor_);
    cairo_paint(cr);
    if (control->spec_.border && width > 4 && height > 4) {
        // A sunken edge, two pixels deep, as a bordered picture box has.
        cairo_set_line_width(cr, 1);
        const ColorValue shades[4] = {0x00A0A0A0, 0x00FFFFFF, 0x00696969, 0x00E3E3E3};
        for (int ring = 0; ring < 2; ++ring) {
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
    if (picture && gdk_pixbuf_get_width(picture.get()) != width * scale)
        picture.reset();
    if (!picture)
        picture.reset(loadPicture(control->spec_.picture, width * scale, height * scale));
    if (picture) {
        cairo_save(cr);
        cairo_scale(cr, 1.0 / scale, 1.0 / scale);
        gdk_cairo_set_source_pixbuf(cr, picture.get(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    return FALSE;
}

gboolean GtkControl::onPress(GtkWidget*, GdkEventButton* event, gpointer self) {
    if (event->button != GDK_BUTTON_PRIMARY)
        return FALSE;
    // The second press of a double click is no new click, as a Windows static
    // control reports a double click instead.
    auto& click = static_cast<GtkControl*>(self)->click_;
    if (event->type == GDK_BUTTON_PRESS)
        click.press();
    else
        click.cancel();
    return FALSE;
}

gboolean GtkControl::onRelease(GtkWidget* widget, GdkEventButton* event, gpointer self) {
    auto* control = static_cast<GtkControl*>(self);
    if (event->button != GDK_BUTTON_PRIMARY || !control->click_.pressed())
        return FALSE;
    const tk::PixelSize size{gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget)};
    if (control->click_.release(size, static_cast<int>(std::floor(event->x)),
                                static_cast<int>(std::floor(event->y)))) {
        GtkForm& form = control->form_;
        const int id = control->spec_.id;
        form.deliver([&] { form.events_.onClick(id); });
    }
    return TRUE;
}

void GtkControl::onClicked(GtkWidget*, gpointer self) {
    auto* control = static_cast<GtkControl*>(self);
    GtkForm& form = control->form_;
    const int id = control->spec_.id;
    form.deliver([&] { form.events_.onClick(id); });
}

void GtkControl::onToggled(GtkWidget* widget, gpointer self) {
    if (!static_cast<GtkControl*>(self)->settingValue_)
        onClicked(widget, self);
}

void GtkControl::onRealize(GtkWidget* widget, gpointer self) {
    auto* control = static_cast<GtkControl*>(self);
    if (GdkCursor* hand = control->form_.toolkit_.handCursor())
        gdk_window_set_cursor(gtk_widget_get_window(widget), hand);
}

// ---- form -------------------------------------------------------------------

template <typename Handler> bool GtkForm::deliver(Handler&& handler) {
    const std::shared_ptr<bool> alive = alive_;
    if (!*alive || !window_ || toolkit_.ending())
        return false;
    handler();
    return *alive;
}

GtkForm::GtkForm(GtkToolkit& toolkit, const tk::FormSpec& layout, tk::FormEvents& events)
    : toolkit_(toolkit), spec_(layout), events_(events) {
    resolution_ = GtkToolkit::screenResolution();
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(window_);
    gtk_window_set_title(window, layout.caption);
    gtk_style_context_add_class(gtk_widget_get_style_context(window_), "zorbinka");
    gtk_window_set_resizable(window, layout.border == tk::BorderStyle::Sizable);
    if (!layout.controlBox)
        gtk_window_set_deletable(window, FALSE);
    if (!layout.taskbarButton) {
        gtk_window_set_skip_taskbar_hint(window, TRUE);
        gtk_window_set_skip_pager_hint(window, TRUE);
    }
    if (!layout.taskbarButton || !layout.minButton)
        gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window_), box);
    if (!layout.menu.empty())
        createMenu(box);
    fixed_ = gtk_fixed_new();
    const tk::PixelSize client = tk::clientSize(layout, resolution_);
    gtk_widget_set_size_request(fixed_, client.width, client.height);
    gtk_box_pack_start(GTK_BOX(box), fixed_, TRUE, TRUE, 0);
    g_signal_connect(fixed_, "draw", G_CALLBACK(onDrawPanels), this);
    createControls();
    gtk_widget_show(fixed_);
    gtk_widget_show(box);

    if (layout.icon != tk::Picture::None) {
        GList* icons = nullptr;
        for (int size : {16, 32, 48})
            if (GdkPixbuf* icon = loadPicture(layout.icon, size, size))
                icons = g_list_append(icons, icon);
        gtk_window_set_icon_list(window, icons);
        g_list_free_full(icons, g_object_unref);
    }
    g_signal_connect(window_, "key-press-event", G_CALLBACK(onKeyPress), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(onDelete), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(onDestroy), this);
    g_signal_connect(window_, "realize", G_CALLBACK(onRealize), this);
    toolkit_.formCreated(this);
}

GtkForm::~GtkForm() {
    // Destroyed by its owner object: no handler of the view may run any more.
    *alive_ = false;
    if (window_)
        gtk_widget_destroy(window_);
}

void GtkForm::createMenu(GtkWidget* box) {
    GtkWidget* bar = gtk_menu_bar_new();
    std::map<int, GtkWidget*> popups;
    for (const auto& item : spec_.menu) {
        if (item.parent == tk::menuBar) {
            GtkWidget* top = gtk_menu_item_new_with_mnemonic(mnemonicCaption(item.caption).c_str());
            GtkWidget* popup = gtk_menu_new();
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), popup);
            gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
            popups[item.id] = popup;
            continue;
        }
        auto parent = popups.find(item.parent);
        if (parent == popups.end())
            continue;
        GtkWidget* entry = nullptr;
        if (std::strcmp(item.caption, "-") == 0) {
            entry = gtk_separator_menu_item_new();
        } else {
            entry = gtk_menu_item_new_with_mnemonic(mnemonicCaption(item.caption).c_str());
            g_object_set_data(G_OBJECT(entry), "zorbinka-id", GINT_TO_POINTER(item.id));
            g_signal_connect(entry, "activate", G_CALLBACK(onMenuActivate), this);
            if (item.shortcut.key != 0) {
                // Shown beside the item; the key itself is matched by the window's key
                // handler, so it also works under a non-Latin keyboard layout.
                GtkWidget* label = gtk_bin_get_child(GTK_BIN(entry));
                if (GTK_IS_ACCEL_LABEL(label))
                    gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), keyvalOfCode(item.shortcut.key),
                                              item.shortcut.ctrl ? GDK_CONTROL_MASK : GdkModifierType(0));
                shortcuts_.push_back({item.id, item.shortcut});
            }
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(parent->second), entry);
    }
    gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
    gtk_widget_show_all(bar);
}

void GtkForm::createControls() {
    for (const auto& layout : spec_.controls) {
        auto control = std::make_unique<GtkControl>(*this, layout);
        GtkControl& c = *control;
        controls_.emplace(layout.id, std::move(control));
        c.backColor_ = layout.backColor.value_or(buttonFace);
        if (layout.kind == tk::ControlKind::Timer && layout.enabled) {
            c.startTimer();
            // The first event comes as soon as the main loop runs, not one interval later.
            c.firstTickSource_ = g_idle_add_full(G_PRIORITY_DEFAULT, GtkControl::onFirstTick, &c, nullptr);
        }
        if (tk::paintedByForm(layout))
            panels_.push_back(&c);
    }
    // GtkFixed paints its children in the order they were added: the bottom of the
    // stacking order goes in first.
    const std::vector<const tk::ControlSpec*> order = tk::stackingOrder(spec_);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        createControl(*controls_.at((*it)->id));
    applyFocusChain();
}

void GtkForm::styleWidget(GtkWidget* widget, const std::string& css) {
    // Parsed once, when the control is made; the style context keeps its own reference.
    const GObjectPtr<GtkCssProvider> provider(gtk_css_provider_new());
    const std::string rule = "* { " + css + " }";
    gtk_css_provider_load_from_data(provider.get(), rule.c_str(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void GtkForm::createControl(GtkControl& c) {
    const tk::ControlSpec& layout = c.spec_;
    const tk::PixelRect place = tk::placement(spec_, layout, resolution_);
    GtkWidget* widget = nullptr;
    GtkWidget* outer = nullptr;
    std::string css = fontCss(layout.font);
    if (layout.foreColor)
        css += " color: " + cssColor(*layout.foreColor) + ";";

    switch (tk::traitsOf(layout).role) {
    case tk::NativeRole::Label: {
        outer = clipBoxNew();
        if (createRowCaption(c, outer, css)) {
            widget = c.widget_;
            break;
        }
        widget = gtk_label_new(layout.caption);
        GtkLabel* label = GTK_LABEL(widget);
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
        gtk_entry_set_width_chars(entry, 0);
        if (layout.maxLength > 0)
            gtk_entry_set_max_length(entry, layout.maxLength);
        gtk_entry_set_text(entry, layout.caption);
        const std::string name = tk::accessibleNameOf(spec_, layout);
        if (!name.empty())
            atk_object_set_name(gtk_widget_get_accessible(widget), name.c_str());
        break;
    }
    case tk::NativeRole::Swatch:
        widget = outer = gtk_drawing_area_new();
        gtk_widget_set_can_focus(widget, TRUE);
        gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK);
        g_signal_connect(widget, "draw", G_CALLBACK(GtkControl::onDrawSwatch), &c);
        g_signal_connect_swapped(widget, "button-press-event", G_CALLBACK(gtk_widget_grab_focus), widget);
        break;
    case tk::NativeRole::GroupBox:
        widget = outer = gtk_frame_new(*layout.caption ? layout.caption : nullptr);
        break;
    case tk::NativeRole::Picture:
        widget = outer = clipBoxNew();
        g_signal_connect(widget, "draw", G_CALLBACK(GtkControl::onDrawPicture), &c);
        if (layout.tooltip)
            atk_object_set_name(gtk_widget_get_accessible(widget), layout.tooltip);
        atk_object_set_role(gtk_widget_get_accessible(widget), ATK_ROLE_IMAGE);
        break;
    case tk::NativeRole::ToggleButton:
        widget = outer = gtk_toggle_button_new_with_mnemonic(mnemonicCaption(layout.caption).c_str());
        g_signal_connect(widget, "toggled", G_CALLBACK(GtkControl::onToggled), &c);
        break;
    case tk::NativeRole::PushButton:
        widget = outer = gtk_button_new_with_mnemonic(mnemonicCaption(layout.caption).c_str());
        g_signal_connect(widget, "clicked", G_CALLBACK(GtkControl::onClicked), &c);
        if (layout.isDefault)
            gtk_widget_set_can_default(widget, TRUE);
        break;
    case tk::NativeRole::None:
    case tk::NativeRole::Panel:
        return;
    }
    c.widget_ = widget;
    c.outer_ = outer;
    if (!GTK_IS_FIXED(widget))
        styleWidget(widget, css);
    if (GTK_IS_EVENT_BOX(outer)) {
        g_signal_connect(outer, "button-press-event", G_CALLBACK(GtkControl::onPress), &c);
        g_signal_connect(outer, "button-release-event", G_CALLBACK(GtkControl::onRelease), &c);
        if (layout.handPointer)
            g_signal_connect(outer, "realize", G_CALLBACK(GtkControl::onRealize), &c);
    }
    if (GTK_IS_BUTTON(widget) || GTK_IS_FRAME(widget))
        if (GtkWidget* child = GTK_IS_FRAME(widget) ? gtk_frame_get_label_widget(GTK_FRAME(widget))
                                                    : gtk_bin_get_child(GTK_BIN(widget)))
            styleWidget(child, css);
    if (layout.tooltip)
        gtk_widget_set_tooltip_text(outer, layout.tooltip);
    if (!layout.enabled)
        gtk_widget_set_sensitive(outer, FALSE);
    gtk_widget_set_size_request(outer, place.width, place.height);
    gtk_fixed_put(GTK_FIXED(fixed_), outer, place.left, place.top);
    if (layout.isDefault)
        gtk_widget_grab_default(widget);
    if (layout.visible)
        gtk_widget_show(outer);
}

bool GtkForm::createRowCaption(GtkControl& c, GtkWidget* eventBox, const std::string& css) {
    std::vector<GtkWidget*> labels;
    const auto placed = placeRowHeadings(spec_, c.spec_, resolution_, [&](const std::string& text) {
        GtkWidget* label = gtk_label_new(text.c_str());
        styleWidget(label, css);
        labels.push_back(label);
        // A hidden widget asks for no room at all.
        gtk_widget_show(label);
        int minimum = 0, natural = 0;
        gtk_widget_get_preferred_width(label, &minimum, &natural);
        return natural;
    });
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
        gtk_fixed_put(GTK_FIXED(row), labels[i], placed[i].x, 0);
        gtk_widget_show(labels[i]);
    }
    gtk_container_add(GTK_CONTAINER(eventBox), row);
    gtk_widget_show(row);
    c.widget_ = row;
    return true;
}

void GtkForm::applyFocusChain() {
    GList* chain = nullptr;
    for (const auto* layout : tk::tabOrder(spec_))
        if (GtkWidget* outer = controls_.at(layout->id)->outer_)
            chain = g_list_append(chain, outer);
    // Tab visits the controls in the layout's tab order, not by their places.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_container_set_focus_chain(GTK_CONTAINER(fixed_), chain);
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_list_free(chain);
}

tk::Control& GtkForm::control(int id) {
    return *controls_.at(id);
}

GtkControl* GtkForm::controlByName(const char* name) {
    for (auto& [id, control] : controls_)
        if (std::strcmp(control->spec_.name, name) == 0)
            return control.get();
    return nullptr;
}

void GtkForm::show(tk::Form* owner) {
    if (!window_)
        return;
    GtkWindow* ownerWindow =
        owner && owner->loaded() ? GTK_WINDOW(reinterpret_cast<GtkWidget*>(owner->hWnd())) : nullptr;
    // A window with its own taskbar entry is not made transient: window managers
    // hide the taskbar entries of transient windows, and its owner may be hidden.
    if (ownerWindow && !spec_.taskbarButton)
        gtk_window_set_transient_for(window(), ownerWindow);
    if (!shownOnce_ && spec_.startPosition == tk::StartPosition::CenterOwner) {
        auto* ownerForm = dynamic_cast<GtkForm*>(owner);
        if (ownerWindow && ownerForm) {
            // The owner may be hidden already (the standard view hides before the
            // extended view shows): its last place on the screen counts.
            const GdkRectangle around = ownerForm->screenArea();
            const int ox = around.x, oy = around.y, ow = around.width, oh = around.height;
            GtkRequisition size{};
            gtk_widget_get_preferred_size(window_, nullptr, &size);
            int x = ox + (ow - size.width) / 2, y = oy + (oh - size.height) / 2;
            // Keep the whole window on the owner's monitor.
            GdkDisplay* display = gtk_widget_get_display(window_);
            if (GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, ox + ow / 2, oy + oh / 2)) {
                GdkRectangle area{};
                gdk_monitor_get_workarea(monitor, &area);
                x = std::max(area.x, std::min(x, area.x + area.width - size.width));
                y = std::max(area.y, std::min(y, area.y + area.height - size.height));
            }
            gtk_window_move(window(), x, y);
        } else {
            gtk_window_set_position(window(), GTK_WIN_POS_CENTER);
        }
    }
    setVisible(true);
}

GdkRectangle GtkForm::screenArea() const {
    if (!window_ || !gtk_widget_get_visible(window_))
        return lastArea_;
    GdkRectangle area{};
    gtk_window_get_position(GTK_WINDOW(window_), &area.x, &area.y);
    gtk_window_get_size(GTK_WINDOW(window_), &area.width, &area.height);
    return area;
}

void GtkForm::setVisible(bool visible) {
    if (!window_)
        return;
    if (!visible) {
        lastArea_ = screenArea();
        gtk_widget_hide(window_);
        return;
    }
    if (shownOnce_ && !gtk_widget_get_visible(window_)) {
        // Shown again where it stood when hidden, as Windows keeps a hidden window's place.
        gtk_window_move(window(), lastArea_.x, lastArea_.y);
    }
    if (!shownOnce_) {
        shownOnce_ = true;
        // The first focusable control in tab order takes the focus.
        for (const auto* layout : tk::tabOrder(spec_)) {
            GtkControl& c = *controls_.at(layout->id);
            if (c.outer_ && gtk_widget_get_visible(c.outer_) && gtk_widget_get_sensitive(c.outer_) &&
                gtk_widget_get_can_focus(c.widget_)) {
                gtk_widget_grab_focus(c.widget_);
                break;
            }
        }
    }
    gtk_widget_show(window_);
    gtk_window_present(window());
}

bool GtkForm::visible() const {
    return window_ && gtk_widget_get_visible(window_);
}

void GtkForm::unload() {
    if (!window_ || unloading_)
        return;
    unloading_ = true;
    if (!deliver([&] { events_.onQueryUnload(); }))
        return;
    if (window_)
        gtk_widget_destroy(window_);
}

void GtkForm::bringToFront() {
    if (!window_)
        return;
    gtk_window_deiconify(window());
    gtk_widget_show(window_);
    gtk_window_present(window());
}

gboolean GtkForm::onKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* self = static_cast<GtkForm*>(data);
    const KeyDown key = translateKey(event->keyval, event->state, [event] {
        std::vector<unsigned> keyvals;
        guint* values = nullptr;
        gint count = 0;
        GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
        if (gdk_keymap_get_entries_for_keycode(keymap, event->hardware_keycode, nullptr, &values, &count)) {
            keyvals.assign(values, values + count);
            g_free(values);
        }
        return keyvals;
    });
    if (key.code == 0)
        return FALSE;
    // The key preview sees the key first and leaves it to the window.
    if (self->spec_.keyPreview && !self->deliver([&] { self->events_.onKeyDown(key.code, key.shift); }))
        return TRUE;
    if (!self->window_)
        return TRUE;
    // Then the menu shortcuts, with exactly their modifiers, as accelerators match.
    const bool ctrl = (key.shift & tk::shiftMaskCtrl) != 0;
    const bool others = (key.shift & (tk::shiftMaskShift | tk::shiftMaskAlt)) != 0;
    for (const auto& entry : self->shortcuts_)
        if (entry.shortcut.key == key.code && entry.shortcut.ctrl == ctrl && !others) {
            const int id = entry.id;
            self->deliver([&] { self->events_.onClick(id); });
            return TRUE;
        }
    return FALSE;
}

gboolean GtkForm::onDelete(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<GtkForm*>(data)->unload();
    return TRUE;
}

void GtkForm::onDestroy(GtkWidget*, gpointer data) {
    auto* self = static_cast<GtkForm*>(data);
    for (auto& [id, control] : self->controls_) {
        control->stopTimer();
        control->outer_ = control->widget_ = nullptr;
    }
    self->window_ = nullptr;
    self->fixed_ = nullptr;
    self->toolkit_.formDestroyed(self);
}

void GtkForm::onRealize(GtkWidget* widget, gpointer data) {
    // The title bar's buttons follow the layout, where the window manager listens.
    const tk::FormSpec& spec = static_cast<GtkForm*>(data)->spec_;
    int functions = GDK_FUNC_MOVE;
    if (spec.controlBox) {
        functions |= GDK_FUNC_CLOSE;
        if (spec.minButton)
            functions |= GDK_FUNC_MINIMIZE;
        if (spec.maxButton)
            functions |= GDK_FUNC_MAXIMIZE;
    }
    if (spec.border == tk::BorderStyle::Sizable)
        functions |= GDK_FUNC_RESIZE;
    gdk_window_set_functions(gtk_widget_get_window(widget), static_cast<GdkWMFunction>(functions));
}

void GtkForm::onMenuActivate(GtkMenuItem* item, gpointer data) {
    auto* self = static_cast<GtkForm*>(data);
    const int id = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "zorbinka-id"));
    self->deliver([&] { self->events_.onClick(id); });
}

gboolean GtkForm::onDrawPanels(GtkWidget*, cairo_t* cr, gpointer data) {
    auto* self = static_cast<GtkForm*>(data);
    for (auto* panel : self->panels_) {
        const tk::PixelRect r = tk::placement(self->spec_, panel->spec_, self->resolution_);
        if (panel->spec_.kind == tk::ControlKind::Shape) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_set_line_width(cr, 1);
            cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.width - 1, r.height - 1);
            cairo_stroke(cr);
        } else {
            setSourceColor(cr, panel->backColor_);
            cairo_rectangle(cr, r.left, r.top, r.width, r.height);
            cairo_fill(cr);
        }
    }
    return FALSE;
}

} // namespace zorbinka::gtk
