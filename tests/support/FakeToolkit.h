#pragma once

// Test doubles of the toolkit and the Windows API: controls are plain property
// holders, timers and clicks are fired by the test, the clock is moved by the test.

#include "platform/Toolkit.h"
#include "platform/WinApi.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorbinka::testing {

class FakeToolkit;
class FakeForm;

// One property write, in the order they happened, for tests of write order.
struct WriteRecord {
    std::string form;
    std::string control;
    std::string property; // "text", "backColor", "visible", "enabled", "value"
    std::string value;
    friend bool operator==(const WriteRecord&, const WriteRecord&) = default;
};

class FakeControl final : public tk::Control {
public:
    FakeControl(FakeForm& form, const tk::ControlSpec& layout);

    std::string text() const override { return text_; }
    void setText(std::string_view text) override;
    bool visible() const override { return visible_; }
    void setVisible(bool visible) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;
    ColorValue backColor() const override { return backColor_; }
    void setBackColor(ColorValue color) override;
    int value() const override { return value_; }
    void setValue(int value) override;
    void setFocus() override;
    void setMagnifiedPixels(const tk::MagnifiedPixels& pixels) override;
    tk::DeviceArea deviceArea() const override;

    // What a magnifier was last given to draw; its cells are copied.
    struct Magnified {
        int cellsPerSide = 0;
        int cellPixels = 0;
        std::vector<ColorValue> cells;
        ColorValue centreFrame = 0;
        ColorValue cell(int column, int row) const {
            return cells[static_cast<std::size_t>(row) * cellsPerSide + column];
        }
    };
    Magnified magnified;
    int magnifiedDraws = 0;

    // What a user does: typing replaces the text without going through the program.
    void type(std::string_view text) { text_ = text; }

    const tk::ControlSpec& layout() const { return spec_; }

private:
    void record(const char* property, std::string value);

    FakeForm& form_;
    tk::ControlSpec spec_;
    std::string text_;
    bool visible_;
    bool enabled_;
    ColorValue backColor_ = 0x00FFFFFF;
    int value_ = 0;
};

class FakeForm final : public tk::Form {
public:
    FakeForm(FakeToolkit& toolkit, const tk::FormSpec& layout, tk::FormEvents& events);
    ~FakeForm() override;

    tk::Control& control(int id) override { return fake(id); }
    void show(tk::Form* owner) override;
    void setVisible(bool visible) override;
    bool visible() const override { return visible_; }
    void unload() override;
    bool loaded() const override { return loaded_; }
    void bringToFront() override { ++frontRequests; }
    tk::NativeHandle hWnd() const override { return handle_; }

    FakeControl& fake(int id);
    FakeControl& fake(std::string_view name);
    const tk::FormSpec& layout() const { return spec_; }
    const std::string& name() const { return name_; }
    FakeToolkit& toolkit() { return toolkit_; }

    // What a user does. Each does nothing once the window is unloaded. A key goes to
    // the key preview, then to a menu item whose shortcut it is.
    void pressKey(std::int16_t keyCode, std::int16_t shift = 0);
    void click(int id);
    void click(std::string_view name);
    void fireTimer(int id); // fires only while the timer is enabled
    void closeBox();        // the title bar's close box
    void wheel(int id, int notches);

    tk::Form* owner = nullptr;
    int showCount = 0;
    int frontRequests = 0;

private:
    FakeToolkit& toolkit_;
    tk::FormSpec spec_;
    std::string name_;
    tk::FormEvents* events_;
    std::map<int, std::unique_ptr<FakeControl>> controls_;
    bool visible_ = false;
    bool loaded_ = true;
    tk::NativeHandle handle_;
};

class FakeToolkit final : public tk::Toolkit {
public:
    std::unique_ptr<tk::Form> createForm(const tk::FormSpec& layout, tk::FormEvents& events) override;
    void copyToClipboard(std::string_view text) override;
    void messageBox(tk::Form* owner, std::string_view text, std::string_view title) override;
    void beep() override;
    double clockSeconds() override { return now; }
    bool waitForEvents(double deadline) override;
    std::string programFolder() override { return folder; }
    tk::VersionNumbers versionNumbers() override { return version; }
    void endProgram() override { ended = true; }
    int runMessageLoop() override {
        ++loops;
        if (onLoop)
            onLoop();
        return exitCode;
    }

    // The live form with this name, or nullptr.
    FakeForm* find(std::string_view name) const;
    FakeForm& form(std::string_view name) const;

    // Called by waitForEvents with the deadline; the test runs events there and moves
    // the clock. When unset, the clock jumps to the deadline.
    std::function<void(double deadline)> onWait;
    // Called by runMessageLoop: the test looks at the program while it runs.
    std::function<void()> onLoop;

    double now = 1000.0;
    std::string folder = ".";
    tk::VersionNumbers version{2, 0, 5};
    bool ended = false;
    int loops = 0;
    int exitCode = 0;
    bool failWindows = false;   // forms made while set have no window (loaded() is false)
    bool clipboardBusy = false; // copies are given up while set
    double deviceScale = 1.0;   // device pixels per logical pixel, for magnifiers
    std::string clipboard;
    std::vector<std::string> clipboardHistory;
    int beeps = 0;
    int waits = 0;
    struct Message {
        std::string owner, text, title;
    };
    std::vector<Message> messages;
    std::vector<WriteRecord> writes;
    // Called after each property write is recorded; tests use it to put writes in
    // order with other events.
    std::function<void(const WriteRecord&)> onWrite;
    // Everything that happened, in order, as short lines ("beep", "clipboard FF0000").
    std::vector<std::string> events;

    // Forms created and not yet destroyed.
    std::vector<FakeForm*> forms;

private:
    friend class FakeForm;
    tk::NativeHandle nextHandle_ = 0x100;
};

class FakeWinApi final : public WinApi {
public:
    bool GetCursorPos(CursorPos& position) override;
    DeviceContext CreateDCA(const char* driver, const char* device, const char* output) override;
    ColorValue GetPixel(DeviceContext dc, std::int32_t x, std::int32_t y) override;
    bool DeleteDC(DeviceContext dc) override;
    bool SetWindowPos(tk::NativeHandle window, std::intptr_t insertAfter, int x, int y, int cx, int cy,
                      unsigned flags) override;
    void ShellExecuteA(tk::NativeHandle window, const char* operation, const char* file) override;
    void readScreenBlock(const ScreenBlock& block, std::vector<ColorValue>& pixels) override;
    bool SetCursorPos(std::int32_t x, std::int32_t y) override;
    void watchScreenBlock(const ScreenBlock* block) override;

    CursorPos cursor{};
    bool pointerMovable = true; // false: SetCursorPos is refused, as on Wayland
    int blockReads = 0;
    std::optional<ScreenBlock> watchedBlock;
    // The screen: the colour at a point. Default: a plain colour.
    std::function<ColorValue(std::int32_t x, std::int32_t y)> screen = [this](std::int32_t, std::int32_t) {
        return screenColor;
    };
    ColorValue screenColor = 0;
    bool failCreateDC = false;
    bool failGetPixel = false;
    int openContexts = 0;
    int createCalls = 0;
    int deleteCalls = 0;
    std::vector<std::string> calls; // "GetCursorPos", "CreateDCA DISPLAY", ...

    struct WindowPosCall {
        tk::NativeHandle window;
        std::intptr_t insertAfter;
        int x, y, cx, cy;
        unsigned flags;
    };
    std::vector<WindowPosCall> windowPosCalls;
    struct ShellCall {
        tk::NativeHandle window;
        std::string operation, file;
    };
    std::vector<ShellCall> shellCalls;
};

} // namespace zorbinka::testing
