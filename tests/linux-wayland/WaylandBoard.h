#pragma once

// The tests' side of the Wayland colour board (board/WaylandBoardMain.cpp): starts it as
// a native Wayland client filling one monitor, waits until it is on the screen, changes
// its colours, gives its patches' centres in global logical coordinates and the pointer
// positions it has seen.

#include "linux-e2e/Accessible.h"
#include "linux-e2e/Poll.h"
#include "support/BoardPatches.h"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace zorbinka::linux_wayland {

using linux_e2e::Clock;
using linux_e2e::Point;
using linux_e2e::Rect;
using namespace board;

class WaylandBoard {
public:
    // Starts the board on the monitor with this index (GDK's order).
    explicit WaylandBoard(int monitorIndex);
    ~WaylandBoard();
    WaylandBoard(const WaylandBoard&) = delete;
    WaylandBoard& operator=(const WaylandBoard&) = delete;

    // True once the board fills its monitor on the screen.
    bool shown(Clock::duration timeout = std::chrono::seconds(10));
    // The monitor it fills; known once shown.
    Rect area() const;
    Point centreOf(Patch patch) const;

    // Repaints one patch, or all of them, and waits until the change is on the screen.
    bool paint(Patch patch, Rgb colour);
    bool paintAll(Rgb colour);

    // True once the board has written this line ("pointer 10 20", "key ctrl+c", "button 1 10 20").
    bool saw(const std::string& line, Clock::duration timeout = linux_e2e::defaultTimeout);
    bool sawPointerAt(Point point, Clock::duration timeout = linux_e2e::defaultTimeout);
    // The same for the lines written after the first `skipped` ones only.
    bool sawPointerAtAfter(std::size_t skipped, Point point, Clock::duration timeout);
    // How many lines the board has written so far: a mark for sawPointerAtAfter.
    std::size_t lineCount() const;
    // Every line the board has written so far, for a failure's message.
    std::string transcript() const;

private:
    bool change(const std::string& line);
    void readOutput();
    // Waits until a line satisfies `match`; the lines stay for later looks.
    bool waitForLine(const std::function<bool(const std::string&)>& match, Clock::duration timeout,
                     std::size_t skipped = 0);

    pid_t pid_ = 0;
    int input_ = -1;
    int output_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    bool ended_ = false;
    Rect area_;
    int changesSent_ = 0;
};

} // namespace zorbinka::linux_wayland
