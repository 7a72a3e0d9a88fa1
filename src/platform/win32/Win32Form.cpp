/*
 * Turns a form layout table into a Win32 top-level window. The constructor first makes one control
 * object per row, then builds the window sized at the system DPI, its menu and accelerators,
 * tooltips, fonts and child windows, and resizes it if its monitor's DPI differs. windowProc ties
 * the window to the object through GWLP_USERDATA and passes messages to handle, which turns
 * commands, timers and clicks into calls on the form's events, colours and draws controls, and
 * relays DPI changes through applyDpi. The detached_ flag, set only by the destructor, silences
 * events while the window is torn down. WM_NCDESTROY clears hwnd_, so show, setVisible, unload and
 * bringToFront then return at once.
 */
#include "platform/win32/Win32Form.h"

#include "platform/LayoutRules.h"
#include "platform/win32/Check.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/Pictures.h"
#include "platform/win32/Text.h"
#include "platform/win32/Win32Toolkit.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zorbinka::win32 {

namespace {

// Class name used both to register and create the form and to recognise its windows in fromWindow.
constexpr wchar_t formClass[] = L"ZorbinkaForm";

} // namespace

void Win32Form::registerClasses(HINSTANCE instance) {
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = windowProc;
    form.hInstance = instance;
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour index plus one is how Win32 accepts a system colour as a class background
    // brush.
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = formClass;
    check(RegisterClassExW(&form), L"RegisterClassExW (form)");
    // Registering the swatch and magnifier classes here ties them to the form class, so both
    // happen in one call per instance.
    Win32Control::registerSwatchClass(instance);
}

Win32Form* Win32Form::fromWindow(HWND window) {
    if (!window)
        return nullptr;
    wchar_t name[32];
    // Any other window class yields nullptr, so a foreign window's user data is never read as a
    // form.
    if (GetClassNameW(window, name, 32) == 0 || std::wcscmp(name, formClass) != 0)
        return nullptr;
    // This is zero once WM_NCDESTROY has run, so a destroyed form also gives nullptr.
    return reinterpret_cast<Win32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

Win32Form::Win32Form(Win32Toolkit& toolkit, const tk::FormSpec& layout, tk::FormEvents& events)
    : toolkit_(toolkit), spec_(layout), events_(events) {
    // Every control object exists whatever becomes of the window, so the views can
    // always reach their controls.
    for (const auto& row : spec_.controls) {
        // Controls are made before the window, so control(id) works even if creation below fails.
        auto control = std::make_unique<Win32Control>(*this, row);
        ordered_.push_back(control.get());
        controls_.emplace(row.id, std::move(control));
    }
    const WindowStyles styles = windowStyles();
    // On failure hwnd_ stays null, loaded() reports false, and the toolkit is never told of the
    // form.
    if (!createWindow(styles))
        return;
    toolkit_.formCreated(this);
    // dpi_ still holds the system DPI set in createWindow, so this gives the size the window was
    // made with.
    const SIZE guess = frameSize(styles); // at the system DPI, as made
    // On a monitor with another scale this may differ, e.g. made at 96 but placed at 144, which
    // makes everything below half as large again.
    dpi_ = dpiForWindow(hwnd_);
    createControls();
    loadFormIcons();
    const SIZE frame = frameSize(styles);
    // Resizes only when the DPI changed the frame, so the common case causes no extra move.
    if (frame.cx != guess.cx || frame.cy != guess.cy)
        SetWindowPos(hwnd_, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Win32Form::WindowStyles Win32Form::windowStyles() const {
    // No WS_CLIPCHILDREN: group boxes leave their inside to the form's background.
    DWORD style = WS_CAPTION;
    // Only a sizable border gets a thick frame; every other style is a fixed caption window.
    if (spec_.border == tk::BorderStyle::Sizable)
        style |= WS_THICKFRAME;
    if (spec_.controlBox) {
        style |= WS_SYSMENU;
        // Minimize and maximize boxes only appear with a system menu, so they are ignored without
        // a control box.
        if (spec_.minButton)
            style |= WS_MINIMIZEBOX;
        if (spec_.maxButton)
            style |= WS_MAXIMIZEBOX;
    }
    // WS_EX_CONTROLPARENT lets dialog-style Tab navigation reach the children of this window.
    DWORD exStyle = WS_EX_CONTROLPARENT;
    if (spec_.taskbarButton)
        exStyle |= WS_EX_APPWINDOW;
    if (spec_.topmost)
        exStyle |= WS_EX_TOPMOST;
    // hasMenu feeds frameSize, so the menu bar's height is counted in the outer size.
    return {style, exStyle, !spec_.menu.empty()};
}

bool Win32Form::createWindow(const WindowStyles& styles) {
    // Filled before the window is made, so the menu bar is laid out only once; the
    // window owns it from then on.
    unique_hmenu menu;
    if (!spec_.menu.empty()) {
        // If CreateMenu fails the window is made without a menu rather than not at all.
        menu.reset(check(CreateMenu(), L"CreateMenu"));
        if (menu)
            createMenu(menu.get());
    }
    // Sized for the system DPI at once; resized only when its monitor has another one.
    dpi_ = systemDpi();
    const SIZE guess = frameSize(styles);
    // Passing this as the create parameter lets windowProc set hwnd_ during WM_NCCREATE, before
    // CreateWindowExW returns.
    check(CreateWindowExW(styles.exStyle, formClass, widen(spec_.caption).c_str(), styles.style,
                          CW_USEDEFAULT, CW_USEDEFAULT, guess.cx, guess.cy, nullptr, menu.get(),
                          toolkit_.instance(), this),
          L"CreateWindowExW (form)");
    // hwnd_ is set only by windowProc, so null here means creation failed and the menu is
    // destroyed with the unique handle.
    if (!hwnd_)
        return false;
    // The window now owns the menu; releasing it keeps the handle from destroying it twice.
    menu.release();
    return true;
}

SIZE Win32Form::frameSize(const WindowStyles& styles) const {
    // The client size comes from the layout at the current dpi_, so callers must set dpi_ first.
    const tk::PixelSize client = tk::clientSize(spec_, static_cast<int>(dpi_));
    RECT frame{0, 0, client.width, client.height};
    // The client rectangle at the origin, grown by adjustWindowRect, gives the outer width and
    // height as right-left and bottom-top.
    adjustWindowRect(frame, styles.style, styles.hasMenu, styles.exStyle, dpi_);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

Win32Form::~Win32Form() {
    if (hwnd_) {
        // Destroyed by its owner object: no handler of the view may run any more.
        detached_ = true;
        DestroyWindow(hwnd_);
    }
}

HINSTANCE Win32Form::instance() const {
    return toolkit_.instance();
}

void Win32Form::createMenu(HMENU bar) {
    std::map<int, HMENU> popups;
    std::vector<ACCEL> accels;
    for (const auto& item : spec_.menu) {
        // Parents must come before their items in the table; an unknown parent is looked up as a
        // null handle and the item is skipped.
        HMENU parent = item.parent == tk::menuBar ? bar : popups[item.parent];
        if (!parent)
            continue;
        // Every top-level item becomes a popup, and only those popups can take items, so menus
        // nest one level deep.
        if (item.parent == tk::menuBar) {
            HMENU popup = CreatePopupMenu();
            popups[item.id] = popup;
            AppendMenuW(parent, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup),
                        widen(item.caption).c_str());
        } else if (std::strcmp(item.caption, "-") == 0) {
            AppendMenuW(parent, MF_SEPARATOR, 0, nullptr);
        } else {
            std::wstring caption = widen(item.caption);
            if (item.shortcut.key != 0) {
                // The shortcut text after a tab is shown right-aligned in the menu.
                caption += L"\t" + widen(tk::shortcutText(item.shortcut));
                ACCEL accel{};
                accel.fVirt = static_cast<BYTE>(FVIRTKEY | (item.shortcut.ctrl ? FCONTROL : 0));
                accel.key = static_cast<WORD>(item.shortcut.key);
                // The command is offset like the child ids: item 5 sends 1005, and handle
                // subtracts childIdBase to find item 5 again.
                accel.cmd = static_cast<WORD>(childIdBase + item.id);
                accels.push_back(accel);
            }
            // Only the menu bar's popups and separators lack a command id; every other item sends
            // childIdBase + its id.
            AppendMenuW(parent, MF_STRING, childIdBase + item.id, caption.c_str());
        }
    }
    if (!accels.empty())
        accelerators_.reset(check(CreateAcceleratorTableW(accels.data(), static_cast<int>(accels.size())),
                                  L"CreateAcceleratorTableW"));
}

void Win32Form::createControls() {
    const bool anyTooltip = std::any_of(spec_.controls.begin(), spec_.controls.end(),
                                        [](const auto& c) { return c.tooltip != nullptr; });
    // A single shared tooltip window is made only if some row has a tooltip; otherwise tooltip_
    // stays null for every control.
    if (anyTooltip)
        tooltip_ =
            check(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                  WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance(), nullptr),
                  L"CreateWindowExW (tooltips)");
    // Does nothing when there is no tooltip window.
    scaleTooltips();

    for (auto* c : ordered_) {
        const auto& row = c->layout();
        if (row.kind == tk::ControlKind::Timer && row.enabled) {
            c->setEnabled(true);
            // Posted rather than sent, so the first tick runs once the message loop starts, with
            // the same childIdBase + id as a timer message.
            PostMessageW(hwnd_, firstTimerMessage, childIdBase + row.id, 0);
        }
        // Panels painted by the form get their rectangle here and are drawn in paintPanels, not by
        // a window.
        if (tk::paintedByForm(row)) {
            c->placePanel(dpi_);
            panels_.push_back(c);
        }
    }
    // Each child is made at the bottom of its siblings, so making them in stacking
    // order sets the z-order (and with it the tab order) without moving any of them.
    for (const auto* row : tk::stackingOrder(spec_))
        if (Win32Control* c = find(row->id))
            c->createWindow(dpi_, fontFor(row->font), tooltip_);
}

void Win32Form::scaleTooltips() {
    // A fixed width would wrap the longer tooltips once the text grows with the DPI.
    if (tooltip_)
        SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0,
                     MulDiv(tooltipWidthAt96, static_cast<int>(dpi_), tk::standardResolution));
}

// Each distinct resolved font is made once per DPI and shared by all controls that ask for it.
HFONT Win32Form::fontFor(const tk::FontSpec& font) {
    const tk::FontSpec resolved = tk::resolvedFont(font);
    for (auto& entry : fonts_)
        if (tk::sameFont(entry.layout, resolved))
            return entry.font.get();
    // A negative height asks for the character height in pixels: 8 points at 96 dpi gives
    // lround(10.67) = 11, so -11; at 144 dpi it gives -16.
    const int height = -static_cast<int>(std::lround(resolved.points * dpi_ / 72.0));
    HFONT handle = check(CreateFontW(height, 0, 0, 0, resolved.bold ? FW_BOLD : FW_NORMAL, resolved.italic,
                                     resolved.underline, FALSE, EASTEUROPE_CHARSET, OUT_DEFAULT_PRECIS,
                                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                     widen(resolved.face).c_str()),
                         L"CreateFontW");
    // fonts_ owns the handle; controls only borrow it, so it must outlive them or be replaced as
    // in applyDpi.
    fonts_.push_back({resolved, unique_hfont(handle)});
    return handle;
}

Win32Control* Win32Form::find(int id) {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second.get();
}

Win32Control* Win32Form::containerOf(const Win32Control& control) {
    const int container = control.layout().container;
    // Returns null both for rows without a container and for an id that has no control.
    return container == tk::noContainer ? nullptr : find(container);
}

void Win32Form::loadFormIcons() {
    if (spec_.icon == tk::Picture::None)
        return;
    // Icon sizes scale from 32 and 16 at 96 dpi: at 144 dpi they are 48 and 24.
    const int big = MulDiv(32, static_cast<int>(dpi_), 96), small = MulDiv(16, static_cast<int>(dpi_), 96);
    bigIcon_.reset(loadPicture(instance(), spec_.icon, big, big));
    smallIcon_.reset(loadPicture(instance(), spec_.icon, small, small));
    // The previous icons are released by reset only after the window has been sent the new ones?
    // No: reset above frees them first, then the window receives the new handles here.
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.get()));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
}

// Lays every control out again for a new DPI, with fonts and pictures made for it.
void Win32Form::applyDpi(UINT dpi) {
    dpi_ = dpi;
    // The old fonts stay alive until every control has been given its new one.
    std::vector<FontEntry> oldFonts = std::move(fonts_);
    fonts_.clear();
    for (auto* c : ordered_)
        c->applyDpi(dpi, c->hwnd() ? fontFor(c->layout().font) : nullptr);
    scaleTooltips();
    loadFormIcons();
    // Erases and repaints the whole client area, since panels and outlines moved.
    InvalidateRect(hwnd_, nullptr, TRUE);
}

tk::Control& Win32Form::control(int id) {
    return *controls_.at(id);
}

Win32Control* Win32Form::controlOf(HWND child) {
    // Only direct children of this form map to controls; any other window gives null.
    if (!child || GetParent(child) != hwnd_)
        return nullptr;
    // The dialog control id is childIdBase + the row id.
    return find(GetDlgCtrlID(child) - childIdBase);
}

void Win32Form::clicked(const Win32Control& control) {
    if (!detached_)
        events_.onClick(control.layout().id);
}

void Win32Form::wheeled(const Win32Control& control, int notches) {
    if (!detached_)
        events_.onMouseWheel(control.layout().id, notches);
}

void Win32Form::placeBeside(HWND ownerWindow) {
    RECT self{}, owner{};
    GetWindowRect(hwnd_, &self);
    GetWindowRect(ownerWindow, &owner);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromRect(&owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int width = self.right - self.left, height = self.bottom - self.top;
    // Right of the owner, else left of it, else over its right edge: always on its monitor.
    int x = owner.right;
    // Example: owner.right 1800, width 300, work.right 1920 overflows; if owner.left 1200 leaves
    // room (900 is not left of the work area) x becomes 900, else the window sits against
    // work.right.
    if (x + width > work.right)
        x = owner.left - width >= work.left ? owner.left - width : work.right - width;
    // y starts at the owner's top and is clamped so the window fits between the work area's top
    // and bottom.
    const int y = std::max(static_cast<int>(work.top),
                           std::min(static_cast<int>(owner.top), static_cast<int>(work.bottom) - height));
    // A window wider than the work area keeps its left edge on screen.
    x = std::max(static_cast<int>(work.left), x);
    SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::show(tk::Form* owner) {
    if (!hwnd_)
        return;
    HWND ownerWindow = owner ? reinterpret_cast<HWND>(owner->hWnd()) : nullptr;
    // Setting GWLP_HWNDPARENT on a top-level window changes its owner, so it stays above the owner
    // window.
    if (ownerWindow)
        SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(ownerWindow));
    // Placement runs only before the first show; later shows keep wherever the user moved the
    // window.
    if (!shownOnce_ && spec_.startPosition == tk::StartPosition::CenterOwner) {
        RECT self{}, around{};
        GetWindowRect(hwnd_, &self);
        if (ownerWindow)
            GetWindowRect(ownerWindow, &around);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromRect(ownerWindow ? &around : &self, MONITOR_DEFAULTTONEAREST), &monitor);
        // Without an owner the window is centred in the work area of the monitor it is on.
        if (!ownerWindow)
            around = monitor.rcWork;
        const int width = self.right - self.left, height = self.bottom - self.top;
        // Example: around spans 0 to 1920 and width is 400, so x = (0 + 1920 - 400) / 2 = 760.
        int x = (around.left + around.right - width) / 2;
        int y = (around.top + around.bottom - height) / 2;
        // Keep the whole window on the owner's monitor.
        x = std::max(static_cast<int>(monitor.rcWork.left),
                     std::min(x, static_cast<int>(monitor.rcWork.right) - width));
        y = std::max(static_cast<int>(monitor.rcWork.top),
                     std::min(y, static_cast<int>(monitor.rcWork.bottom) - height));
        SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (!shownOnce_ && spec_.startPosition == tk::StartPosition::BesideOwner && ownerWindow)
        placeBeside(ownerWindow);
    setVisible(true);
}

void Win32Form::setVisible(bool visible) {
    if (!hwnd_)
        return;
    if (!visible) {
        ShowWindow(hwnd_, SW_HIDE);
        return;
    }
    // shownOnce_ is set here, so show's placement checks see the first show only once.
    const bool first = !shownOnce_;
    shownOnce_ = true;
    ShowWindow(hwnd_, first ? SW_SHOWNORMAL : SW_SHOW);
    SetForegroundWindow(hwnd_);
    if (!first)
        return;
    // The first control in tab order that can take the focus now takes it.
    for (const auto* row : tk::tabOrder(spec_)) {
        const Win32Control* c = find(row->id);
        HWND child = c ? c->hwnd() : nullptr;
        if (child && IsWindowEnabled(child) &&
            (GetWindowLongW(child, GWL_STYLE) & (WS_TABSTOP | WS_VISIBLE)) == (WS_TABSTOP | WS_VISIBLE)) {
            SetFocus(child);
            break;
        }
    }
}

bool Win32Form::visible() const {
    return hwnd_ && IsWindowVisible(hwnd_);
}

void Win32Form::unload() {
    // unloading_ makes the first call the only one; a second unload from onQueryUnload or from
    // WM_CLOSE returns at once.
    if (!hwnd_ || unloading_)
        return;
    unloading_ = true;
    events_.onQueryUnload();
    // hwnd_ is checked again because the query handler may already have destroyed the window.
    if (hwnd_)
        DestroyWindow(hwnd_);
}

void Win32Form::bringToFront() {
    if (!hwnd_)
        return;
    // A minimized window is restored first, otherwise raising it would leave it as a taskbar
    // button.
    if (IsIconic(hwnd_))
        ShowWindow(hwnd_, SW_RESTORE);
    SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(hwnd_);
}

HBRUSH Win32Form::colorControl(HDC dc, HWND child, bool edit) {
    Win32Control* c = controlOf(child);
    // A null brush makes handle fall through to DefWindowProc, keeping the system colours.
    if (!c)
        return nullptr;
    const auto& layout = c->layout();
    if (layout.foreColor)
        SetTextColor(dc, *layout.foreColor);
    // A coloured frame paints its text on its own brush.
    if (layout.kind == tk::ControlKind::Frame && layout.backColor && c->backBrush()) {
        SetBkColor(dc, *layout.backColor);
        return c->backBrush();
    }
    // A transparent control takes its container's brush, else the form's button face, so it blends
    // with what is behind it.
    if (layout.transparent) {
        SetBkMode(dc, TRANSPARENT);
        Win32Control* container = containerOf(*c);
        if (container && container->backBrush())
            return container->backBrush();
        return GetSysColorBrush(COLOR_BTNFACE);
    }
    if (edit) {
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        // Edits with the default text colour return null and keep the standard look.
        return layout.foreColor ? GetSysColorBrush(COLOR_WINDOW) : nullptr;
    }
    if (layout.foreColor) {
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return GetSysColorBrush(COLOR_BTNFACE);
    }
    return nullptr;
}

void Win32Form::drawPicture(const DRAWITEMSTRUCT& item) {
    Win32Control* c = controlOf(item.hwndItem);
    if (!c)
        return;
    Win32Control* container = containerOf(*c);
    // The picture's background matches its container when that has its own brush, else the form's
    // face colour.
    c->drawPicture(item.hDC, item.rcItem,
                   container && container->backBrush() ? container->backBrush()
                                                       : GetSysColorBrush(COLOR_BTNFACE));
}

void Win32Form::paintPanels(HDC dc) {
    RECT client;
    GetClientRect(hwnd_, &client);
    // The whole client area is filled first because the form has no WS_CLIPCHILDREN, and group
    // boxes rely on this background.
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    for (auto* panel : panels_) {
        // Shapes get only an outline; other panels are filled only when they have a brush.
        if (panel->layout().kind == tk::ControlKind::Shape)
            FrameRect(dc, &panel->pixels(), GetSysColorBrush(COLOR_WINDOWFRAME));
        else if (panel->backBrush())
            FillRect(dc, &panel->pixels(), panel->backBrush());
    }
}

LRESULT CALLBACK Win32Form::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE is the first message that carries the create parameter; earlier messages find no
    // user data and go to DefWindowProc.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Cleared first so any message after this reaches DefWindowProc and not the object.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        const bool wasCreated = self->hwnd_ != nullptr;
        self->hwnd_ = nullptr;
        // The toolkit is told once, and only if this window had been tied to the object.
        if (wasCreated)
            self->toolkit_.formDestroyed(self);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // A handler may unload this window or even let its owner destroy this object
    // (from inside a nested wait), so nothing touches `self` after it returns.
    return self->handle(message, wParam, lParam);
}

LRESULT Win32Form::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // A local copy, since a handler may destroy the window and clear hwnd_ before the message is
    // finished.
    HWND window = hwnd_;
    switch (message) {
    case WM_COMMAND: {
        if (detached_)
            return 0;
        const int id = static_cast<int>(LOWORD(wParam)) - childIdBase;
        const UINT code = HIWORD(wParam);
        // Menus and accelerators send no control handle; only ids matching a menu row raise
        // onClick.
        if (lParam == 0) { // menu item or accelerator
            for (const auto& item : spec_.menu)
                if (item.id == id) {
                    events_.onClick(id);
                    return 0;
                }
            return 0;
        }
        Win32Control* c = controlOf(reinterpret_cast<HWND>(lParam));
        if (!c)
            break;
        // Only the cached text is dropped; no event is raised for the change.
        if (code == EN_CHANGE) {
            // Typed, pasted or set: what the field shows is read afresh next time.
            c->forgetText();
            return 0;
        }
        // Labels and pictures report their own clicks, on release (Win32Control).
        const auto role = tk::traitsOf(c->layout()).role;
        if ((role == tk::NativeRole::PushButton || role == tk::NativeRole::ToggleButton) &&
            code == BN_CLICKED)
            events_.onClick(id);
        return 0;
    }
    case WM_TIMER:
    case firstTimerMessage: {
        if (detached_)
            return 0;
        const int id = static_cast<int>(wParam) - childIdBase;
        Win32Control* timer = find(id);
        if (!timer || !timer->enabled())
            return 0;
        // Reset before the event so only changes noted during this tick, through noteChanged,
        // trigger the repaint below.
        changed_ = false;
        events_.onTimer(id);
        // What a tick changed is painted at once, in one pass over the window and its
        // children, rather than child by child as each WM_PAINT comes round. The first
        // event leaves the first paint of the whole window to the message loop.
        if (changed_ && message == WM_TIMER && !detached_ && IsWindowVisible(hwnd_))
            UpdateWindow(hwnd_);
        return 0;
    }
    case WM_CLOSE:
        if (!detached_)
            unload();
        return 0;
    case DM_GETDEFID:
        // The first control in layout order marked as default answers; DC_HASDEFID tells the
        // dialog manager the id is valid.
        for (auto* c : ordered_)
            if (c->layout().isDefault)
                return MAKELRESULT(childIdBase + c->layout().id, DC_HASDEFID);
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
        if (HBRUSH brush = colorControl(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam),
                                        message == WM_CTLCOLOREDIT))
            return reinterpret_cast<LRESULT>(brush);
        break;
    case WM_DRAWITEM:
        drawPicture(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_SETCURSOR: {
        Win32Control* c = controlOf(reinterpret_cast<HWND>(wParam));
        HCURSOR hand =
            c && c->layout().handPointer && LOWORD(lParam) == HTCLIENT ? toolkit_.handCursor() : nullptr;
        if (hand) {
            SetCursor(hand);
            return TRUE;
        }
        break;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            // Only this form's own child is remembered as the focus to restore.
            if (focus && GetParent(focus) == window)
                lastFocus_ = focus;
        } else if (lastFocus_ && IsWindow(lastFocus_) && IsWindowVisible(lastFocus_) &&
                   IsWindowEnabled(lastFocus_)) {
            SetFocus(lastFocus_);
            // Returning here stops DefWindowProc from moving the focus to another child.
            return 0;
        }
        break;
    case WM_DPICHANGED: {
        const UINT dpi = LOWORD(wParam);
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        // Called first so dpi_ is already new when frameSize below reads it.
        applyDpi(dpi);
        const SIZE frame =
            frameSize({static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)),
                       static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), GetMenu(window) != nullptr});
        // The suggested position is kept but the size comes from the layout at the new DPI, using
        // the window's actual styles and menu.
        SetWindowPos(window, nullptr, suggested->left, suggested->top, frame.cx, frame.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_ERASEBKGND:
        paintPanels(reinterpret_cast<HDC>(wParam));
        // TRUE tells Windows the background is done, so nothing erases over the panels.
        return TRUE;
    case WM_HELP:
        // Returning TRUE swallows the request instead of letting DefWindowProc pass it on.
        return TRUE; // F1 is a command of the views, not a help request
    case WM_DESTROY:
        // Running timers are switched off while the window still exists, before DefWindowProc
        // continues the destruction.
        for (auto* c : ordered_)
            if (c->layout().kind == tk::ControlKind::Timer && c->enabled())
                c->setEnabled(false);
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace zorbinka::win32
