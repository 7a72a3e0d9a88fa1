/*
 * Builds INPUT records and hands each action to SendInput as one batch, so a key and its modifiers
 * reach the input queue together. Pointer moves and activation are not trusted at once: both poll
 * the system until it reports the wanted state, then check that the state holds for a short time.
 * LeftButtonHold sends one button-down when constructed and at most one button-up, through release
 * or the destructor.
 */
#include "e2e/Input.h"

#include "e2e/Poll.h"
#include "e2e/WindowQuery.h"

#include <cstdio>
#include <iterator>
#include <vector>

namespace zorbinka::e2e {

namespace {

INPUT keyInput(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    // The scan code goes along with the virtual key, for readers of either field.
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

INPUT mouseInput(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    return input;
}

void send(std::vector<INPUT>& inputs) {
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Modifiers go down in this order and come up in reverse, so the key is always pressed inside
// them.
constexpr struct {
    Modifier modifier;
    WORD key;
} modifierKeys[] = {{Ctrl, VK_CONTROL}, {Shift, VK_SHIFT}, {Alt, VK_MENU}};

} // namespace

void pressKey(WORD key, unsigned modifiers) {
    std::vector<INPUT> inputs;
    for (const auto& m : modifierKeys)
        if (modifiers & m.modifier)
            inputs.push_back(keyInput(m.key, false));
    inputs.push_back(keyInput(key, false));
    inputs.push_back(keyInput(key, true));
    for (auto it = std::rbegin(modifierKeys); it != std::rend(modifierKeys); ++it)
        if (modifiers & it->modifier)
            inputs.push_back(keyInput(it->key, true));
    send(inputs);
}

// KEYEVENTF_UNICODE sends each UTF-16 unit as a character, with no virtual key, so the keyboard
// layout plays no part.
void typeText(std::wstring_view text) {
    std::vector<INPUT> inputs;
    for (wchar_t c : text)
        for (bool up : {false, true}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = c;
            input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
            inputs.push_back(input);
        }
    send(inputs);
}

void movePointer(POINT point) {
    // Under Wine the display reports each move back a moment later, and a late report
    // of an earlier move can put the pointer back there: move until it stays put.
    auto there = [&] {
        POINT now{};
        GetCursorPos(&now);
        return now.x == point.x && now.y == point.y;
    };
    // Up to 20 tries, each waiting up to 1 s for the position and 60 ms of it staying put. After
    // the last try it returns without a word.
    for (int attempt = 0; attempt < 20; ++attempt) {
        SetCursorPos(point.x, point.y);
        if (pollUntil(there, 1s) && holdsFor(there, 60ms))
            return;
    }
}

void click(POINT point) {
    movePointer(point);
    // Down and up go in one batch at the point just reached.
    std::vector<INPUT> inputs{mouseInput(MOUSEEVENTF_LEFTDOWN), mouseInput(MOUSEEVENTF_LEFTUP)};
    send(inputs);
}

void clickCentreOf(HWND window) {
    click(centreOf(window));
}

LeftButtonHold::LeftButtonHold() {
    std::vector<INPUT> inputs{mouseInput(MOUSEEVENTF_LEFTDOWN)};
    send(inputs);
}

LeftButtonHold::~LeftButtonHold() {
    release();
}

void LeftButtonHold::release() {
    if (!held_)
        return;
    // Cleared before sending, so a second release, or the destructor after release(), sends
    // nothing.
    held_ = false;
    std::vector<INPUT> inputs{mouseInput(MOUSEEVENTF_LEFTUP)};
    send(inputs);
}

bool activate(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // The system makes the window the foreground at once; its own thread takes the
    // activation and the focus a moment later, and keys sent before then go astray.
    auto active = [&] {
        return GetForegroundWindow() == window &&
               GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) &&
               info.hwndActive == window && (info.hwndFocus == window || IsChild(window, info.hwndFocus));
    };
    // Asks for the foreground again only while the window lacks it. Success needs the thread's
    // activation and focus to hold for 30 ms, not just to appear.
    const bool done = pollUntil([&] {
        if (GetForegroundWindow() != window)
            SetForegroundWindow(window);
        return active() && holdsFor(active, 30ms);
    });
    // Prints who holds the foreground instead, to explain a failed activation.
    if (!done) {
        const HWND foreground = GetForegroundWindow();
        DWORD foregroundProcess = 0;
        GetWindowThreadProcessId(foreground, &foregroundProcess);
        std::fprintf(stderr,
                     "window %p never became active: foreground %p (%s \"%s\" of process %lu, this is %lu), "
                     "its thread's active %p, focus %p\n",
                     static_cast<void*>(window), static_cast<void*>(foreground), classOf(foreground).c_str(),
                     textOf(foreground).c_str(), foregroundProcess, GetCurrentProcessId(),
                     static_cast<void*>(info.hwndActive), static_cast<void*>(info.hwndFocus));
    }
    return done;
}

bool waitForKeysHandled(HWND form) {
    const HWND before = focusOf(form);
    pressKey(VK_TAB);
    // False if the focus never leaves the control it was on within pollUntil's limit.
    return pollUntil([&] { return focusOf(form) != before; });
}

} // namespace zorbinka::e2e
