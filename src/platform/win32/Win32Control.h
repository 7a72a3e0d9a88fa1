#pragma once

#include "platform/ClickTracker.h"
#include "platform/MagnifiedImage.h"
#include "platform/Toolkit.h"
#include "platform/win32/Handles.h"

#include <windows.h>

#include <string>
#include <vector>

namespace zorbinka::win32 {

class Win32Form;

// A child window (or a timer) made from one row of a layout table. The object exists
// from the form's creation whether or not its window could be made; without a window
// its setters do nothing and its getters give empty values.
class Win32Control final : public tk::Control {
public:
    Win32Control(Win32Form& form, const tk::ControlSpec& layout);
    Win32Control(const Win32Control&) = delete;
    Win32Control& operator=(const Win32Control&) = delete;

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

    // The window classes of picture boxes (swatches) and magnifiers, registered once by
    // the toolkit.
    static void registerSwatchClass(HINSTANCE instance);

    const tk::ControlSpec& layout() const { return spec_; }
    HWND hwnd() const { return hwnd_; }
    // Where the control stands in the form's client area at the form's current DPI.
    const RECT& pixels() const { return pixels_; }
    // The control's own background brush (a coloured panel), or null.
    HBRUSH backBrush() const { return backBrush_.get(); }

    // Makes the child window in place, hidden or shown as the layout says, with its
    // font, picture and tooltip. The form calls this in stacking order.
    void createWindow(UINT dpi, HFONT font, HWND tooltip);
    // Places a panel the form paints itself, which has no window.
    void placePanel(UINT dpi);
    // Moves and resizes the window for a new DPI, with the font and picture made for it.
    void applyDpi(UINT dpi, HFONT font);
    // Fills `area` with `background` and draws the picture stretched over it.
    void drawPicture(HDC dc, const RECT& area, HBRUSH background) const;
    // What the field shows changed behind the toolkit's back (typing, pasting): it is
    // read afresh next time.
    void forgetText() { textKnown_ = false; }

private:
    static LRESULT CALLBACK swatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK magnifierProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paintMagnified(HDC dc) const;
    static LRESULT CALLBACK clickableProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR subclassId, DWORD_PTR self);
    LRESULT onMouse(UINT message, WPARAM wParam, LPARAM lParam);
    void loadPicture();
    tk::PixelSize size() const;

    Win32Form& form_;
    const tk::ControlSpec& spec_;
    HWND hwnd_ = nullptr; // destroyed with the form's window
    bool timerRunning_ = false;
    ColorValue backColor_ = 0;
    unique_hbrush backBrush_;
    unique_hicon picture_;
    RECT pixels_{};
    tk::ClickTracker click_;
    // A magnifier's picture, drawn again only when what it shows changes.
    tk::MagnifiedImage magnified_;
    std::vector<ColorValue> magnifiedCells_;
    tk::MagnifiedPixels magnifiedShown_{};
    int wheelDelta_ = 0; // parts of a notch from a fine-grained wheel
    // What the control shows, kept so the ticks neither read nor rewrite an unchanged
    // text through window messages.
    mutable std::string knownText_;
    mutable bool textKnown_ = false;
};

} // namespace zorbinka::win32
