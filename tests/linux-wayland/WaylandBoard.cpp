/*
 * Starts the colour board as a child process with GDK_BACKEND forced to wayland and talks to it
 * through two pipes: commands go to its stdin, lines come back from its stdout. A reader thread
 * splits the output into lines, appends them to lines_ under mutex_, and wakes changed_.
 * waitForLine scans those lines from a given index. Each change is numbered by changesSent_ and
 * confirmed by the matching "shown N" line. The destructor closes the board's input, waits for or
 * kills the child, and only then joins the reader.
 */
#include "linux-wayland/WaylandBoard.h"

#include "board/BoardLayout.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zorbinka::linux_wayland {

namespace {

// Writes the six uppercase hex digits the board's parser reads, with room for the terminating NUL:
// {255, 128, 0} gives "FF8000".
std::string hexOf(Rgb colour) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", colour.red, colour.green, colour.blue);
    return text;
}

} // namespace

WaylandBoard::WaylandBoard(int monitorIndex) {
    // A board that died must fail the write that follows, not end the tests.
    std::signal(SIGPIPE, SIG_IGN);
    int toBoard[2], fromBoard[2];
    // If a pipe cannot be made, pid_ stays 0 and the descriptors stay -1, so shown() returns false
    // and the destructor has nothing to close.
    if (pipe2(toBoard, O_CLOEXEC) != 0)
        return;
    if (pipe2(fromBoard, O_CLOEXEC) != 0) {
        close(toBoard[0]);
        close(toBoard[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_CLOEXEC keeps the parent's pipe ends out of the child, while the dup2 copies onto stdin
    // and stdout do not carry that flag into the child.
    posix_spawn_file_actions_adddup2(&actions, toBoard[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromBoard[1], STDOUT_FILENO);
    // A native Wayland client, whatever backend the tests' environment names.
    std::vector<std::string> environment{"GDK_BACKEND=wayland"};
    // Drops any inherited GDK_BACKEND entry; 12 is the length of "GDK_BACKEND=".
    for (char** entry = environ; *entry; ++entry)
        if (std::string_view(*entry).substr(0, 12) != "GDK_BACKEND=")
            environment.emplace_back(*entry);
    // envp points into environment's strings, so environment must outlive the posix_spawn call.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = ZORBINKA_WAYLAND_BOARD, index = std::to_string(monitorIndex);
    char* argv[] = {program.data(), index.data(), nullptr};
    // When spawning fails, pid_ is reset to 0. The reader still starts and ends at once, because
    // the pipe's write end is closed below.
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0)
        pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    // Closing the child's ends here lets the reader see end of file once the board exits.
    close(toBoard[0]);
    close(fromBoard[1]);
    input_ = toBoard[1];
    output_ = fromBoard[0];
    reader_ = std::thread([this] { readOutput(); });
}

// Closing input_ makes the board's line read hit end of input and quit. The board gets 3 seconds
// before SIGKILL, and the reader is joined only after the child is gone, because its read returns
// 0 only then.
WaylandBoard::~WaylandBoard() {
    // Closing its input ends the board; a board that does not end is killed.
    if (input_ >= 0)
        close(input_);
    if (pid_ > 0) {
        const auto deadline = Clock::now() + std::chrono::seconds(3);
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() >= deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(linux_e2e::pollInterval);
        }
    }
    if (reader_.joinable())
        reader_.join();
    if (output_ >= 0)
        close(output_);
}

// A partial line waits in pending until its newline arrives. Chunks "rea" and "dy 0 0 1920
// 1080\nshown" add "ready 0 0 1920 1080" and keep "shown". Text left without a newline at end of
// file is never added.
void WaylandBoard::readOutput() {
    std::string pending;
    char buffer[512];
    for (;;) {
        const ssize_t got = read(output_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        pending.append(buffer, std::size_t(got));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            {
                std::lock_guard lock(mutex_);
                lines_.push_back(pending.substr(0, end));
            }
            pending.erase(0, end + 1);
            changed_.notify_all();
        }
    }
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
}

// The predicate also gives true once ended_ is set. After the board has ended, the result is
// therefore false, even if a matching line arrived before the end.
bool WaylandBoard::waitForLine(const std::function<bool(const std::string&)>& match, Clock::duration timeout,
                               std::size_t skipped) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        for (std::size_t i = skipped; i < lines_.size(); ++i)
            if (match(lines_[i]))
                return true;
        return ended_;
    }) && !ended_;
}

// pid_ <= 0 means the board was never started. area_ is set only when a full "ready X Y W H" line
// was parsed.
bool WaylandBoard::shown(Clock::duration timeout) {
    if (pid_ <= 0)
        return false;
    Rect area;
    const bool ready = waitForLine(
        [&](const std::string& line) {
            return std::sscanf(line.c_str(), "ready %d %d %d %d", &area.x, &area.y, &area.width,
                               &area.height) == 4;
        },
        timeout);
    if (ready) {
        std::lock_guard lock(mutex_);
        area_ = area;
    }
    return ready;
}

Rect WaylandBoard::area() const {
    std::lock_guard lock(mutex_);
    return area_;
}

// Offsets the patch's window rectangle by the monitor's origin. For area {1920, 0, 1920, 1080},
// patch 4 spans x 640 to 1280 and y 540 to 1080, giving the centre (2880, 810).
Point WaylandBoard::centreOf(Patch patch) const {
    const Rect monitor = area();
    const PatchArea inBoard = patchArea(patch, monitor.width, monitor.height);
    return {monitor.x + inBoard.x + inBoard.width / 2, monitor.y + inBoard.y + inBoard.height / 2};
}

// changesSent_ grows only after a complete write, so N in "shown N" follows the board's own count
// of applied changes. With SIGPIPE ignored, a dead board makes write fail here instead of ending
// the tests.
bool WaylandBoard::change(const std::string& line) {
    const std::string text = line + "\n";
    if (input_ < 0 || write(input_, text.data(), text.size()) != ssize_t(text.size()))
        return false;
    const std::string expected = "shown " + std::to_string(++changesSent_);
    return saw(expected);
}

bool WaylandBoard::paint(Patch patch, Rgb colour) {
    return change("patch " + std::to_string(int(patch)) + " " + hexOf(colour));
}

bool WaylandBoard::paintAll(Rgb colour) {
    return change("all " + hexOf(colour));
}

bool WaylandBoard::saw(const std::string& expected, Clock::duration timeout) {
    return waitForLine([&](const std::string& line) { return line == expected; }, timeout);
}

bool WaylandBoard::sawPointerAt(Point point, Clock::duration timeout) {
    return sawPointerAtAfter(0, point, timeout);
}

// Lines before index skipped are ignored, so a pointer position reported before the mark taken
// from lineCount does not count.
bool WaylandBoard::sawPointerAtAfter(std::size_t skipped, Point point, Clock::duration timeout) {
    const std::string expected = "pointer " + std::to_string(point.x) + " " + std::to_string(point.y);
    return waitForLine([&](const std::string& line) { return line == expected; }, timeout, skipped);
}

std::size_t WaylandBoard::lineCount() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
}

std::string WaylandBoard::transcript() const {
    std::lock_guard lock(mutex_);
    std::string text;
    for (const std::string& line : lines_)
        text += line + "\n";
    return text;
}

} // namespace zorbinka::linux_wayland
