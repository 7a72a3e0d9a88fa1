/*
 * Starts a measured program with fork and execv in a fixed environment, noting the time just
 * before the fork. running() reaps the process without blocking, and the destructor ends it. The
 * free functions read any process's processor time and memory from /proc and return nothing when
 * the files cannot be read.
 */
#include "LaunchedProcess.h"

#include "runner/ProcStat.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace zorbinka::bench {

namespace {

std::optional<std::string> fileText(const std::string& path) {
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

LaunchedProcess::LaunchedProcess(const std::vector<std::string>& command, const std::string& display,
                                 const std::string& bus) {
    std::vector<char*> argv;
    for (const auto& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    launchedAt_ = Clock::now();
    pid_ = fork();
    if (pid_ == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        // The same quiet desktop for every program: the runner's own session bus, never
        // the caller's, and no accessibility bridge (a screen reader's cost is not measured).
        setenv("NO_AT_BRIDGE", "1", 1);
        if (bus.empty())
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
        unsetenv("GDK_SCALE");
        unsetenv("GDK_DPI_SCALE");
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        // execv does not search PATH, so the command's first word must be a path. Standard error
        // stays the runner's.
        execv(argv[0], argv.data());
        // A failed exec ends the child with status 127, which running() then reports as an ended
        // process.
        _exit(127);
    }
}

LaunchedProcess::~LaunchedProcess() {
    if (pid_ <= 0 || !running())
        return;
    kill(pid_, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    // running() reaps the process as soon as it exits; it is checked every 5 ms for up to two
    // seconds.
    while (running() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool LaunchedProcess::running() {
    // ended_ records the reap. After that the pid may belong to another process, so later calls no
    // longer ask waitpid.
    if (pid_ <= 0 || ended_)
        return false;
    if (waitpid(pid_, nullptr, WNOHANG) == pid_)
        ended_ = true;
    return !ended_;
}

std::optional<std::chrono::nanoseconds> processorTime(pid_t pid) {
    const std::string folder = "/proc/" + std::to_string(pid);
    std::uint64_t total = 0;
    bool complete = false;
    if (DIR* tasks = opendir((folder + "/task").c_str())) {
        complete = true;
        while (const dirent* entry = readdir(tasks)) {
            if (entry->d_name[0] == '.')
                continue;
            const auto text = fileText(folder + "/task/" + entry->d_name + "/schedstat");
            const auto run = text ? schedstatRunNanoseconds(*text) : std::nullopt;
            // A thread that ended between the listing and the read has nothing to add.
            if (run)
                total += *run;
            else if (!text && access((folder + "/task/" + entry->d_name).c_str(), F_OK) == 0)
                complete = false;
        }
        closedir(tasks);
    }
    // A task that is still listed but whose schedstat could not be read leaves the sum incomplete.
    // In that case, or when the sum is zero, the coarser tick count from the stat file is used
    // instead.
    if (complete && total > 0)
        return std::chrono::nanoseconds(total);
    const auto stat = fileText(folder + "/stat");
    const auto ticks = stat ? statProcessorTicks(*stat) : std::nullopt;
    if (!ticks)
        return std::nullopt;
    // Multiplying before dividing keeps the fractions of a second: 250 ticks at 100 ticks per
    // second give 2,500,000,000 ns.
    return std::chrono::nanoseconds(*ticks * 1000000000ULL /
                                    static_cast<std::uint64_t>(sysconf(_SC_CLK_TCK)));
}

std::optional<double> residentKibibytes(pid_t pid, const char* key) {
    const auto status = fileText("/proc/" + std::to_string(pid) + "/status");
    const auto value = status ? statusKibibytes(*status, key) : std::nullopt;
    if (!value)
        return std::nullopt;
    return static_cast<double>(*value);
}

} // namespace zorbinka::bench
