#pragma once

// What a process holds, as another process can measure it: memory, GDI and USER objects,
// kernel handles and windows.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zorbinka::reliability {

struct ProcessFigures {
    double seconds = 0;          // since the first sample
    std::uint64_t privateKB = 0; // PrivateUsage (PagefileUsage where that is missing)
    std::uint64_t workingSetKB = 0;
    std::uint32_t gdiObjects = 0;
    std::uint32_t userObjects = 0;
    std::uint32_t handles = 0;
    std::uint32_t windows = 0;  // the process's windows and all their child windows
    std::uint32_t openings = 0; // extended views opened so far, counted by the caller
};

ProcessFigures measure(HANDLE process, DWORD processId);

// One measure that must not keep growing, and how much noise it is allowed.
struct GrowthLimit {
    const char* name;
    std::uint64_t ProcessFigures::*kb = nullptr;
    std::uint32_t ProcessFigures::*count = nullptr;
    double relative;        // of the early median
    std::uint64_t absolute; // at least this much
    // Under Wine the version 6 common controls keep memory for every control made with a
    // font and then destroyed: a plain Win32 program making and destroying the same kinds
    // of controls grows by about 2 KB a window. Memory may grow this much for each extended
    // view opened (about 4 KB) with the About windows the soak opens alongside.
    double perOpeningKB = 0;
};

const std::vector<GrowthLimit>& growthLimits();

// The table of samples, one row each.
std::string figureTable(const std::vector<ProcessFigures>& samples);

// Measures whose last sample lies above the median of the first half of the samples by
// more than their limit, one line each; empty when nothing grew.
std::vector<std::string> growth(const std::vector<ProcessFigures>& samples);

} // namespace zorbinka::reliability
