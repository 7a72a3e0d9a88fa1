#pragma once

// The runner's own X server: an Xvfb at 1600 x 1000 x 24 on a display number it picks
// itself (-displayfd), a child of the runner so that its processor time can be read
// beside the measured program's. Ended with its owner.

#include <sys/types.h>

#include <string>

namespace zorbinka::bench {

class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool started() const { return !display_.empty(); }
    pid_t id() const { return pid_; }
    // ":N", the value DISPLAY takes for the server's clients.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

} // namespace zorbinka::bench
