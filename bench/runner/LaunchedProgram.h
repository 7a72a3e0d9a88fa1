#pragma once

// A Windows program started for a measurement: a copy of it in a fresh folder of its
// own, started as a user would start it, ended and cleaned away when the object goes.
// Its processor time and memory come from the operating system's accounting.

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace zorbinka::bench {

using Clock = std::chrono::steady_clock;

// True when this process runs under Wine.
bool underWine();

struct PeakMemory {
    std::size_t workingSet = 0;
    std::size_t pagefile = 0;
};

class LaunchedProgram {
public:
    explicit LaunchedProgram(const std::filesystem::path& exe);
    ~LaunchedProgram();
    LaunchedProgram(const LaunchedProgram&) = delete;
    LaunchedProgram& operator=(const LaunchedProgram&) = delete;

    bool started() const { return process_ != nullptr; }
    DWORD id() const { return processId_; }
    // The thread the program started with, the one that makes its windows.
    DWORD mainThreadId() const { return threadId_; }
    // Taken just before the process was created.
    Clock::time_point launchedAt() const { return launchedAt_; }

    // User plus system time charged to the process so far; nothing when it cannot be read.
    std::optional<std::chrono::nanoseconds> processorTime();
    std::optional<PeakMemory> peakMemory() const;

private:
    std::optional<std::chrono::nanoseconds> linuxProcessorTime();

    std::filesystem::path folder_;
    std::string folderName_;
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
    DWORD threadId_ = 0;
    Clock::time_point launchedAt_{};
    int linuxPid_ = 0;
};

} // namespace zorbinka::bench
