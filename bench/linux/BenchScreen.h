#pragma once

// The runner's own view of its X server: a plain X window of colour patches on the
// right half of the screen for the pointer to rest on or move across, the pointer
// itself, and the measured programs' top-level windows seen from outside (mapped,
// _NET_WM_PID, pixels read back with XGetImage), which costs those programs nothing.
// The pointer moves through XTest, as a real device moves it.

#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace zorbinka::bench {

struct Colour {
    unsigned red, green, blue;
    unsigned long pixel() const { return red << 16 | green << 8 | blue; } // 24-bit TrueColor
};

class BenchScreen {
public:
    static constexpr int patchCount = 6;
    // The patch the pointer rests on; no widget of a GTK theme draws its colour.
    static constexpr int stillPatch = 0;

    explicit BenchScreen(const std::string& display);
    ~BenchScreen();
    BenchScreen(const BenchScreen&) = delete;
    BenchScreen& operator=(const BenchScreen&) = delete;

    bool open() const { return display_ != nullptr; }
    // True when the centre of every patch reads its colour from the root window.
    bool boardReadsBack();
    static Colour colourOf(int patch);

    // Moves the pointer as a user's device does (XTest: the server tells of the move as of
    // any other), and returns once the server has taken it.
    void pointAt(int patch);
    // The centre of a patch on the root window.
    static void centreOf(int patch, int& x, int& y);
    // Moves the pointer as another program does (a core warp, as xdotool's), which no
    // device reports, and returns once the server has taken it.
    void warpTo(int patch);
    // Paints a patch in another colour (or its own again) under whatever points at it, and
    // returns once the server has drawn it. An exposure paints the patch's own colour.
    void paint(int patch, Colour colour);
    // Handles what arrived: repaints the board, notes the top-level windows mapped.
    void pump();
    // The first top-level window mapped since the last forgetMapped() whose _NET_WM_PID
    // is the process's; 0 while there is none.
    Window mappedWindowOf(pid_t process);
    void forgetMapped() { mapped_.clear(); }
    // True when the window's swatch (the drawn area at the top left of the content, below
    // any menu bar) shows the colour: one column of the window read back.
    bool swatchShows(Window window, Colour colour);

private:
    void paintBoard();

    Display* display_ = nullptr;
    Window board_ = 0;
    GC gc_ = nullptr;
    Atom pidAtom_ = 0;
    std::vector<Window> mapped_;
};

} // namespace zorbinka::bench
