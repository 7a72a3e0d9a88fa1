/*
 * Starts a server as a child process and reads the address it announces. The child gets a pipe,
 * and the number of the pipe's write end replaces "{fd}" in its arguments. The first line the
 * child writes to that pipe becomes its address, and started() holds only when that line is
 * non-empty. The destructor then ends and reaps the child.
 */
#include "ChildServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zorbinka::bench {

ChildServer::ChildServer(const std::vector<std::string>& command) {
    int announce[2];
    if (pipe(announce) != 0)
        return;
    std::vector<std::string> args = command;
    for (auto& arg : args)
        if (const auto at = arg.find("{fd}"); at != std::string::npos)
            arg.replace(at, 4, std::to_string(announce[1]));
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_ = fork();
    if (pid_ == 0) {
        close(announce[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // The parent closes its own copy of the write end. A child that exits or fails to exec then
    // gives end of file, which ends the loop with no address.
    close(announce[1]);
    pollfd readable{announce[0], POLLIN, 0};
    while (pid_ > 0 && poll(&readable, 1, 10000) > 0) {
        char c = 0;
        if (read(announce[0], &c, 1) != 1 || c == '\n')
            break;
        address_ += c;
    }
    close(announce[0]);
}

ChildServer::~ChildServer() {
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

std::vector<std::string> xvfbCommand() {
    return {"Xvfb", "-displayfd", "{fd}", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"};
}

std::vector<std::string> sessionBusCommand() {
    return {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"};
}

} // namespace zorbinka::bench
