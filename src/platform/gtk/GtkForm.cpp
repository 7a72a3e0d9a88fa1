/*
 * Builds a top-level window from a form layout: a menu bar, a GtkFixed content area, and one
 * GtkControl for each layout row. Window, key, menu and control signals all become calls on the
 * form's event handler. Each such call goes through deliver, which checks a shared alive flag, the
 * window and the toolkit's ending state first, and tells the caller whether the form outlived the
 * handler. Window placement is worked out on the first show, beside or centred on an owner, and
 * after that the last place on the screen is kept while the window is hidden. When the window is
 * destroyed, every control forgets its widgets and the toolkit is told.
 */
#include "platform/gtk/GtkForm.h"

#include "platform/LayoutRules.h"
#include "platform/gtk/Colours.h"
#include "platform/gtk/GtkToolkit.h"
#include "platform/gtk/Keys.h"
#include "platform/gtk/Pictures.h"

#include <algorithm>
#include <cstring>

namespace zorbinka::gtk {

template <typename Handler> bool GtkForm::deliver(Handler&& handler) {
    // The flag is copied into a local shared_ptr. If the handler destroys this form, the
    // destructor sets it to false, the local copy still holds it, and false is returned without
    // touching any member. A caller that gets false must not touch the form either.
    const std::shared_ptr<bool> alive = alive_;
    if (!*alive || !window_ || toolkit_.ending())
        return false;
    handler();
    return *alive;
}

GtkForm::GtkForm(GtkToolkit& toolkit, const tk::FormSpec& layout, tk::FormEvents& events)
    : toolkit_(toolkit), spec_(layout), events_(events) {
    // The resolution is read once and used for every placement in this form.
    resolution_ = GtkToolkit::screenResolution();
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(window_);
    gtk_window_set_title(window, layout.caption);
    gtk_style_context_add_class(gtk_widget_get_style_context(window_), windowClass);
    // The sheet holds this layout's fonts and colours before its first control is made.
    toolkit_.styleSheet().include(layout);
    gtk_window_set_resizable(window, layout.border == tk::BorderStyle::Sizable);
    if (!layout.controlBox)
        gtk_window_set_deletable(window, FALSE);
    if (!layout.taskbarButton) {
        gtk_window_set_skip_taskbar_hint(window, TRUE);
        gtk_window_set_skip_pager_hint(window, TRUE);
    }
    // A form without a taskbar button, or without a minimise button, is given a dialog hint.
    if (!layout.taskbarButton || !layout.minButton)
        gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    if (layout.topmost)
        gtk_window_set_keep_above(window, TRUE);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window_), box);
    // The menu is packed before the content so that it sits above it.
    if (!layout.menu.empty())
        createMenu(box);
    fixed_ = gtk_fixed_new();
    const tk::PixelSize client = tk::clientSize(layout, resolution_);
    gtk_widget_set_size_request(fixed_, client.width, client.height);
    gtk_box_pack_start(GTK_BOX(box), fixed_, TRUE, TRUE, 0);
    // The handler runs before the GtkFixed draws its children, and it returns FALSE, so the panels
    // are drawn beneath every child widget.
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
    // gtk_widget_destroy runs onDestroy, so each control's widget pointers are cleared before the
    // controls are deleted with this object.
    if (window_)
        gtk_widget_destroy(window_);
}

void GtkForm::createMenu(GtkWidget* box) {
    GtkWidget* bar = gtk_menu_bar_new();
    std::map<int, GtkWidget*> popups;
    for (const auto& item : spec_.menu) {
        // Items under the menu bar become top menus. Any other item joins the popup of its parent,
        // and only if that parent came earlier in the table and is itself a top menu; every other
        // item is skipped.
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
            // Each entry carries its id, and onMenuActivate reads it back.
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
    // Every control object is made in layout order, and layout-enabled timers are queued, before
    // any widget exists.
    for (const auto& layout : spec_.controls) {
        auto control = std::make_unique<GtkControl>(*this, layout);
        GtkControl& c = *control;
        controls_.emplace(layout.id, std::move(control));
        c.startAsLaidOut();
        if (tk::paintedByForm(layout))
            panels_.push_back(&c);
    }
    // GtkFixed paints its children in the order they were added: the bottom of the
    // stacking order goes in first.
    const std::vector<const tk::ControlSpec*> order = tk::stackingOrder(spec_);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        controls_.at((*it)->id)->createWidget();
    applyFocusChain();
}

void GtkForm::applyFocusChain() {
    GList* chain = nullptr;
    for (const auto* layout : tk::tabOrder(spec_))
        if (GtkWidget* outer = controls_.at(layout->id)->outer())
            chain = g_list_append(chain, outer);
    // Tab visits the controls in the layout's tab order, not by their places.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_container_set_focus_chain(GTK_CONTAINER(fixed_), chain);
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_list_free(chain);
}

void GtkForm::clicked(const GtkControl& control) {
    // The id is read before deliver, and the handler is given only that number.
    const int id = control.layout().id;
    deliver([&] { events_.onClick(id); });
}

void GtkForm::ticked(const GtkControl& control) {
    const int id = control.layout().id;
    deliver([&] { events_.onTimer(id); });
}

void GtkForm::wheeled(const GtkControl& control, int notches) {
    const int id = control.layout().id;
    deliver([&] { events_.onMouseWheel(id, notches); });
}

void GtkForm::placeBeside(GtkForm& owner) {
    const GdkRectangle around = owner.screenArea();
    GtkRequisition size{};
    gtk_widget_get_preferred_size(window_, nullptr, &size);
    // The window goes right of the owner if it fits there. Owner x 1000, width 200, window 300
    // wide, work area 0 to 1280: x would be 1200, and 1200 + 300 passes 1280, so the window goes
    // at 1000 - 300 = 700.
    int x = around.x + around.width, y = around.y;
    GdkDisplay* display = gtk_widget_get_display(window_);
    if (GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, around.x + around.width / 2,
                                                               around.y + around.height / 2)) {
        GdkRectangle area{};
        gdk_monitor_get_workarea(monitor, &area);
        // Right of the owner, else left of it, else over its right edge.
        if (x + size.width > area.x + area.width)
            x = around.x - size.width >= area.x ? around.x - size.width : area.x + area.width - size.width;
        x = std::max(area.x, x);
        // y is clamped so that the whole window height stays inside the work area.
        y = std::max(area.y, std::min(y, area.y + area.height - size.height));
    }
    gtk_window_move(window(), x, y);
}

void GtkForm::redrawPanels() {
    if (fixed_)
        gtk_widget_queue_draw(fixed_);
}

tk::Control& GtkForm::control(int id) {
    return *controls_.at(id);
}

GtkControl* GtkForm::controlByName(const char* name) {
    // Names are compared by string, and the first control found with the name is returned; none
    // gives null.
    for (auto& [id, control] : controls_)
        if (std::strcmp(control->layout().name, name) == 0)
            return control.get();
    return nullptr;
}

void GtkForm::show(tk::Form* owner) {
    if (!window_)
        return;
    // Only an owner that is loaded gives a window. Without one, the window is neither made
    // transient nor placed against it.
    GtkWindow* ownerWindow = owner && owner->loaded() ? toolkit_.windowOf(owner->hWnd()) : nullptr;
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
            // Owner at 100,100 and 400×300, window 200×100: it is placed at x = 100 + 100 = 200
            // and y = 100 + 100 = 200, then clamped to the work area.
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
            // Without an owner window, GTK centres the window itself.
            gtk_window_set_position(window(), GTK_WIN_POS_CENTER);
        }
    }
    if (!shownOnce_ && spec_.startPosition == tk::StartPosition::BesideOwner)
        if (auto* ownerForm = dynamic_cast<GtkForm*>(owner); ownerWindow && ownerForm)
            placeBeside(*ownerForm);
    setVisible(true);
}

GdkRectangle GtkForm::screenArea() const {
    // A hidden window gives the area it had when last hidden, not its current one.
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
        // The place is saved before hiding, while the window can still report it.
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
            if (c.outer() && gtk_widget_get_visible(c.outer()) && gtk_widget_get_sensitive(c.outer()) &&
                gtk_widget_get_can_focus(c.widget())) {
                gtk_widget_grab_focus(c.widget());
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
    // The flag is set before the handler, so a delete or unload that comes during onQueryUnload
    // returns at once.
    unloading_ = true;
    if (!deliver([&] { events_.onQueryUnload(); }))
        return;
    // The handler may already have destroyed the window, which cleared window_ through onDestroy.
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
    // translateKey is given every keyval the hardware key produces, so keys can be matched under
    // any keyboard layout.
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
    // Code 0 means the key is not one handled here, and GTK's own handling goes on.
    if (key.code == 0)
        return FALSE;
    // The key preview sees the key first and leaves it to the window.
    if (self->spec_.keyPreview && !self->deliver([&] { self->events_.onKeyDown(key.code, key.shift); }))
        return TRUE;
    // The preview handler may have destroyed the window and left the form alive.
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
    // Returning FALSE leaves the key to GTK, for focus moves, mnemonics and typing.
    return FALSE;
}

gboolean GtkForm::onDelete(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<GtkForm*>(data)->unload();
    // TRUE keeps GTK from destroying the window itself; unload decides whether it goes.
    return TRUE;
}

void GtkForm::onDestroy(GtkWidget*, gpointer data) {
    auto* self = static_cast<GtkForm*>(data);
    for (auto& [id, control] : self->controls_)
        control->forgetWidgets();
    // The pointers are cleared before the toolkit is told, so nothing afterwards touches the
    // destroyed window.
    self->window_ = nullptr;
    self->fixed_ = nullptr;
    self->toolkit_.formDestroyed(self);
}

void GtkForm::onRealize(GtkWidget* widget, gpointer data) {
    // The title bar's buttons follow the layout, where the window manager listens.
    const tk::FormSpec& layout = static_cast<GtkForm*>(data)->spec_;
    // Moving is always allowed. Close, minimise and maximise follow the control box, and resizing
    // follows the border style.
    int functions = GDK_FUNC_MOVE;
    if (layout.controlBox) {
        functions |= GDK_FUNC_CLOSE;
        if (layout.minButton)
            functions |= GDK_FUNC_MINIMIZE;
        if (layout.maxButton)
            functions |= GDK_FUNC_MAXIMIZE;
    }
    if (layout.border == tk::BorderStyle::Sizable)
        functions |= GDK_FUNC_RESIZE;
    gdk_window_set_functions(gtk_widget_get_window(widget), static_cast<GdkWMFunction>(functions));
}

void GtkForm::onMenuActivate(GtkMenuItem* item, gpointer data) {
    auto* self = static_cast<GtkForm*>(data);
    // The id is the one createMenu stored on the item.
    const int id = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "zorbinka-id"));
    self->deliver([&] { self->events_.onClick(id); });
}

gboolean GtkForm::onDrawPanels(GtkWidget*, cairo_t* cr, gpointer data) {
    auto* self = static_cast<GtkForm*>(data);
    for (auto* panel : self->panels_) {
        const tk::PixelRect r = tk::placement(self->spec_, panel->layout(), self->resolution_);
        if (panel->layout().kind == tk::ControlKind::Shape) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_set_line_width(cr, 1);
            // The half-pixel offset puts the 1-pixel black outline on the pixels just inside the
            // shape's rectangle.
            cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.width - 1, r.height - 1);
            cairo_stroke(cr);
        } else {
            setSourceColor(cr, panel->backColor());
            cairo_rectangle(cr, r.left, r.top, r.width, r.height);
            cairo_fill(cr);
        }
    }
    // FALSE lets the GtkFixed go on to draw its children over the panels.
    return FALSE;
}

} // namespace zorbinka::gtk
