#pragma once

// A plain window of the test process, standing for another application's window on
// the user's desktop. Like the colour board it has a thread of its own that runs its
// messages: the program sends messages to the windows it deactivates and waits for the
// answer, so such a window must never wait on the test thread.

#include <windows.h>

#include <thread>

namespace zorbinka::e2e {

class OtherWindow {
public:
    explicit OtherWindow(const RECT& area);
    ~OtherWindow();
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;

    HWND handle() const { return window_; }

private:
    HWND window_ = nullptr;
    HANDLE ready_ = nullptr;
    std::thread thread_;
};

} // namespace zorbinka::e2e
