// Measures the real program in the states a user leaves it in, against the bare
// baselines started the same way in the same run, and prints one record per figure
// for scripts/bench.sh to lay out as a table:
//
//   row <TAB> what <TAB> program <TAB> baseline <TAB> unit <TAB> goal kind <TAB> goal
//
// A goal of kind "ratio" holds for program / baseline, "max" for the program's own
// figure, "none" marks a figure without a goal. Each figure is the median of several
// runs; the lines starting with "#" list the single runs behind it.
//
// Usage: zorbinka_bench_runner [--seconds=S] [--runs=N] [--startups=N]
// (--runs=0 measures start-up, size and nothing else.)

#include "LaunchedProgram.h"
#include "ProcStat.h"
#include "Records.h"
#include "baseline/BaselineStartup.h"
#include "e2e/ColorBoard.h"
#include "e2e/Input.h"
#include "e2e/Poll.h"
#include "e2e/Program.h"
#include "e2e/Reading.h"
#include "e2e/WindowQuery.h"
#include "views/extended/AdvancedLayout.h"
#include "views/standard/UkazatelLayout.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zorbinka::bench {
namespace {

using namespace std::chrono_literals;
using e2e::Patch;
using std::chrono::duration;
using std::chrono::milliseconds;

struct Options {
    milliseconds window = 5000ms; // per state and run
    int runs = 3;
    int startups = 9;
};

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* name) -> std::optional<double> {
            const std::string prefix = std::string(name) + "=";
            if (arg.rfind(prefix, 0) != 0)
                return std::nullopt;
            return std::atof(arg.c_str() + prefix.size());
        };
        if (const auto seconds = value("--seconds"))
            options.window = milliseconds(static_cast<long long>(*seconds * 1000));
        else if (const auto runs = value("--runs"))
            options.runs = std::max(0, static_cast<int>(*runs));
        else if (const auto startups = value("--startups"))
            options.startups = std::max(1, static_cast<int>(*startups));
        else
            std::fprintf(stderr, "ignored argument: %s\n", arg.c_str());
    }
    return options;
}

std::filesystem::path besideThisProgram(const wchar_t* name) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path() / name;
}

// ---- The program's windows, seen from outside ------------------------------------

HWND standardViewOf(DWORD processId) {
    for (HWND form : e2e::formsOf(processId))
        if (!e2e::controlOf(form, Advanced_Image13))
            return form;
    return nullptr;
}

HWND extendedViewOf(DWORD processId) {
    for (HWND form : e2e::formsOf(processId))
        if (e2e::controlOf(form, Advanced_Image13))
            return form;
    return nullptr;
}

// One message to the window's thread, the same for the program and the baseline.
bool hasText(HWND field) {
    DWORD_PTR length = 0;
    return field && SendMessageTimeoutW(field, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 1000, &length) &&
           length > 0;
}

std::string systemColourOf(HWND standardView) {
    return e2e::textOf(e2e::controlOf(standardView, Ukazatel_Text4));
}

// ---- Processor time over a fixed window ---------------------------------------------

constexpr Patch stillPatch = e2e::MidPatch;
constexpr auto pointerStep = 50ms;
constexpr auto settleTime = 1s;

void pumpUntil(Clock::time_point end) {
    for (auto now = Clock::now(); now < end; now = Clock::now())
        e2e::pumpFor(std::chrono::duration_cast<milliseconds>(std::min<Clock::duration>(end - now, 100ms)) +
                     1ms);
}

// Leaves the pointer where it is, or moves it to the next patch of the board every
// 50 ms, until `end`.
void drivePointer(const e2e::ColorBoard& board, bool moving, Clock::time_point end) {
    if (!moving)
        return pumpUntil(end);
    int patch = 0;
    for (auto next = Clock::now(); next < end; next += pointerStep) {
        pumpUntil(next);
        const POINT at = board.centreOf(static_cast<Patch>(patch++ % e2e::patchCount));
        SetCursorPos(at.x, at.y);
    }
    pumpUntil(end);
}

std::optional<double> percentOfCore(LaunchedProgram& process, const e2e::ColorBoard& board, bool moving,
                                    Clock::duration window) {
    const auto before = process.processorTime();
    const auto start = Clock::now();
    drivePointer(board, moving, start + window);
    const auto after = process.processorTime();
    const auto end = Clock::now();
    if (!before || !after)
        return std::nullopt;
    return 100.0 * duration<double>(*after - *before).count() / duration<double>(end - start).count();
}

void settle(const e2e::ColorBoard& board) {
    e2e::movePointer(board.centreOf(stillPatch));
    pumpUntil(Clock::now() + settleTime);
}

// ---- The figures ----------------------------------------------------------------------

enum State {
    StandardStill,
    StandardMoving,
    StandardLocked,
    ExtendedStill,
    ExtendedMoving,
    BulkCopyWait,
    BaselineStill,
    BaselineMoving,
    FieldsMoving,
    LoupeStill,
    LoupeMoving,
    stateCount
};

constexpr const char* stateNames[stateCount] = {"standard following, still",
                                                "standard following, moving",
                                                "standard locked",
                                                "extended following, still",
                                                "extended following, moving",
                                                "bulk-copy wait",
                                                "baseline tick, still",
                                                "baseline tick, moving",
                                                "bare fields, moving",
                                                "standard with the loupe open, still",
                                                "standard with the loupe open, moving"};

struct Figures {
    std::array<std::vector<double>, stateCount> cpu;
    std::vector<double> programWorkingSet, programPagefile, baselineWorkingSet, baselinePagefile;
    std::vector<double> programStartup, baselineStartup;

    void add(State state, std::optional<double> percent) {
        if (percent)
            cpu[state].push_back(*percent);
        else
            note(std::string(stateNames[state]) + ": processor time could not be read");
    }
};

void addPeakMemory(const LaunchedProgram& process, std::vector<double>& workingSet,
                   std::vector<double>& pagefile) {
    constexpr double mebibyte = 1024.0 * 1024.0;
    if (const auto peak = process.peakMemory()) {
        workingSet.push_back(static_cast<double>(peak->workingSet) / mebibyte);
        pagefile.push_back(static_cast<double>(peak->pagefile) / mebibyte);
    }
}

// ---- One run of each program --------------------------------------------------------

// Standard view following, then locked, then the extended view following, then a bulk
// copy's waits; false as soon as a state cannot be reached.
bool runProgram(Figures& figures, const e2e::ColorBoard& board, const Options& options) {
    LaunchedProgram program(e2e::programUnderTest());
    HWND standard = nullptr;
    const auto fieldsFilled = [&] {
        standard = standardViewOf(program.id());
        return e2e::isShown(standard) && hasText(e2e::controlOf(standard, Ukazatel_Text4));
    };
    if (!program.started() || !e2e::pollUntil(fieldsFilled, 20s)) {
        note("the program did not start");
        return false;
    }
    const auto reads = [&](Patch patch) {
        return systemColourOf(standard) == e2e::expectedReading(patch).system;
    };

    settle(board);
    figures.add(StandardStill, percentOfCore(program, board, false, options.window));
    figures.add(StandardMoving, percentOfCore(program, board, true, options.window));

    // The loupe open (Ctrl+L): the tick reads its block too. Closed again by Ctrl+L.
    const auto loupeShown = [&] {
        for (HWND form : e2e::formsOf(program.id()))
            if (e2e::textOf(form) == "Lupa" && e2e::isShown(form))
                return true;
        return false;
    };
    if (!e2e::activate(standard)) {
        note("the standard view could not be activated");
        return false;
    }
    e2e::pressKey('L', e2e::Ctrl);
    if (!e2e::pollUntil(loupeShown)) {
        note("Ctrl+L did not open the loupe");
        return false;
    }
    settle(board);
    figures.add(LoupeStill, percentOfCore(program, board, false, options.window));
    figures.add(LoupeMoving, percentOfCore(program, board, true, options.window));
    if (!e2e::activate(standard)) {
        note("the standard view could not be activated");
        return false;
    }
    e2e::pressKey('L', e2e::Ctrl);
    if (!e2e::pollUntil([&] { return !loupeShown(); })) {
        note("Ctrl+L did not close the loupe");
        return false;
    }

    e2e::movePointer(board.centreOf(stillPatch));
    if (!e2e::pollUntil([&] { return reads(stillPatch); }) || !e2e::activate(standard)) {
        note("the standard view did not follow the pointer or could not be activated");
        return false;
    }
    e2e::pressKey(VK_F5);
    e2e::pumpFor(300ms);
    e2e::movePointer(board.centreOf(e2e::RedPatch));
    if (!e2e::holdsFor([&] { return reads(stillPatch); }, 300ms)) {
        note("F5 did not lock the standard view");
        return false;
    }
    settle(board);
    figures.add(StandardLocked, percentOfCore(program, board, false, options.window));

    e2e::pressKey(VK_F6);
    e2e::movePointer(board.centreOf(e2e::RedPatch));
    if (!e2e::pollUntil([&] { return reads(e2e::RedPatch); })) {
        note("F6 did not unlock the standard view");
        return false;
    }
    e2e::movePointer(board.centreOf(stillPatch));
    e2e::pressKey('A', e2e::Ctrl);
    HWND extended = nullptr;
    if (!e2e::pollUntil([&] {
            extended = extendedViewOf(program.id());
            return e2e::isShown(extended) &&
                   e2e::extendedReading(extended) == e2e::expectedReading(stillPatch);
        })) {
        note("Ctrl+A did not open the extended view");
        return false;
    }
    settle(board);
    figures.add(ExtendedStill, percentOfCore(program, board, false, options.window));
    figures.add(ExtendedMoving, percentOfCore(program, board, true, options.window));

    const HWND bulkCopy = e2e::controlOf(extended, Advanced_Command1);
    const HWND progress = e2e::controlOf(extended, Advanced_Label7);
    e2e::movePointer(board.centreOf(stillPatch));
    if (!e2e::activate(extended)) {
        note("the extended view could not be activated");
        return false;
    }
    e2e::pressKey(VK_F5);
    if (!e2e::pollUntil([&] { return e2e::isEnabled(bulkCopy); })) {
        note("F5 did not lock the extended view");
        return false;
    }
    e2e::clickCentreOf(bulkCopy);
    const auto clicked = Clock::now();
    e2e::movePointer(board.centreOf(stillPatch));
    if (!e2e::pollUntil([&] { return e2e::isShown(progress) && e2e::textOf(progress) == "---"; })) {
        note("the bulk copy did not start");
        return false;
    }
    // The three waits end 9 s after the click: measure within them.
    const auto waitsLeft = clicked + 8500ms - Clock::now();
    figures.add(BulkCopyWait,
                percentOfCore(program, board, false, std::min<Clock::duration>(options.window, waitsLeft)));

    addPeakMemory(program, figures.programWorkingSet, figures.programPagefile);
    return true;
}

// True once the baseline's window is on screen; a note says which one did not start.
bool baselineShown(const LaunchedProgram& baseline, const std::string& windowClass) {
    const auto shown = [&] {
        const auto windows = e2e::windowsOf(baseline.id(), windowClass);
        return !windows.empty() && e2e::isShown(windows.front());
    };
    if (baseline.started() && e2e::pollUntil(shown, 20s))
        return true;
    note("the baseline with windows of class " + windowClass + " did not start");
    return false;
}

bool runBaseline(Figures& figures, const e2e::ColorBoard& board, const Options& options) {
    LaunchedProgram baseline(besideThisProgram(L"zorbinka_baseline_tick.exe"));
    if (!baselineShown(baseline, "ZorbinkaBaselineTick"))
        return false;
    settle(board);
    figures.add(BaselineStill, percentOfCore(baseline, board, false, options.window));
    figures.add(BaselineMoving, percentOfCore(baseline, board, true, options.window));
    addPeakMemory(baseline, figures.baselineWorkingSet, figures.baselinePagefile);
    return true;
}

// The floor that nine edit boxes set: a bare window rewriting nine of them whenever the
// pixel changes, with the pointer doing what it does for the program.
bool runFieldsBaseline(Figures& figures, const e2e::ColorBoard& board, const Options& options) {
    LaunchedProgram baseline(besideThisProgram(L"zorbinka_baseline_fields.exe"));
    if (!baselineShown(baseline, "ZorbinkaBaselineFields"))
        return false;
    settle(board);
    figures.add(FieldsMoving, percentOfCore(baseline, board, true, options.window));
    return true;
}

// ---- Start-up ---------------------------------------------------------------------------

// The top-level windows of one thread with the given class. Only that thread's windows
// are listed, so looking costs the window system little while the program starts.
std::vector<HWND> threadWindows(DWORD threadId, const std::string& className) {
    struct Search {
        const std::string& className;
        std::vector<HWND> found;
    } search{className, {}};
    EnumThreadWindows(
        threadId,
        [](HWND window, LPARAM param) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(param);
            if (e2e::classOf(window) == s.className)
                s.found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Milliseconds from just before the process is created to the first look that finds
// its field filled. The field is looked up until it exists and then kept.
std::optional<double> startupMilliseconds(const std::filesystem::path& exe,
                                          const std::function<HWND(DWORD)>& fieldOf) {
    LaunchedProgram process(exe);
    if (!process.started())
        return std::nullopt;
    const auto deadline = process.launchedAt() + 20s;
    HWND field = nullptr;
    while (Clock::now() < deadline) {
        if (!field)
            field = fieldOf(process.mainThreadId());
        if (hasText(field))
            return duration<double, std::milli>(Clock::now() - process.launchedAt()).count();
        e2e::pumpFor(1ms);
    }
    return std::nullopt;
}

HWND programField(DWORD threadId) {
    for (HWND form : threadWindows(threadId, "ZorbinkaForm"))
        if (!e2e::controlOf(form, Advanced_Image13))
            return e2e::controlOf(form, Ukazatel_Text4);
    return nullptr;
}

HWND baselineField(DWORD threadId) {
    const auto windows = threadWindows(threadId, "ZorbinkaBaselineStartup");
    return windows.empty() ? nullptr : GetDlgItem(windows.front(), baselineFieldId);
}

void measureStartups(Figures& figures, const Options& options) {
    const auto program = e2e::programUnderTest();
    const auto baseline = besideThisProgram(L"zorbinka_baseline_startup.exe");
    // One start of each first, so neither pays alone for a cold file cache.
    startupMilliseconds(program, programField);
    startupMilliseconds(baseline, baselineField);
    for (int i = 0; i < options.startups; ++i) {
        if (const auto ms = startupMilliseconds(program, programField))
            figures.programStartup.push_back(*ms);
        if (const auto ms = startupMilliseconds(baseline, baselineField))
            figures.baselineStartup.push_back(*ms);
    }
}

// ---- Output -------------------------------------------------------------------------------

double fileKibibytes(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return error ? 0.0 : static_cast<double>(size) / 1024.0;
}

int run(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    e2e::becomeDpiAware();
    char settings[160];
    std::snprintf(settings, sizeof settings, "%d runs of %.1f s per state, %d start-ups each", options.runs,
                  duration<double>(options.window).count(), options.startups);
    note(settings);
    note(underWine() ? "processor time from Linux's accounting of the Wine processes"
                     : "processor time from GetProcessTimes");

    const e2e::ColorBoard board;
    if (!board.onScreen()) {
        note("the colour board cannot be read back from the screen");
        return 1;
    }

    Figures figures;
    measureStartups(figures, options);
    for (int i = 0; i < options.runs; ++i) {
        // Taking turns spreads any drift of the machine over both sides.
        if (i % 2 == 0) {
            runProgram(figures, board, options);
            runBaseline(figures, board, options);
            runFieldsBaseline(figures, board, options);
        } else {
            runFieldsBaseline(figures, board, options);
            runBaseline(figures, board, options);
            runProgram(figures, board, options);
        }
    }

    const auto& cpu = figures.cpu;
    row("Standard view following, pointer still", cpu[StandardStill], cpu[BaselineStill], "% core", "ratio",
        1.2);
    row("Standard view following, pointer moving", cpu[StandardMoving], cpu[BaselineMoving], "% core",
        "ratio", 2);
    row("Standard view locked (F5)", cpu[StandardLocked], {}, "% core", "none", 0);
    // The tick with the loupe's block against the tick without it, in the same runs.
    row("Loupe open, pointer moving, against the loupe closed", cpu[LoupeMoving], cpu[StandardMoving],
        "% core", "ratio", 1.3);
    row("Loupe open, pointer still, against the loupe closed", cpu[LoupeStill], cpu[StandardStill], "% core",
        "none", 0);
    row("Extended view following, pointer still", cpu[ExtendedStill], cpu[BaselineStill], "% core", "ratio",
        1.2);
    // The budget names the standard view with the pointer moving; the extended view
    // rewrites two sets of nine fields per colour (its own and the hidden standard
    // view's), so its row is shown without a goal.
    row("Extended view following, pointer moving", cpu[ExtendedMoving], cpu[BaselineMoving], "% core", "none",
        0);
    // Not goals: what the program costs beyond nine edit boxes rewritten per colour.
    row("Standard view moving, against a bare window rewriting nine edit boxes", cpu[StandardMoving],
        cpu[FieldsMoving], "% core", "none", 0);
    row("Extended view moving, against a bare window rewriting nine edit boxes", cpu[ExtendedMoving],
        cpu[FieldsMoving], "% core", "none", 0);
    row("Extended view, bulk-copy wait", cpu[BulkCopyWait], cpu[BaselineStill], "% core", "max", 1);
    // The hidden standard view goes on sampling during the waits; what the waiting adds
    // is the difference to the bare tick measured in the same run.
    std::vector<double> waitBeyondTick;
    for (std::size_t i = 0; i < std::min(cpu[BulkCopyWait].size(), cpu[BaselineStill].size()); ++i)
        waitBeyondTick.push_back(cpu[BulkCopyWait][i] - cpu[BaselineStill][i]);
    row("Extended view, bulk-copy wait, beyond the bare tick's sampling", waitBeyondTick, {}, "% core", "max",
        1);
    row("Start-up to first filled field", figures.programStartup, figures.baselineStartup, "ms", "ratio",
        1.3);
    row("Size of the .exe", {fileKibibytes(e2e::programUnderTest())},
        {fileKibibytes(besideThisProgram(L"zorbinka_baseline_tick.exe"))}, "KiB", "max", 1024);
    row("Peak working set", figures.programWorkingSet, figures.baselineWorkingSet, "MiB", "none", 0);
    row("Peak pagefile usage", figures.programPagefile, figures.baselinePagefile, "MiB", "none", 0);
    return 0;
}

} // namespace
} // namespace zorbinka::bench

int main(int argc, char** argv) {
    return zorbinka::bench::run(argc, argv);
}
