/*
 * Runs a command as a child with the runner's environment plus extra entries, its standard output
 * piped to a reader thread that stores each line with its arrival time. waitForLine sleeps on a
 * condition variable the reader signals after each batch of lines and at end of output. running()
 * reaps the child without blocking and remembers it. The destructor stops the child, then joins
 * the reader, which ends when the pipe reports end of file.
 */
#include "ClientProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace zorbinka::bench {

ClientProcess::ClientProcess(const std::vector<std::string>& command,
                             const std::vector<std::string>& environment) {
    int pipeEnds[2];
    // O_CLOEXEC keeps both ends out of the executed program except the write end copied onto its
    // standard output, so end of file comes once that program's output closes.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    // Everything the child needs is made before the fork.
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry)
        variables.emplace_back(*entry);
    variables.insert(variables.end(), environment.begin(), environment.end());
    std::vector<char*> envp, argv;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    for (const std::string& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // Between fork and exec in a threaded process only async-signal-safe calls may be made, which
    // is why argv and envp point into vectors built beforehand.
    pid_ = fork();
    if (pid_ == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    output_ = pipeEnds[0];
    if (pid_ < 0) {
        close(output_);
        output_ = -1;
        return;
    }
    reader_ = std::thread([this] { readOutput(); });
}

ClientProcess::~ClientProcess() {
    if (running()) {
        kill(pid_, SIGTERM);
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        // Polls every 5 ms for up to 2 s; running() reaps the child once it exits, so no further
        // waitpid is needed after SIGTERM.
        while (running() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    if (reader_.joinable())
        reader_.join();
    if (output_ >= 0)
        close(output_);
}

bool ClientProcess::running() {
    if (pid_ <= 0 || reaped_)
        return false;
    if (waitpid(pid_, nullptr, WNOHANG) == pid_)
        reaped_ = true;
    return !reaped_;
}

void ClientProcess::readOutput() {
    std::string pending;
    char buffer[512];
    for (;;) {
        const ssize_t got = read(output_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        // Every line completed by this read gets the same time; an unfinished tail waits in
        // `pending` for the next read.
        const auto now = Clock::now();
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            std::lock_guard lock(mutex_);
            lines_.push_back({pending.substr(0, end), now});
        }
        arrived_.notify_all();
    }
    std::lock_guard lock(mutex_);
    ended_ = true;
    arrived_.notify_all();
}

std::size_t ClientProcess::lineCount() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
}

std::optional<ClientProcess::Line> ClientProcess::waitForLine(const std::string& text, std::size_t from,
                                                              Clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    std::optional<Line> found;
    // The predicate rescans from `from` on each wake-up and stops at the first match, or at end of
    // output with `found` left empty.
    arrived_.wait_until(lock, deadline, [&] {
        for (std::size_t i = from; i < lines_.size(); ++i)
            if (lines_[i].text == text) {
                found = lines_[i];
                return true;
            }
        return ended_;
    });
    return found;
}

} // namespace zorbinka::bench
