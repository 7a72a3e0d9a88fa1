#pragma once

// The window toolkit and run-time services the views are written against. The Win32
// implementation lives in platform/win32; tests use a double with the same interface.

#include "color/ColorValue.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zorbinka::tk {

using NativeHandle = std::uintptr_t;

// Key codes and shift-state bits as the key handlers receive them.
inline constexpr std::int16_t keyF1 = 112;
inline constexpr std::int16_t keyF5 = 116;
inline constexpr std::int16_t keyF6 = 117;
inline constexpr std::int16_t keyA = 65;
inline constexpr std::int16_t keyQ = 81;
inline constexpr std::int16_t keyX = 88;
inline constexpr std::int16_t keyL = 76;
inline constexpr std::int16_t keyEscape = 27;
inline constexpr std::int16_t keyLeft = 37;
inline constexpr std::int16_t keyUp = 38;
inline constexpr std::int16_t keyRight = 39;
inline constexpr std::int16_t keyDown = 40;
inline constexpr std::int16_t keyNumPlus = 107;  // VK_ADD
inline constexpr std::int16_t keyNumMinus = 109; // VK_SUBTRACT
inline constexpr std::int16_t keyPlus = 187;     // VK_OEM_PLUS, the "=+" key
inline constexpr std::int16_t keyMinus = 189;    // VK_OEM_MINUS
inline constexpr std::int16_t shiftMaskShift = 1;
inline constexpr std::int16_t shiftMaskCtrl = 2;
inline constexpr std::int16_t shiftMaskAlt = 4;

// A magnifier draws a block of screen pixels as square cells (MagnifiedPixels); it
// takes the focus and reports the mouse wheel.
enum class ControlKind {
    Label,
    TextBox,
    PictureBox,
    Frame,
    Image,
    Shape,
    CheckBox,
    Button,
    Timer,
    Magnifier
};

// Pictures drawn by the project and compiled into the program.
enum class Picture { None, Crayon, PadlockOpen, PadlockClosed, CopyTick, InfoBubble };

struct FontSpec {
    const char* face = nullptr; // nullptr: the window's default font
    double points = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// What a timer waits for between its events. Every toolkit can run a timer on its
// interval; one that can be told of the changes named here runs the timer on them instead,
// never more often than its interval (Windows runs every timer on its interval).
enum class TimerPace {
    Interval,
    // The pointer moved or the screen's contents changed.
    ScreenChanges,
    // A control outside this timer's own events changed what it shows.
    ControlChanges,
};

inline constexpr int noContainer = -1;
inline constexpr int noTabStop = -1;

// One row of a window's layout table. Positions and sizes are twips, relative to the
// container (the client area, or the frame named by `container`).
struct ControlSpec {
    int id = 0;
    const char* name = "";
    ControlKind kind = ControlKind::Label;
    int container = noContainer;
    int left = 0, top = 0, width = 0, height = 0;
    const char* caption = ""; // UTF-8
    FontSpec font{};
    std::optional<ColorValue> foreColor{};
    std::optional<ColorValue> backColor{};
    int tabIndex = noTabStop;
    const char* tooltip = nullptr;
    int maxLength = 0;        // text box: 0 = no limit
    bool border = false;      // picture box and label: single fixed border; frame: drawn outline
    bool centred = false;     // label text alignment
    bool transparent = false; // label drawn on its container's background
    bool visible = true;
    bool enabled = true;    // timers: running from creation
    bool isDefault = false; // button pressed by Enter
    Picture picture = Picture::None;
    bool handPointer = false; // the pointing-hand cursor over the control
    int interval = 0;         // timer, milliseconds
    TimerPace pace = TimerPace::Interval;
};

struct Shortcut {
    std::int16_t key = 0;
    bool ctrl = false;
};

inline constexpr int menuBar = -1;

// One menu item; a caption of "-" is a separator.
struct MenuItemSpec {
    int id = 0;
    const char* name = "";
    int parent = menuBar;
    const char* caption = "";
    Shortcut shortcut{};
};

enum class BorderStyle { Sizable, FixedSingle };
// BesideOwner: next to the owner, on the owner's monitor.
enum class StartPosition { SystemDefault, CenterOwner, BesideOwner };

struct FormSpec {
    const char* name = "";
    const char* caption = "";
    int clientWidth = 0, clientHeight = 0; // twips
    BorderStyle border = BorderStyle::Sizable;
    bool controlBox = true;
    bool minButton = true;
    bool maxButton = false;
    bool taskbarButton = true;
    bool keyPreview = false;
    Picture icon = Picture::Crayon;
    bool topmost = false; // kept above other windows from creation
    StartPosition startPosition = StartPosition::SystemDefault;
    std::span<const ControlSpec> controls{};
    std::span<const MenuItemSpec> menu{};
};

// What a magnifier shows: `cellsPerSide` x `cellsPerSide` colours row by row, each
// drawn as a square of `cellPixels` device pixels, the grid centred in the control.
// A cell holding `unreadableCell` is hatched; the centre cell is framed in
// `centreFrame` outside its own square, so every cell shows its exact colour inside.
inline constexpr ColorValue unreadableCell = 0xFFFFFFFF;
struct MagnifiedPixels {
    int cellsPerSide = 0;
    int cellPixels = 0;
    std::span<const ColorValue> cells{};
    ColorValue centreFrame = 0;
};

// A control's drawing area in device pixels, and device pixels per logical pixel (the
// monitor's DPI over 96, or the desktop's scale).
struct DeviceArea {
    int width = 0, height = 0;
    double scale = 1.0;
};

// A control's properties. Each kind uses the ones that make sense for it: `text` is a
// text box's Text or the caption of a label, button, frame or check box; `enabled` is
// also a timer's running state; `value` is a check box's 0 or 1.
class Control {
public:
    virtual ~Control() = default;
    virtual std::string text() const = 0;
    virtual void setText(std::string_view text) = 0;
    virtual bool visible() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual ColorValue backColor() const = 0;
    virtual void setBackColor(ColorValue color) = 0;
    virtual int value() const = 0;
    virtual void setValue(int value) = 0;
    virtual void setFocus() = 0;
    // Magnifier only.
    virtual void setMagnifiedPixels(const MagnifiedPixels& /*pixels*/) {}
    virtual DeviceArea deviceArea() const { return {}; }
};

// What a window hears from the toolkit. Handlers run on the user-interface thread, one
// at a time, except inside Toolkit::waitForEvents.
class FormEvents {
public:
    // Before the window closes, whatever the cause; it cannot be cancelled.
    virtual void onQueryUnload() {}
    // Key preview: every key pressed in the window, before its focused control.
    virtual void onKeyDown(std::int16_t /*keyCode*/, std::int16_t /*shift*/) {}
    // A click on a control or a menu item (also through its shortcut).
    virtual void onClick(int /*id*/) {}
    virtual void onTimer(int /*id*/) {}
    // The mouse wheel over a magnifier: notches, away from the user positive.
    virtual void onMouseWheel(int /*id*/, int /*notches*/) {}

protected:
    ~FormEvents() = default;
};

class Form {
public:
    // Destroys the window, if still there, without running any handler.
    virtual ~Form() = default;
    virtual Control& control(int id) = 0;
    // Shows the window modeless, owned by `owner` (or by none).
    virtual void show(Form* owner) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool visible() const = 0;
    // Runs onQueryUnload, then destroys the window and its controls. Safe to call
    // from the window's own handlers; the Form object stays valid but unloaded.
    virtual void unload() = 0;
    virtual bool loaded() const = 0;
    virtual void bringToFront() = 0;
    virtual NativeHandle hWnd() const = 0;
};

struct VersionNumbers {
    std::int16_t major = 0;
    std::int16_t minor = 0;
    std::int16_t revision = 0;
};

class Toolkit {
public:
    virtual ~Toolkit() = default;

    // Creates the window and its controls, hidden; timers enabled in the layout start.
    virtual std::unique_ptr<Form> createForm(const FormSpec& layout, FormEvents& events) = 0;

    // Clears the clipboard and puts the text on it. A clipboard held by another
    // program is retried for a short while in the background, then the copy is given
    // up; the call itself never blocks.
    virtual void copyToClipboard(std::string_view text) = 0;
    // Modal message box with the information icon and an OK button.
    virtual void messageBox(Form* owner, std::string_view text, std::string_view title) = 0;
    virtual void beep() = 0;
    // Seconds on a monotonic clock.
    virtual double clockSeconds() = 0;
    // Runs events until one has been handled or the deadline (on clockSeconds) has
    // come, blocking without spinning in between. False once the program is ending.
    virtual bool waitForEvents(double deadline) = 0;
    // The folder holding the program, UTF-8.
    virtual std::string programFolder() = 0;
    // The folder the view-mode file lives in, UTF-8: the program's own folder, unless
    // the platform keeps an installed program's settings elsewhere.
    virtual std::string settingsFolder() { return programFolder(); }
    virtual VersionNumbers versionNumbers() = 0;
    // Ends the program at once: no handler of any window runs afterwards. (The test
    // double returns; callers return straight after calling it.)
    virtual void endProgram() = 0;
    // Runs events until the program ends; returns its exit code.
    virtual int runMessageLoop() = 0;
};

} // namespace zorbinka::tk
