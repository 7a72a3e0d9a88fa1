#pragma once

// A bare client the Wayland benchmark starts in its session: forked and executed with the
// session's environment and an extra variable or two, each line it writes on standard
// output kept with the time it arrived (a reader thread waits on the pipe), ended with
// SIGTERM (SIGKILL after two seconds) when the object goes.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zorbinka::bench {

class ClientProcess {
public:
    using Clock = std::chrono::steady_clock;
    struct Line {
        std::string text;
        Clock::time_point arrived;
    };

    // `environment` entries ("NAME=value") are added to the runner's own.
    ClientProcess(const std::vector<std::string>& command, const std::vector<std::string>& environment);
    ~ClientProcess();
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    pid_t id() const { return pid_; }
    bool running();

    // How many lines have arrived so far.
    std::size_t lineCount() const;
    // The first line from index `from` on that reads `text`, waiting for it until the
    // deadline; nothing when it has not come or the client ended.
    std::optional<Line> waitForLine(const std::string& text, std::size_t from, Clock::time_point deadline);

private:
    void readOutput();

    pid_t pid_ = -1;
    bool reaped_ = false;
    int output_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Line> lines_;
    bool ended_ = false;
};

} // namespace zorbinka::bench
