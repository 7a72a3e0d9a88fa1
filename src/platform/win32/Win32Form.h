#pragma once

#include "platform/Toolkit.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32Control.h"

#include <windows.h>

#include <map>
#include <memory>
#include <vector>

namespace zorbinka::win32 {

class Win32Toolkit;

// A top-level window made from a layout table, with its child controls, menu and
// timers. Its control objects exist even when the window could not be made; the form
// is then not loaded and shows nothing.
class Win32Form final : public tk::Form {
public:
    Win32Form(Win32Toolkit& toolkit, const tk::FormSpec& layout, tk::FormEvents& events);
    ~Win32Form() override;
    Win32Form(const Win32Form&) = delete;
    Win32Form& operator=(const Win32Form&) = delete;

    tk::Control& control(int id) override;
    void show(tk::Form* owner) override;
    void setVisible(bool visible) override;
    bool visible() const override;
    void unload() override;
    bool loaded() const override { return hwnd_ != nullptr; }
    void bringToFront() override;
    tk::NativeHandle hWnd() const override { return reinterpret_cast<tk::NativeHandle>(hwnd_); }

    HWND hwnd() const { return hwnd_; }
    const tk::FormSpec& layout() const { return spec_; }
    HINSTANCE instance() const;
    HACCEL accelerators() const { return accelerators_.get(); }
    bool keyPreview() const { return spec_.keyPreview; }
    tk::FormEvents& events() { return events_; }

    // A control's text or colour changed: the current timer event repaints the window.
    void noteChanged() { changed_ = true; }
    // A label or picture was clicked (pressed and released on it).
    void clicked(const Win32Control& control);
    // The mouse wheel turned over a magnifier.
    void wheeled(const Win32Control& control, int notches);
    UINT dpi() const { return dpi_; }

    static constexpr int childIdBase = 1000; // keeps ids clear of IDOK and IDCANCEL
    // Posted once for each timer that runs from the form's creation: its first event
    // comes as soon as the message loop runs, ahead of the first paint, instead of one
    // interval later behind it (WM_TIMER is the last message a queue hands out).
    static constexpr UINT firstTimerMessage = WM_APP + 1;
    // The tooltips' widest line at 96 dpi, scaled with the window's DPI.
    static constexpr int tooltipWidthAt96 = 400;
    static void registerClasses(HINSTANCE instance);
    // The form behind a top-level window of this toolkit, or nullptr.
    static Win32Form* fromWindow(HWND window);

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    struct WindowStyles {
        DWORD style = 0, exStyle = 0;
        bool hasMenu = false;
    };
    WindowStyles windowStyles() const;
    bool createWindow(const WindowStyles& styles);
    void createControls();
    void createMenu(HMENU bar);
    void applyDpi(UINT dpi);
    void loadFormIcons();
    HFONT fontFor(const tk::FontSpec& font);
    Win32Control* controlOf(HWND child);
    Win32Control* find(int id);
    Win32Control* containerOf(const Win32Control& control);
    HBRUSH colorControl(HDC dc, HWND child, bool edit);
    void drawPicture(const DRAWITEMSTRUCT& item);
    void paintPanels(HDC dc);
    void scaleTooltips();
    // The window's outer size for its client area at the current DPI.
    SIZE frameSize(const WindowStyles& styles) const;
    // Next to the owner window, on the owner's monitor, wherever there is room.
    void placeBeside(HWND ownerWindow);

    Win32Toolkit& toolkit_;
    const tk::FormSpec& spec_;
    tk::FormEvents& events_;
    HWND hwnd_ = nullptr;
    HWND tooltip_ = nullptr; // owned by the window, destroyed with it
    HWND lastFocus_ = nullptr;
    bool detached_ = false;
    UINT dpi_ = 96;
    bool shownOnce_ = false;
    bool unloading_ = false;
    bool changed_ = false; // a control's text or colour changed since the last timer event
    std::map<int, std::unique_ptr<Win32Control>> controls_;
    std::vector<Win32Control*> ordered_; // layout order
    std::vector<Win32Control*> panels_;  // borderless frames and outlines, painted by the form
    unique_haccel accelerators_;
    struct FontEntry {
        tk::FontSpec layout; // resolved: the default font has its face and size
        unique_hfont font;
    };
    std::vector<FontEntry> fonts_;
    unique_hicon bigIcon_, smallIcon_;
};

} // namespace zorbinka::win32
