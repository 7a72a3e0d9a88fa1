#pragma once

// A server the runner starts as its own child for the programs it measures: the X server
// (Xvfb, so that its processor time can be read beside the program's) and a D-Bus
// session bus (so that no program reaches the caller's desktop or starts one of its
// own). Each says where it listens on a pipe once it accepts clients. Ended with its
// owner.

#include <sys/types.h>

#include <string>
#include <vector>

namespace zorbinka::bench {

class ChildServer {
public:
    // "{fd}" in an argument stands for the pipe's descriptor the server writes to.
    explicit ChildServer(const std::vector<std::string>& command);
    ~ChildServer();
    ChildServer(const ChildServer&) = delete;
    ChildServer& operator=(const ChildServer&) = delete;

    bool started() const { return !address_.empty(); }
    pid_t id() const { return pid_; }
    // The first line the server wrote: a display number, a bus address.
    const std::string& address() const { return address_; }

private:
    pid_t pid_ = -1;
    std::string address_;
};

// Xvfb at 1600 x 1000 x 24 on a display number it picks itself.
std::vector<std::string> xvfbCommand();
// A private session bus.
std::vector<std::string> sessionBusCommand();

} // namespace zorbinka::bench
