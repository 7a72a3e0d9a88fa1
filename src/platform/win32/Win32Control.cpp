/*
 * Backs one layout row with a Win32 child window, or with none for timers and panels, and carries
 * its properties between the toolkit and that window. createWindow takes the class and styles from
 * windowStyleFor and places the window by the layout at the form's DPI. It adds the extra
 * behaviour: the swatch and magnifier run their own window procedures, which get the control from
 * the creation parameter, and click-on-release rows get a subclass that turns press and release
 * into one click. Setters skip writes that change nothing and call noteChanged when something
 * changed. After a DPI change, applyDpi redoes the size, font and picture.
 */
#include "platform/win32/Win32Control.h"

#include "platform/LayoutRules.h"
#include "platform/win32/Check.h"
#include "platform/win32/NativeClasses.h"
#include "platform/win32/Pictures.h"
#include "platform/win32/Text.h"
#include "platform/win32/Win32Form.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

namespace zorbinka::win32 {

namespace {

// PixelRect holds a width and height, RECT a right and bottom: left 10 with width 30 gives right
// 40.
RECT toRect(const tk::PixelRect& r) {
    return {r.left, r.top, r.left + r.width, r.top + r.height};
}

} // namespace

Win32Control::Win32Control(Win32Form& form, const tk::ControlSpec& layout)
    : form_(form), spec_(layout),
      backColor_(layout.backColor.value_or(static_cast<ColorValue>(GetSysColor(COLOR_BTNFACE)))) {
    // Without a row colour the control shows the system button face and holds no brush; with one
    // it owns a solid brush of that colour.
    if (layout.backColor)
        backBrush_.reset(CreateSolidBrush(*layout.backColor));
}

void Win32Control::registerSwatchClass(HINSTANCE instance) {
    WNDCLASSEXW swatch{};
    swatch.cbSize = sizeof swatch;
    swatch.lpfnWndProc = swatchProc;
    swatch.hInstance = instance;
    swatch.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    swatch.lpszClassName = swatchClass;
    check(RegisterClassExW(&swatch), L"RegisterClassExW (swatch)");
    // The magnifier's class is the swatch's except for its procedure and name, so both share the
    // instance and the arrow cursor.
    WNDCLASSEXW magnifier = swatch;
    magnifier.lpfnWndProc = magnifierProc;
    magnifier.lpszClassName = magnifierClass;
    check(RegisterClassExW(&magnifier), L"RegisterClassExW (magnifier)");
}

LRESULT CALLBACK Win32Control::magnifierProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Zero until WM_NCCREATE stores the creation parameter and again after WM_NCDESTROY, which is
    // why every use checks it.
    auto* control = reinterpret_cast<Win32Control*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_NCCREATE: {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        break;
    }
    case WM_ERASEBKGND:
        // The background is claimed as erased because WM_PAINT covers the whole client area,
        // either with the image or with a fill.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (control)
            control->paintMagnified(dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_GETDLGCODE:
        // The arrows move the pointer; dialog navigation must not take them.
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
        SetFocus(window);
        return 0;
    case WM_MOUSEWHEEL:
        if (control) {
            // Deltas under a notch add up: two of 60 make 120, which is one notch with 0 left
            // over. Division truncates, so a remainder of -60 waits with its sign for the next
            // turn.
            control->wheelDelta_ += GET_WHEEL_DELTA_WPARAM(wParam);
            const int notches = control->wheelDelta_ / WHEEL_DELTA;
            control->wheelDelta_ -= notches * WHEEL_DELTA;
            if (notches != 0)
                control->form_.wheeled(*control, notches);
        }
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void Win32Control::paintMagnified(HDC dc) const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    // The image is drawn only when it matches the client size exactly; before the first pixels
    // arrive, or after a resize not yet redrawn, a plain shadow-coloured fill stands in.
    if (magnified_.width != client.right || magnified_.height != client.bottom || magnified_.pixels.empty()) {
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
        return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = magnified_.width;
    info.bmiHeader.biHeight = -magnified_.height; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Copies the top-down 32-bit buffer pixel for pixel onto the window, without stretching.
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(magnified_.width), static_cast<DWORD>(magnified_.height),
                      0, 0, 0, static_cast<UINT>(magnified_.height), magnified_.pixels.data(), &info,
                      DIB_RGB_COLORS);
}

void Win32Control::setMagnifiedPixels(const tk::MagnifiedPixels& pixels) {
    if (!hwnd_)
        return;
    // drawMagnified renders into this area: the control's size in device pixels plus the DPI
    // scale.
    const tk::DeviceArea area = deviceArea();
    // The ticks hand over the same cells a hundred times a second while nothing moves:
    // those are neither drawn nor painted again.
    const bool same =
        pixels.cellsPerSide == magnifiedShown_.cellsPerSide &&
        pixels.cellPixels == magnifiedShown_.cellPixels &&
        pixels.centreFrame == magnifiedShown_.centreFrame && magnified_.width == area.width &&
        magnified_.height == area.height &&
        std::equal(pixels.cells.begin(), pixels.cells.end(), magnifiedCells_.begin(), magnifiedCells_.end());
    if (same)
        return;
    // The cells are saved into magnifiedCells_ first, and the shown description then uses those
    // saved cells, both for drawing and for the next comparison.
    magnifiedCells_.assign(pixels.cells.begin(), pixels.cells.end());
    magnifiedShown_ = pixels;
    magnifiedShown_.cells = magnifiedCells_;
    tk::drawMagnified(magnifiedShown_, area.width, area.height, magnified_);
    // No erase: the new image replaces the whole area.
    InvalidateRect(hwnd_, nullptr, FALSE);
    form_.noteChanged();
}

tk::DeviceArea Win32Control::deviceArea() const {
    // The scale is the form's DPI over tk::standardResolution; for instance, 144 over 96 gives
    // 1.5.
    return {pixels_.right - pixels_.left, pixels_.bottom - pixels_.top,
            static_cast<double>(form_.dpi()) / tk::standardResolution};
}

LRESULT CALLBACK Win32Control::swatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
            // Filling just the invalid part is enough, since the whole swatch is one colour.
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

// ---- the child window -------------------------------------------------------

void Win32Control::createWindow(UINT dpi, HFONT font, HWND tooltip) {
    const auto window = windowStyleFor(spec_);
    // No window is made for a role without a class row, for a control that already has one, or
    // before the form has its own window.
    if (!window || hwnd_ || !form_.hwnd())
        return;
    const tk::NativeRole role = tk::traitsOf(spec_).role;
    pixels_ = toRect(tk::placement(form_.layout(), spec_, dpi));
    const std::wstring caption = window->showsCaption ? widen(spec_.caption) : std::wstring();
    // The child id is the row's id plus childIdBase, the same id setEnabled uses for a timer. Only
    // the swatch and magnifier get this control as the creation parameter, which their procedures
    // store at WM_NCCREATE.
    hwnd_ = check(
        CreateWindowExW(window->exStyle, window->className, caption.c_str(), window->style, pixels_.left,
                        pixels_.top, pixels_.right - pixels_.left, pixels_.bottom - pixels_.top, form_.hwnd(),
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(Win32Form::childIdBase + spec_.id)),
                        form_.instance(),
                        role == tk::NativeRole::Swatch || role == tk::NativeRole::Magnifier ? this : nullptr),
        L"CreateWindowExW (control)");
    if (!hwnd_)
        return;
    // No redraw is asked for here, unlike in applyDpi.
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The picture's size comes from pixels_, so it is loaded only after the placement above.
    if (role == tk::NativeRole::Picture)
        loadPicture();
    if (role == tk::NativeRole::Edit && spec_.maxLength > 0)
        SendMessageW(hwnd_, EM_LIMITTEXT, static_cast<WPARAM>(spec_.maxLength), 0);
    // Subclassed after creation, so the subclass never sees the creation messages; clickableProc
    // removes itself at WM_NCDESTROY.
    if (window->clickedOnRelease)
        check(SetWindowSubclass(hwnd_, clickableProc, 0, reinterpret_cast<DWORD_PTR>(this)),
              L"SetWindowSubclass (clickable control)");
    if (tooltip && spec_.tooltip) {
        std::wstring tip = widen(spec_.tooltip);
        TTTOOLINFOW info{};
        info.cbSize = sizeof info;
        // TTF_IDISHWND makes uId the control's own window, and TTF_SUBCLASS lets the tooltip watch
        // that window's mouse messages itself.
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = form_.hwnd();
        info.uId = reinterpret_cast<UINT_PTR>(hwnd_);
        info.lpszText = tip.data();
        SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
}

void Win32Control::placePanel(UINT dpi) {
    // Panels have no window; only their rectangle is kept, for the form to paint.
    pixels_ = toRect(tk::placement(form_.layout(), spec_, dpi));
}

void Win32Control::applyDpi(UINT dpi, HFONT font) {
    // Timers are skipped: they have no window, and no rectangle is computed for them.
    if (spec_.kind == tk::ControlKind::Timer)
        return;
    pixels_ = toRect(tk::placement(form_.layout(), spec_, dpi));
    if (!hwnd_)
        return;
    // The order among siblings and the active window stay as they are; only the position and size
    // change.
    SetWindowPos(hwnd_, nullptr, pixels_.left, pixels_.top, pixels_.right - pixels_.left,
                 pixels_.bottom - pixels_.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // TRUE redraws at once in the new font.
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // The icon was made at the old size, so it is loaded again at the new one.
    if (tk::traitsOf(spec_).role == tk::NativeRole::Picture)
        loadPicture();
}

void Win32Control::loadPicture() {
    // Made at the control's size: the icon's nearest image, stretched to fill it.
    picture_.reset(win32::loadPicture(form_.instance(), spec_.picture, pixels_.right - pixels_.left,
                                      pixels_.bottom - pixels_.top));
}

void Win32Control::drawPicture(HDC dc, const RECT& area, HBRUSH background) const {
    // The background is filled first, so it shows through the icon's transparent parts, and on its
    // own when no icon loaded.
    FillRect(dc, &area, background);
    if (picture_)
        DrawIconEx(dc, area.left, area.top, picture_.get(), area.right - area.left, area.bottom - area.top, 0,
                   nullptr, DI_NORMAL);
}

// ---- clicks on labels and pictures ------------------------------------------

LRESULT CALLBACK Win32Control::clickableProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                             UINT_PTR, DWORD_PTR self) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        // A click's handler may unload the form: nothing touches the window afterwards.
        return reinterpret_cast<Win32Control*>(self)->onMouse(message, wParam, lParam);
    case WM_NCDESTROY:
        // Removed with the same procedure and id it was added with, on the window's last message.
        RemoveWindowSubclass(window, clickableProc, 0);
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT Win32Control::onMouse(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Kept from the static control, which would report a click on the press. The
        // control holds the pointer until the release, wherever that happens. The second
        // press of a double click starts no new click: a static control reports a double
        // click there, so a double click on the link opens one page, not two.
        if (message == WM_LBUTTONDOWN)
            click_.press();
        else
            click_.cancel();
        // Capture keeps the release coming here even after the pointer leaves the control;
        // release() then gets the client size and the release point.
        SetCapture(hwnd_);
        return 0;
    case WM_LBUTTONUP: {
        // GET_X_LPARAM and GET_Y_LPARAM keep the sign, so a release left of or above the control
        // gives negative coordinates, not huge ones.
        const bool clicked = click_.release(size(), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (GetCapture() == hwnd_)
            ReleaseCapture();
        // Capture is let go before form_.clicked, since that handler may unload the form and this
        // control with it.
        if (clicked)
            form_.clicked(*this);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // lParam names the window gaining capture: any other, including the null that
        // ReleaseCapture gives, cancels the click, and regaining this window's own capture does
        // not.
        if (reinterpret_cast<HWND>(lParam) != hwnd_)
            click_.cancel();
        break;
    }
    return DefSubclassProc(hwnd_, message, wParam, lParam);
}

tk::PixelSize Win32Control::size() const {
    RECT client{};
    GetClientRect(hwnd_, &client);
    return {client.right - client.left, client.bottom - client.top};
}

// ---- properties -------------------------------------------------------------

std::string Win32Control::text() const {
    if (!hwnd_)
        return {};
    // The window text is read once and then answered from knownText_ until something clears
    // textKnown_.
    if (!textKnown_) {
        const int length = GetWindowTextLengthW(hwnd_);
        // One extra character for the terminator GetWindowTextW writes; the buffer is then cut to
        // the count actually copied, which is 0 on failure.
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
    form_.noteChanged();
}

bool Win32Control::visible() const {
    if (!hwnd_)
        return spec_.kind == tk::ControlKind::Timer ? timerRunning_ : false;
    return (GetWindowLongW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Win32Control::setVisible(bool visible) {
    // SW_SHOWNA shows the window without activating it, so showing a control leaves the focus
    // where it was.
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
        HWND owner = form_.hwnd();
        if (!owner)
            return;
        // The timer runs on the form's window under the same id scheme as the child windows, so
        // its WM_TIMER reaches the form with this id.
        const UINT_PTR id = Win32Form::childIdBase + spec_.id;
        // Setting a timer with an id already in use replaces it, so enabling a running timer
        // restarts its interval.
        if (enabled)
            check(SetTimer(owner, id, static_cast<UINT>(tk::effectiveTimerInterval(spec_.interval)), nullptr),
                  L"SetTimer");
        else
            KillTimer(owner, id);
        timerRunning_ = enabled;
        return;
    }
    if (hwnd_)
        EnableWindow(hwnd_, enabled);
}

void Win32Control::setBackColor(ColorValue color) {
    // An unchanged colour makes no brush and no repaint.
    if (color == backColor_)
        return;
    backColor_ = color;
    // Only panels paint with a brush of their own; the swatch fills with the DC brush.
    if (spec_.kind == tk::ControlKind::Frame)
        backBrush_.reset(CreateSolidBrush(color));
    if (hwnd_) {
        // TRUE erases the background too, so the whole window is repainted in the new colour.
        InvalidateRect(hwnd_, nullptr, TRUE);
        form_.noteChanged();
    }
}

int Win32Control::value() const {
    // Only BST_CHECKED counts as 1; unchecked, indeterminate and a control without a window all
    // give 0.
    return hwnd_ && SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void Win32Control::setValue(int value) {
    // Any value other than 1 unchecks.
    if (hwnd_)
        SendMessageW(hwnd_, BM_SETCHECK, value == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Win32Control::setFocus() {
    if (hwnd_)
        SetFocus(hwnd_);
}

} // namespace zorbinka::win32
