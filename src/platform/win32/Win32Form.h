#pragma once

#include "platform/Toolkit.h"
#include "platform/win32/Handles.h"

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zorbinka::win32 {

class Win32Toolkit;
class Win32Form;

// Child window (or timer) made from one row of a layout table.
class Win32Control final : public tk::Control {
public:
    Win32Control(Win32Form& form, const tk::ControlSpec& layout) : form_(form), spec_(layout) {}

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
    HWND hwnd() const { return hwnd_; }

private:
    friend class Win32Form;
    Win32Form& form_;
    const tk::ControlSpec& spec_;
    HWND hwnd_ = nullptr;
    bool timerRunning_ = false;
    ColorValue backColor_ = 0;
    unique_hbrush backBrush_;
    unique_hicon icon_;
    RECT pixels_{}; // position in the client area at the current DPI
    // What the control shows, kept so the ticks neither read nor rewrite an unchanged
    // text through window messages.
    mutable std::string knownText_;
    mutable bool textKnown_ = false;
};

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
    HACCEL accelerators() const { return accelerators_.get(); }
    bool keyPreview() const { return spec_.keyPreview; }
    tk::FormEvents& events() { return events_; }
    Win32Toolkit& toolkit() { return toolkit_; }

    static constexpr int childIdBase = 1000; // keeps ids clear of IDOK and IDCANCEL
    // Posted once for each timer that runs from the form's creation: its first event
    // comes as soon as the message loop runs, ahead of the first paint, instead of one
    // interval later behind it (WM_TIMER is the last message a queue hands out).
    static constexpr UINT firstTimerMessage = WM_APP + 1;
    static void registerClasses(HINSTANCE instance);
    // The form behind a top-level window of this toolkit, or nullptr.
    static Win32Form* fromWindow(HWND window);

private:
    friend class Win32Control;
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    void createMenu();
    void applyDpi(UINT dpi);
    RECT placement(const Win32Control& control, UINT dpi) const;
    void loadFormIcons();
    static bool paintedByForm(const tk::ControlSpec& layout);
    std::vector<Win32Control*> stackingOrder() const;
    void createChild(Win32Control& control);
    HFONT fontFor(const tk::FontSpec& font);
    Win32Control* controlOf(HWND child);
    Win32Control* containerOf(const Win32Control& control);
    HBRUSH colorControl(HDC dc, HWND child, bool edit);
    void drawImage(const DRAWITEMSTRUCT& item);
    void loadIcons();
    SIZE clientSizePixels() const;
    SIZE frameSize(DWORD style, DWORD exStyle, bool hasMenu) const;

    Win32Toolkit& toolkit_;
    const tk::FormSpec& spec_;
    tk::FormEvents& events_;
    HWND hwnd_ = nullptr;
    HWND tooltip_ = nullptr;
    HWND lastFocus_ = nullptr;
    HMENU menu_ = nullptr; // destroyed with the window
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
        tk::FontSpec layout;
        unique_hfont font;
    };
    std::vector<FontEntry> fonts_;
    unique_hicon bigIcon_, smallIcon_;
};

} // namespace zorbinka::win32
