#include "platform/win32/Win32Form.h"

#include "platform/win32/Dpi.h"
#include "platform/win32/Text.h"
#include "platform/win32/Win32Toolkit.h"
#include "resources/ResourceIds.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zorbinka::win32 {

namespace {

constexpr wchar_t formClass[] = L"ZorbinkaForm";
constexpr wchar_t pictureClass[] = L"ZorbinkaPicture";

// The window's default font, used where a layout row names none.
constexpr wchar_t defaultFace[] = L"MS Sans Serif";
constexpr double defaultPoints = 8.25;

int pictureResource(tk::Picture picture) {
    switch (picture) {
    case tk::Picture::Crayon:
        return ZORBINKA_IDI_CRAYON;
    case tk::Picture::PadlockOpen:
        return ZORBINKA_IDI_PADLOCK_OPEN;
    case tk::Picture::PadlockClosed:
        return ZORBINKA_IDI_PADLOCK_CLOSED;
    case tk::Picture::CopyTick:
        return ZORBINKA_IDI_COPY_TICK;
    case tk::Picture::InfoBubble:
        return ZORBINKA_IDI_INFO_BUBBLE;
    case tk::Picture::None:
        break;
    }
    return 0;
}

HICON loadIcon(HINSTANCE instance, tk::Picture picture, int width, int height) {
    const int id = pictureResource(picture);
    if (id == 0 || width <= 0 || height <= 0)
        return nullptr;
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, width, height, 0));
}

bool sameFont(const tk::FontSpec& a, const tk::FontSpec& b) {
    const bool sameFace = (a.face == nullptr && b.face == nullptr) ||
                          (a.face != nullptr && b.face != nullptr && std::strcmp(a.face, b.face) == 0);
    return sameFace && a.points == b.points && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline;
}

std::wstring shortcutText(const tk::Shortcut& shortcut) {
    std::wstring text = shortcut.ctrl ? L"Ctrl+" : L"";
    if (shortcut.key >= VK_F1 && shortcut.key <= VK_F24)
        text += L"F" + std::to_wstring(shortcut.key - VK_F1 + 1);
    else
        text += static_cast<wchar_t>(shortcut.key);
    return text;
}

LRESULT CALLBACK pictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* control = reinterpret_cast<Win32Control*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_NCCREATE: {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        break;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (control) {
            // The swatch is one solid colour; SetDCBrushColor avoids a brush per change.
            SetDCBrushColor(dc, control->backColor());
            FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        }
        EndPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetFocus(window);
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

// ---- controls ---------------------------------------------------------------

std::string Win32Control::text() const {
    if (!hwnd_)
        return {};
    if (!textKnown_) {
        const int length = GetWindowTextLengthW(hwnd_);
        std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
        const int copied = GetWindowTextW(hwnd_, buffer.data(), length + 1);
        buffer.resize(static_cast<size_t>(std::max(copied, 0)));
        knownText_ = narrow(buffer);
        textKnown_ = true;
    }
    return knownText_;
}

void Win32Control::setText(std::string_view text) {
    if (!hwnd_)
        return;
    // The ticks write every field 100 times a second. Writing what the control already
    // shows changes nothing a user can see, so it is skipped: no repaint, no lost
    // selection. A field the user typed into differs (its edits forget the known
    // text), and is written as before.
    if (textKnown_ && knownText_ == text)
        return;
    SetWindowTextW(hwnd_, widen(text).c_str());
    knownText_ = text;
    textKnown_ = true;
    form_.changed_ = true;
}

bool Win32Control::visible() const {
    if (!hwnd_)
        return spec_.kind == tk::ControlKind::Timer ? timerRunning_ : false;
    return (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Win32Control::setVisible(bool visible) {
    if (hwnd_)
        ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

bool Win32Control::enabled() const {
    if (spec_.kind == tk::ControlKind::Timer)
        return timerRunning_;
    return hwnd_ && IsWindowEnabled(hwnd_);
}

void Win32Control::setEnabled(bool enabled) {
    if (spec_.kind == tk::ControlKind::Timer) {
        if (!form_.hwnd_)
            return;
        const UINT_PTR id = Win32Form::childIdBase + spec_.id;
        if (enabled)
            SetTimer(form_.hwnd_, id, static_cast<UINT>(spec_.interval), nullptr);
        else
            KillTimer(form_.hwnd_, id);
        timerRunning_ = enabled;
        return;
    }
    if (hwnd_)
        EnableWindow(hwnd_, enabled);
}

void Win32Control::setBackColor(ColorValue color) {
    if (color == backColor_)
        return;
    backColor_ = color;
    // Only panels paint with a brush of their own; the swatch fills with the DC brush.
    if (spec_.kind == tk::ControlKind::Frame)
        backBrush_.reset(CreateSolidBrush(color));
    if (hwnd_) {
        InvalidateRect(hwnd_, nullptr, TRUE);
        form_.changed_ = true;
    }
}

int Win32Control::value() const {
    return hwnd_ && SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void Win32Control::setValue(int value) {
    if (hwnd_)
        SendMessageW(hwnd_, BM_SETCHECK, value == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Win32Control::setFocus() {
    if (hwnd_)
        SetFocus(hwnd_);
}

// ---- form -------------------------------------------------------------------

void Win32Form::registerClasses(HINSTANCE instance) {
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = windowProc;
    form.hInstance = instance;
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = formClass;
    RegisterClassExW(&form);

    WNDCLASSEXW picture{};
    picture.cbSize = sizeof picture;
    picture.lpfnWndProc = pictureProc;
    picture.hInstance = instance;
    picture.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    picture.lpszClassName = pictureClass;
    RegisterClassExW(&picture);
}

Win32Form* Win32Form::fromWindow(HWND window) {
    if (!window)
        return nullptr;
    wchar_t name[32];
    if (GetClassNameW(window, name, 32) == 0 || std::wcscmp(name, formClass) != 0)
        return nullptr;
    return reinterpret_cast<Win32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

Win32Form::Win32Form(Win32Toolkit& toolkit, const tk::FormSpec& layout, tk::FormEvents& events)
    : toolkit_(toolkit), spec_(layout), events_(events) {
    // No WS_CLIPCHILDREN: group boxes leave their inside to the form's background.
    DWORD style = WS_CAPTION;
    if (layout.border == tk::BorderStyle::Sizable)
        style |= WS_THICKFRAME;
    if (layout.controlBox) {
        style |= WS_SYSMENU;
        if (layout.minButton)
            style |= WS_MINIMIZEBOX;
        if (layout.maxButton)
            style |= WS_MAXIMIZEBOX;
    }
    DWORD exStyle = WS_EX_CONTROLPARENT;
    if (layout.taskbarButton)
        exStyle |= WS_EX_APPWINDOW;

    HMENU menu = nullptr;
    if (!layout.menu.empty()) {
        // Filled before the window is made, so the menu bar is laid out only once.
        menu = CreateMenu();
        menu_ = menu;
        createMenu();
    }
    // Sized for the system DPI at once; resized only when its monitor has another one.
    dpi_ = systemDpi();
    const SIZE guess = frameSize(style, exStyle, menu != nullptr);
    CreateWindowExW(exStyle, formClass, widen(layout.caption).c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                    guess.cx, guess.cy, nullptr, menu, toolkit.instance(), this);
    if (!hwnd_) {
        if (menu)
            DestroyMenu(menu);
        menu_ = nullptr;
        return;
    }
    toolkit_.formCreated(this);
    dpi_ = dpiForWindow(hwnd_);
    createControls();
    loadFormIcons();
    const SIZE frame = frameSize(style, exStyle, menu != nullptr);
    if (frame.cx != guess.cx || frame.cy != guess.cy)
        SetWindowPos(hwnd_, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE Win32Form::frameSize(DWORD style, DWORD exStyle, bool hasMenu) const {
    const SIZE client = clientSizePixels();
    RECT frame{0, 0, client.cx, client.cy};
    adjustWindowRect(frame, style, hasMenu, exStyle, dpi_);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

Win32Form::~Win32Form() {
    if (hwnd_) {
        // Destroyed by its owner object: no handler of the view may run any more.
        detached_ = true;
        DestroyWindow(hwnd_);
    }
}

SIZE Win32Form::clientSizePixels() const {
    return {twipsToPixels(spec_.clientWidth, dpi_), twipsToPixels(spec_.clientHeight, dpi_)};
}

void Win32Form::createMenu() {
    std::map<int, HMENU> popups;
    std::vector<ACCEL> accels;
    for (const auto& item : spec_.menu) {
        HMENU parent = item.parent == tk::menuBar ? menu_ : popups[item.parent];
        if (!parent)
            continue;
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
                caption += L"\t" + shortcutText(item.shortcut);
                ACCEL accel{};
                accel.fVirt = static_cast<BYTE>(FVIRTKEY | (item.shortcut.ctrl ? FCONTROL : 0));
                accel.key = static_cast<WORD>(item.shortcut.key);
                accel.cmd = static_cast<WORD>(childIdBase + item.id);
                accels.push_back(accel);
            }
            AppendMenuW(parent, MF_STRING, childIdBase + item.id, caption.c_str());
        }
    }
    if (!accels.empty())
        accelerators_.reset(CreateAcceleratorTableW(accels.data(), static_cast<int>(accels.size())));
}

void Win32Form::createControls() {
    const bool anyTooltip = std::any_of(spec_.controls.begin(), spec_.controls.end(),
                                        [](const auto& c) { return c.tooltip != nullptr; });
    if (anyTooltip)
        tooltip_ = CreateWindowExW(
            WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, toolkit_.instance(), nullptr);
    if (tooltip_)
        SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 400);

    for (const auto& layout : spec_.controls) {
        auto control = std::make_unique<Win32Control>(*this, layout);
        Win32Control& c = *control;
        controls_.emplace(layout.id, std::move(control));
        ordered_.push_back(&c);
        c.backColor_ = layout.backColor.value_or(static_cast<ColorValue>(GetSysColor(COLOR_BTNFACE)));
        if (layout.backColor)
            c.backBrush_.reset(CreateSolidBrush(*layout.backColor));

        if (layout.kind == tk::ControlKind::Timer && layout.enabled) {
            c.setEnabled(true);
            PostMessageW(hwnd_, firstTimerMessage, childIdBase + layout.id, 0);
        }
        // A plain coloured panel and an outline have no window: the form paints them
        // beneath the controls (a window would hide what lies inside).
        if (paintedByForm(layout)) {
            c.pixels_ = placement(c, dpi_);
            panels_.push_back(&c);
        }
    }
    // Each child is made at the bottom of its siblings, so making them in stacking
    // order sets the z-order (and with it the tab order) without moving any of them.
    for (auto* c : stackingOrder())
        createChild(*c);
}

bool Win32Form::paintedByForm(const tk::ControlSpec& layout) {
    return layout.kind == tk::ControlKind::Shape || (layout.kind == tk::ControlKind::Frame && !layout.border);
}

// Tab order follows the z-order of the children: focusable controls first in their tab
// order, then the other controls, then the frames beneath everything they hold.
std::vector<Win32Control*> Win32Form::stackingOrder() const {
    std::vector<Win32Control*> tabStops, others, frames;
    for (auto* c : ordered_) {
        const auto kind = c->spec_.kind;
        if (kind == tk::ControlKind::Timer || paintedByForm(c->spec_))
            continue;
        const bool focusable = kind == tk::ControlKind::TextBox || kind == tk::ControlKind::PictureBox ||
                               kind == tk::ControlKind::CheckBox || kind == tk::ControlKind::Button;
        if (focusable && c->spec_.tabIndex != tk::noTabStop)
            tabStops.push_back(c);
        else if (kind == tk::ControlKind::Frame)
            frames.push_back(c);
        else
            others.push_back(c);
    }
    std::stable_sort(tabStops.begin(), tabStops.end(),
                     [](auto* a, auto* b) { return a->spec_.tabIndex < b->spec_.tabIndex; });
    // Where labels and pictures overlap (a wide help line under a key hint), the
    // smaller one is meant to show on top.
    auto area = [](const Win32Control* c) {
        return static_cast<long long>(c->spec_.width) * c->spec_.height;
    };
    std::stable_sort(others.begin(), others.end(), [&](auto* a, auto* b) { return area(a) < area(b); });
    std::vector<Win32Control*> order = std::move(tabStops);
    order.insert(order.end(), others.begin(), others.end());
    order.insert(order.end(), frames.begin(), frames.end());
    return order;
}

void Win32Form::createChild(Win32Control& c) {
    const auto& layout = c.spec_;
    HINSTANCE instance = toolkit_.instance();
    const wchar_t* className = L"STATIC";
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    DWORD exStyle = 0;
    std::wstring caption = widen(layout.caption);
    switch (layout.kind) {
    case tk::ControlKind::Label:
        style |= SS_NOTIFY | (layout.centred ? SS_CENTER : SS_LEFT);
        if (layout.border)
            style |= SS_SUNKEN;
        break;
    case tk::ControlKind::TextBox:
        className = L"EDIT";
        style |= WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT;
        exStyle |= WS_EX_CLIENTEDGE;
        break;
    case tk::ControlKind::PictureBox:
        className = pictureClass;
        style |= WS_TABSTOP;
        if (layout.border)
            exStyle |= WS_EX_CLIENTEDGE;
        caption.clear();
        break;
    case tk::ControlKind::Frame:
        className = L"BUTTON";
        style |= BS_GROUPBOX;
        break;
    case tk::ControlKind::Image:
        style |= SS_OWNERDRAW | SS_NOTIFY;
        caption.clear();
        break;
    case tk::ControlKind::CheckBox:
        className = L"BUTTON";
        style |= WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE;
        break;
    case tk::ControlKind::Button:
        className = L"BUTTON";
        style |= WS_TABSTOP | (layout.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
    case tk::ControlKind::Shape:
    case tk::ControlKind::Timer:
        return;
    }
    if (layout.visible)
        style |= WS_VISIBLE;
    if (!layout.enabled)
        style |= WS_DISABLED;

    // Made in place, with its font, so nothing is moved or redrawn afterwards.
    c.pixels_ = placement(c, dpi_);
    c.hwnd_ = CreateWindowExW(exStyle, className, caption.c_str(), style, c.pixels_.left, c.pixels_.top,
                              c.pixels_.right - c.pixels_.left, c.pixels_.bottom - c.pixels_.top, hwnd_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(childIdBase + layout.id)),
                              instance, layout.kind == tk::ControlKind::PictureBox ? &c : nullptr);
    if (!c.hwnd_)
        return;
    SendMessageW(c.hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(layout.font)), FALSE);
    if (layout.kind == tk::ControlKind::Image)
        c.icon_.reset(loadIcon(instance, layout.picture, c.pixels_.right - c.pixels_.left,
                               c.pixels_.bottom - c.pixels_.top));
    if (layout.kind == tk::ControlKind::TextBox && layout.maxLength > 0)
        SendMessageW(c.hwnd_, EM_LIMITTEXT, static_cast<WPARAM>(layout.maxLength), 0);
    if (tooltip_ && layout.tooltip) {
        std::wstring tip = widen(layout.tooltip);
        TTTOOLINFOW info{};
        info.cbSize = sizeof info;
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = hwnd_;
        info.uId = reinterpret_cast<UINT_PTR>(c.hwnd_);
        info.lpszText = tip.data();
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
}

HFONT Win32Form::fontFor(const tk::FontSpec& font) {
    for (auto& entry : fonts_)
        if (sameFont(entry.layout, font))
            return entry.font.get();
    const double points = font.face ? font.points : defaultPoints;
    const std::wstring face = font.face ? widen(font.face) : std::wstring(defaultFace);
    const int height = -static_cast<int>(std::lround(points * dpi_ / 72.0));
    HFONT handle = CreateFontW(height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, font.italic, font.underline,
                               FALSE, EASTEUROPE_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                               DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
    fonts_.push_back({font, unique_hfont(handle)});
    return handle;
}

Win32Control* Win32Form::containerOf(const Win32Control& control) {
    if (control.spec_.container == tk::noContainer)
        return nullptr;
    auto it = controls_.find(control.spec_.container);
    return it == controls_.end() ? nullptr : it->second.get();
}

RECT Win32Form::placement(const Win32Control& c, UINT dpi) const {
    int left = c.spec_.left, top = c.spec_.top;
    if (c.spec_.container != tk::noContainer)
        for (const auto& container : spec_.controls)
            if (container.id == c.spec_.container) {
                left += container.left;
                top += container.top;
                break;
            }
    // Position and size are converted each on its own, so a size in twips always gives
    // the same size in pixels wherever the control stands.
    const int x = twipsToPixels(left, dpi), y = twipsToPixels(top, dpi);
    return {x, y, x + twipsToPixels(c.spec_.width, dpi), y + twipsToPixels(c.spec_.height, dpi)};
}

void Win32Form::loadFormIcons() {
    if (spec_.icon == tk::Picture::None)
        return;
    const int big = MulDiv(32, static_cast<int>(dpi_), 96), small = MulDiv(16, static_cast<int>(dpi_), 96);
    bigIcon_.reset(loadIcon(toolkit_.instance(), spec_.icon, big, big));
    smallIcon_.reset(loadIcon(toolkit_.instance(), spec_.icon, small, small));
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.get()));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
}

// Lays every control out again for a new DPI, with fonts and pictures made for it.
void Win32Form::applyDpi(UINT dpi) {
    dpi_ = dpi;
    // The old fonts stay alive until every control has been given its new one.
    std::vector<FontEntry> oldFonts = std::move(fonts_);
    fonts_.clear();
    for (auto* c : ordered_) {
        if (c->spec_.kind == tk::ControlKind::Timer)
            continue;
        c->pixels_ = placement(*c, dpi);
        if (!c->hwnd_)
            continue;
        const int width = c->pixels_.right - c->pixels_.left, height = c->pixels_.bottom - c->pixels_.top;
        SetWindowPos(c->hwnd_, nullptr, c->pixels_.left, c->pixels_.top, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(c->hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(c->spec_.font)), TRUE);
        if (c->spec_.kind == tk::ControlKind::Image)
            c->icon_.reset(loadIcon(toolkit_.instance(), c->spec_.picture, width, height));
    }
    loadFormIcons();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

tk::Control& Win32Form::control(int id) {
    return *controls_.at(id);
}

Win32Control* Win32Form::controlOf(HWND child) {
    if (!child || GetParent(child) != hwnd_)
        return nullptr;
    const int id = GetDlgCtrlID(child) - childIdBase;
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second.get();
}

void Win32Form::show(tk::Form* owner) {
    if (!hwnd_)
        return;
    HWND ownerWindow = owner ? reinterpret_cast<HWND>(owner->hWnd()) : nullptr;
    if (ownerWindow)
        SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(ownerWindow));
    if (!shownOnce_ && spec_.startPosition == tk::StartPosition::CenterOwner) {
        RECT self{}, around{};
        GetWindowRect(hwnd_, &self);
        if (ownerWindow)
            GetWindowRect(ownerWindow, &around);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromRect(ownerWindow ? &around : &self, MONITOR_DEFAULTTONEAREST), &monitor);
        if (!ownerWindow)
            around = monitor.rcWork;
        const int width = self.right - self.left, height = self.bottom - self.top;
        int x = (around.left + around.right - width) / 2;
        int y = (around.top + around.bottom - height) / 2;
        // Keep the whole window on the owner's monitor.
        x = std::max(static_cast<int>(monitor.rcWork.left),
                     std::min(x, static_cast<int>(monitor.rcWork.right) - width));
        y = std::max(static_cast<int>(monitor.rcWork.top),
                     std::min(y, static_cast<int>(monitor.rcWork.bottom) - height));
        SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    setVisible(true);
}

void Win32Form::setVisible(bool visible) {
    if (!hwnd_)
        return;
    if (!visible) {
        ShowWindow(hwnd_, SW_HIDE);
        return;
    }
    const bool first = !shownOnce_;
    shownOnce_ = true;
    ShowWindow(hwnd_, first ? SW_SHOWNORMAL : SW_SHOW);
    SetForegroundWindow(hwnd_);
    if (first) {
        // The first focusable control in tab order takes the focus.
        Win32Control* first = nullptr;
        for (auto* c : ordered_)
            if (c->hwnd_ && c->spec_.tabIndex != tk::noTabStop && IsWindowEnabled(c->hwnd_) &&
                (GetWindowLongW(c->hwnd_, GWL_STYLE) & (WS_TABSTOP | WS_VISIBLE)) ==
                    (WS_TABSTOP | WS_VISIBLE) &&
                (!first || c->spec_.tabIndex < first->spec_.tabIndex))
                first = c;
        if (first)
            SetFocus(first->hwnd_);
    }
}

bool Win32Form::visible() const {
    return hwnd_ && IsWindowVisible(hwnd_);
}

void Win32Form::unload() {
    if (!hwnd_ || unloading_)
        return;
    unloading_ = true;
    events_.onQueryUnload();
    if (hwnd_)
        DestroyWindow(hwnd_);
}

void Win32Form::bringToFront() {
    if (!hwnd_)
        return;
    if (IsIconic(hwnd_))
        ShowWindow(hwnd_, SW_RESTORE);
    SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(hwnd_);
}

HBRUSH Win32Form::colorControl(HDC dc, HWND child, bool edit) {
    Win32Control* c = controlOf(child);
    if (!c)
        return nullptr;
    const auto& layout = c->spec_;
    if (layout.foreColor)
        SetTextColor(dc, *layout.foreColor);
    if (layout.kind == tk::ControlKind::Frame && layout.backColor && c->backBrush_) {
        SetBkColor(dc, *layout.backColor);
        return c->backBrush_.get();
    }
    if (layout.transparent) {
        SetBkMode(dc, TRANSPARENT);
        Win32Control* container = containerOf(*c);
        if (container && container->backBrush_)
            return container->backBrush_.get();
        return GetSysColorBrush(COLOR_BTNFACE);
    }
    if (edit) {
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return layout.foreColor ? GetSysColorBrush(COLOR_WINDOW) : nullptr;
    }
    if (layout.foreColor) {
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return GetSysColorBrush(COLOR_BTNFACE);
    }
    return nullptr;
}

void Win32Form::drawImage(const DRAWITEMSTRUCT& item) {
    Win32Control* c = controlOf(item.hwndItem);
    if (!c)
        return;
    Win32Control* container = containerOf(*c);
    HBRUSH background =
        container && container->backBrush_ ? container->backBrush_.get() : GetSysColorBrush(COLOR_BTNFACE);
    FillRect(item.hDC, &item.rcItem, background);
    if (c->icon_)
        DrawIconEx(item.hDC, item.rcItem.left, item.rcItem.top, c->icon_.get(),
                   item.rcItem.right - item.rcItem.left, item.rcItem.bottom - item.rcItem.top, 0, nullptr,
                   DI_NORMAL);
}

LRESULT CALLBACK Win32Form::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        self->toolkit_.formDestroyed(self);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // A handler may unload this window or even let its owner destroy this object
    // (from inside a nested wait), so nothing touches `self` after it returns.
    return self->handle(message, wParam, lParam);
}

LRESULT Win32Form::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = hwnd_;
    switch (message) {
    case WM_COMMAND: {
        if (detached_)
            return 0;
        const int id = static_cast<int>(LOWORD(wParam)) - childIdBase;
        const UINT code = HIWORD(wParam);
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
        if (code == EN_CHANGE) {
            // Typed, pasted or set: what the field shows is read afresh next time.
            c->textKnown_ = false;
            return 0;
        }
        const auto kind = c->spec_.kind;
        const bool button = kind == tk::ControlKind::Button || kind == tk::ControlKind::CheckBox;
        const bool staticControl = kind == tk::ControlKind::Label || kind == tk::ControlKind::Image;
        if ((button && code == BN_CLICKED) || (staticControl && code == STN_CLICKED))
            events_.onClick(id);
        return 0;
    }
    case WM_TIMER:
    case firstTimerMessage: {
        if (detached_)
            return 0;
        const int id = static_cast<int>(wParam) - childIdBase;
        auto it = controls_.find(id);
        if (it == controls_.end() || !it->second->timerRunning_)
            return 0;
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
        for (auto* c : ordered_)
            if (c->spec_.isDefault)
                return MAKELRESULT(childIdBase + c->spec_.id, DC_HASDEFID);
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
        if (HBRUSH brush = colorControl(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam),
                                        message == WM_CTLCOLOREDIT))
            return reinterpret_cast<LRESULT>(brush);
        break;
    case WM_DRAWITEM:
        drawImage(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_SETCURSOR: {
        Win32Control* c = controlOf(reinterpret_cast<HWND>(wParam));
        HCURSOR hand =
            c && c->spec_.handPointer && LOWORD(lParam) == HTCLIENT ? toolkit_.handCursor() : nullptr;
        if (hand) {
            SetCursor(hand);
            return TRUE;
        }
        break;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && GetParent(focus) == window)
                lastFocus_ = focus;
        } else if (lastFocus_ && IsWindow(lastFocus_) && IsWindowVisible(lastFocus_) &&
                   IsWindowEnabled(lastFocus_)) {
            SetFocus(lastFocus_);
            return 0;
        }
        break;
    case WM_DPICHANGED: {
        const UINT dpi = LOWORD(wParam);
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        applyDpi(dpi);
        const SIZE frame =
            frameSize(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)),
                      static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), GetMenu(window) != nullptr);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, frame.cx, frame.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(window, &client);
        HDC dc = reinterpret_cast<HDC>(wParam);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        for (auto* panel : panels_) {
            if (panel->spec_.kind == tk::ControlKind::Shape)
                FrameRect(dc, &panel->pixels_, GetSysColorBrush(COLOR_WINDOWFRAME));
            else if (panel->backBrush_)
                FillRect(dc, &panel->pixels_, panel->backBrush_.get());
        }
        return TRUE;
    }
    case WM_HELP:
        return TRUE; // F1 is a command of the views, not a help request
    case WM_DESTROY:
        for (auto* c : ordered_)
            if (c->spec_.kind == tk::ControlKind::Timer && c->timerRunning_) {
                KillTimer(window, childIdBase + c->spec_.id);
                c->timerRunning_ = false;
            }
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace zorbinka::win32
