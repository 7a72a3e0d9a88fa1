/*
 * Measures a running process from outside and judges whether its figures keep growing over a run.
 * Each call to measure yields one sample; the caller fills in seconds and openings, collects the
 * samples, prints them with figureTable and passes them to growth. growth compares each entry of
 * growthLimits against the median of the first half of the samples. Each limit picks its field
 * through a member pointer: kb for the 64-bit memory figures, count for the 32-bit counts.
 */
#include "reliability/ProcessFigures.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace zorbinka::reliability {

namespace {

// Counts every top-level window the process owns, plus all of its descendants, because
// EnumChildWindows also walks grandchildren.
std::uint32_t windowCount(DWORD processId) {
    struct Count {
        DWORD processId;
        std::uint32_t windows = 0;
    } count{processId};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto& c = *reinterpret_cast<Count*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            // Windows belonging to other processes are skipped without being counted.
            if (owner != c.processId)
                return TRUE;
            ++c.windows;
            EnumChildWindows(
                window,
                [](HWND, LPARAM childParam) -> BOOL {
                    // The child callback receives a pointer to the shared counter directly rather
                    // than to the whole Count.
                    ++*reinterpret_cast<std::uint32_t*>(childParam);
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&c.windows));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count.windows;
}

double valueOf(const ProcessFigures& figures, const GrowthLimit& limit) {
    // kb is used when it is set, and count otherwise; every entry in growthLimits sets exactly one
    // of the two.
    return limit.kb ? static_cast<double>(figures.*limit.kb) : static_cast<double>(figures.*limit.count);
}

} // namespace

ProcessFigures measure(HANDLE process, DWORD processId) {
    ProcessFigures figures;
    PROCESS_MEMORY_COUNTERS_EX memory{};
    // cb must give the size of the extended structure, or PrivateUsage is not filled in.
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory)) {
        // When PrivateUsage reads 0, PagefileUsage stands in for it.
        const SIZE_T privateBytes = memory.PrivateUsage ? memory.PrivateUsage : memory.PagefileUsage;
        figures.privateKB = privateBytes / 1024;
        figures.workingSetKB = memory.WorkingSetSize / 1024;
    }
    // GetGuiResources returns 0 when it fails, so a failed reading looks like zero objects.
    figures.gdiObjects = GetGuiResources(process, GR_GDIOBJECTS);
    figures.userObjects = GetGuiResources(process, GR_USEROBJECTS);
    DWORD handles = 0;
    // If the call fails, handles keeps its default value of 0.
    if (GetProcessHandleCount(process, &handles))
        figures.handles = handles;
    figures.windows = windowCount(processId);
    return figures;
}

const std::vector<GrowthLimit>& growthLimits() {
    // The fields in order are the name, kb, count, relative, absolute and perOpeningKB. For
    // private KB with an early median of 20000, max(1000, 1024) allows 1024 KB, plus 6 KB for each
    // opening.
    static const std::vector<GrowthLimit> limits = {
        {"private KB", &ProcessFigures::privateKB, nullptr, 0.05, 1024, 6.0},
        {"working set KB", &ProcessFigures::workingSetKB, nullptr, 0.10, 2048, 6.0},
        {"GDI objects", nullptr, &ProcessFigures::gdiObjects, 0.10, 5},
        {"USER objects", nullptr, &ProcessFigures::userObjects, 0.10, 5},
        {"handles", nullptr, &ProcessFigures::handles, 0.10, 5},
        {"windows", nullptr, &ProcessFigures::windows, 0.0, 3},
    };
    return limits;
}

std::string figureTable(const std::vector<ProcessFigures>& samples) {
    std::ostringstream out;
    out << "| time s | private KB | working set KB | GDI | USER | handles | windows | extended views opened "
           "|\n"
        << "|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const auto& s : samples) {
        char row[160];
        std::snprintf(row, sizeof row, "| %.0f | %llu | %llu | %u | %u | %u | %u | %u |\n", s.seconds,
                      static_cast<unsigned long long>(s.privateKB),
                      static_cast<unsigned long long>(s.workingSetKB), s.gdiObjects, s.userObjects, s.handles,
                      s.windows, s.openings);
        out << row;
    }
    return out.str();
}

std::vector<std::string> growth(const std::vector<ProcessFigures>& samples) {
    std::vector<std::string> grown;
    // With fewer than four samples, the result is this one line, which callers see as a non-empty,
    // failing result.
    if (samples.size() < 4)
        return {"too few samples to judge growth"};
    for (const auto& limit : growthLimits()) {
        std::vector<double> early;
        // The first half is the first size/2 samples; with seven samples, that is samples 0 to 2.
        for (std::size_t i = 0; i < samples.size() / 2; ++i)
            early.push_back(valueOf(samples[i], limit));
        std::sort(early.begin(), early.end());
        // For early values {10, 12, 30, 40}, the even count gives (12+30)/2 = 21.
        const double median = early.size() % 2 ? early[early.size() / 2]
                                               : (early[early.size() / 2 - 1] + early[early.size() / 2]) / 2;
        const double last = valueOf(samples.back(), limit);
        // The early median stands for the samples around a quarter of the way in.
        const double openings = samples.back().openings - samples[samples.size() / 4].openings;
        const double allowed = std::max(median * limit.relative, static_cast<double>(limit.absolute)) +
                               limit.perOpeningKB * openings;
        // For handles with a median of 200, the allowance is max(20, 5) = 20, so a last sample of
        // 221 is flagged while 220 is not.
        if (last > median + allowed) {
            std::ostringstream line;
            line << limit.name << ": last sample " << last << ", median of the first half " << median
                 << ", allowed growth " << allowed;
            grown.push_back(line.str());
        }
    }
    return grown;
}

} // namespace zorbinka::reliability
