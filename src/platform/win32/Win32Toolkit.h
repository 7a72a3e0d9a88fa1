#pragma once

#include "platform/Toolkit.h"
#include "platform/win32/Handles.h"

#include <windows.h>

#include <string>
#include <vector>

namespace zorbinka::win32 {

class Win32Form;

// The Win32 toolkit: forms made from layout tables, the one message loop and the
// run-time services.
class Win32Toolkit final : public tk::Toolkit {
public:
    explicit Win32Toolkit(HINSTANCE instance);
    ~Win32Toolkit() override;
    Win32Toolkit(const Win32Toolkit&) = delete;
    Win32Toolkit& operator=(const Win32Toolkit&) = delete;

    std::unique_ptr<tk::Form> createForm(const tk::FormSpec& layout, tk::FormEvents& events) override;
    void copyToClipboard(std::string_view text) override;
    void messageBox(tk::Form* owner, std::string_view text, std::string_view title) override;
    void beep() override;
    double clockSeconds() override;
    bool waitForEvents(double deadline) override;
    std::string programFolder() override;
    tk::VersionNumbers versionNumbers() override;
    void endProgram() override;

    // Runs until the last form is gone; returns the exit code.
    int runMessageLoop() override;

    HINSTANCE instance() const { return instance_; }
    HCURSOR handCursor();
    void formCreated(Win32Form* form);
    void formDestroyed(Win32Form* form);

private:
    // Key preview, then menu shortcuts, then dialog navigation, then dispatch.
    void dispatch(MSG& msg);
    Win32Form* formOf(HWND window) const;
    bool tryClipboard();
    static LRESULT CALLBACK serviceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HINSTANCE instance_;
    unique_hwnd serviceWindow_; // message-only: owns the clipboard, runs the retry timer
    unique_hcursor handCursor_;
    bool handCursorTried_ = false;
    std::vector<Win32Form*> forms_;
    LARGE_INTEGER frequency_{};
    bool quitting_ = false;
    std::wstring pendingClipboard_;
    bool clipboardPending_ = false;
    double clipboardDeadline_ = 0;
};

} // namespace zorbinka::win32
