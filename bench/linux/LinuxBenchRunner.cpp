// Measures the native Linux program against bare baselines started the same way in the
// same run, on an Xvfb of the runner's own, and prints one record per figure for
// scripts/bench.sh to lay out in the same table as the Windows figures:
//
//   row <TAB> what <TAB> program <TAB> baseline <TAB> unit <TAB> goal kind <TAB> goal
//
// Processor time is the program's plus the X server's (the X server draws what the
// program asks for and answers its pixel reads), as % of one core. Each figure is the
// median of several runs; the lines starting with "#" list the single runs behind it.
//
// Usage: zorbinka_linux_bench_runner [--seconds=S] [--runs=N] [--startups=N]
//                                    [--program=PATH | --stand-in]
// (--runs=0 measures start-up and memory alone; --stand-in measures the start-up
// baseline sampling every tick in the program's place.)

#include "BenchScreen.h"
#include "ChildServer.h"
#include "LaunchedProcess.h"
#include "linux/CommandLine.h"
#include "runner/ProcStat.h"
#include "runner/Records.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zorbinka::bench {
namespace {

using namespace std::chrono_literals;
using std::chrono::duration;
using std::chrono::milliseconds;
using Command = std::vector<std::string>;

struct Options {
    milliseconds window = 5000ms; // per state and run
    int runs = 3;
    int startups = 9;
    std::string program;
    bool standIn = false;
};

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* name) { return optionValue(arg, name); };
        if (const auto seconds = value("--seconds"))
            options.window = milliseconds(static_cast<long long>(std::atof(seconds->c_str()) * 1000));
        else if (const auto runs = value("--runs"))
            options.runs = std::max(0, std::atoi(runs->c_str()));
        else if (const auto startups = value("--startups"))
            options.startups = std::max(1, std::atoi(startups->c_str()));
        else if (const auto program = value("--program"))
            options.program = *program;
        else if (arg == "--stand-in")
            options.standIn = true;
        else
            std::fprintf(stderr, "ignored argument: %s\n", arg.c_str());
    }
    if (options.program.empty())
        options.program = besideThisProgram("zorbinka");
    return options;
}

// ---- Processor time over a fixed window ---------------------------------------------

constexpr auto pointerStep = 10ms;
constexpr auto settleTime = 1s;
constexpr auto memoryAfter = 1s;
constexpr auto startDeadline = 20s;

// Keeps the board painted until `end`; the pointer stays where it is.
void pumpUntil(BenchScreen& screen, Clock::time_point end) {
    for (auto now = Clock::now(); now < end; now = Clock::now()) {
        screen.pump();
        std::this_thread::sleep_for(std::min<Clock::duration>(end - now, 20ms));
    }
}

// Moves the pointer to the next patch, of another colour, every 10 ms until `end`.
void movePointer(BenchScreen& screen, Clock::time_point end) {
    int patch = 0;
    for (auto next = Clock::now(); next < end; next += pointerStep) {
        std::this_thread::sleep_until(next);
        screen.pointAt(++patch % BenchScreen::patchCount);
        screen.pump();
    }
}

void settle(BenchScreen& screen) {
    screen.pointAt(BenchScreen::stillPatch);
    pumpUntil(screen, Clock::now() + settleTime);
}

// Processor time as % of one core over the window: the process's and the X server's.
struct Share {
    double process = 0, server = 0;
    double total() const { return process + server; }
};

std::optional<Share> shareOfCore(pid_t process, pid_t server, BenchScreen& screen, bool moving,
                                 Clock::duration window) {
    const auto processBefore = processorTime(process);
    const auto serverBefore = processorTime(server);
    const auto start = Clock::now();
    if (moving)
        movePointer(screen, start + window);
    else
        pumpUntil(screen, start + window);
    const auto processAfter = processorTime(process);
    const auto serverAfter = processorTime(server);
    const double seconds = duration<double>(Clock::now() - start).count();
    if (!processBefore || !serverBefore || !processAfter || !serverAfter)
        return std::nullopt;
    const auto percent = [&](std::chrono::nanoseconds used) {
        return 100.0 * duration<double>(used).count() / seconds;
    };
    return Share{percent(*processAfter - *processBefore), percent(*serverAfter - *serverBefore)};
}

// ---- The figures ----------------------------------------------------------------------

enum State { ProgramStill, ProgramMoving, XlibStill, XlibMoving, FieldsMoving, stateCount };

constexpr const char* stateNames[stateCount] = {
    "program, pointer still", "program, colour changing", "bare Xlib tick, pointer still",
    "bare Xlib tick, colour changing", "bare GTK fields, colour changing"};

struct Figures {
    std::array<std::vector<double>, stateCount> total, process;
    std::vector<double> programStartup, baselineStartup;
    std::vector<double> programRss, baselineRss, programPeak, baselinePeak;

    void add(State state, std::optional<Share> share) {
        if (!share) {
            note(std::string(stateNames[state]) + ": processor time could not be read");
            return;
        }
        total[state].push_back(share->total());
        process[state].push_back(share->process);
    }
};

struct Programs {
    Command program, xlibTick, gtkFields, gtkStartup;
};

// ---- Starting a program and seeing its swatch -----------------------------------------

// Milliseconds from just before the fork to the first look that finds the process's
// window showing the still patch's colour in its swatch; nothing while it does not.
std::optional<double> untilSwatchShows(BenchScreen& screen, LaunchedProcess& process) {
    const Colour colour = BenchScreen::colourOf(BenchScreen::stillPatch);
    Window window = 0;
    while (process.running() && Clock::now() < process.launchedAt() + startDeadline) {
        if (!window)
            window = screen.mappedWindowOf(process.id());
        if (window && screen.swatchShows(window, colour))
            return duration<double, std::milli>(Clock::now() - process.launchedAt()).count();
        std::this_thread::sleep_for(1ms);
    }
    return std::nullopt;
}

// One bench on one X server: the programs to start, where they show, what was measured.
struct Bench {
    const ChildServer& server;
    std::string display, bus;
    BenchScreen& screen;
    Programs programs;
    Options options;
    Figures figures;

    // The pointer rests on the still patch before the process starts, so that its first
    // reading is that colour.
    LaunchedProcess launch(const Command& command) {
        screen.pointAt(BenchScreen::stillPatch);
        screen.forgetMapped();
        return LaunchedProcess(command, display, bus);
    }

    // Started once its swatch shows the still patch's colour; a note says when not.
    std::optional<double> start(LaunchedProcess& process, const char* what) {
        const auto startup = process.started() ? untilSwatchShows(screen, process) : std::nullopt;
        if (!startup)
            note(std::string(what) + " did not show the colour under the pointer in its swatch");
        return startup;
    }

    // One start, to the swatch and then one second on, with the memory read then.
    void startOnce(const Command& command, const char* what, std::vector<double>* startups,
                   std::vector<double>* rss, std::vector<double>* peak) {
        LaunchedProcess process = launch(command);
        const auto startup = start(process, what);
        if (!startup)
            return;
        pumpUntil(screen, Clock::now() + memoryAfter);
        const auto resident = residentKibibytes(process.id(), "VmRSS");
        const auto highWater = residentKibibytes(process.id(), "VmHWM");
        if (!startups)
            return;
        startups->push_back(*startup);
        if (resident)
            rss->push_back(*resident / 1024);
        if (highWater)
            peak->push_back(*highWater / 1024);
    }

    void measureStartups() {
        // One start of each first, so neither pays alone for a cold file cache.
        startOnce(programs.program, "the program", nullptr, nullptr, nullptr);
        startOnce(programs.gtkStartup, "the start-up baseline", nullptr, nullptr, nullptr);
        for (int i = 0; i < options.startups; ++i) {
            startOnce(programs.program, "the program", &figures.programStartup, &figures.programRss,
                      &figures.programPeak);
            startOnce(programs.gtkStartup, "the start-up baseline", &figures.baselineStartup,
                      &figures.baselineRss, &figures.baselinePeak);
        }
    }

    std::optional<Share> share(LaunchedProcess& process, bool moving) {
        return shareOfCore(process.id(), server.id(), screen, moving, options.window);
    }

    void runProgram() {
        LaunchedProcess program = launch(programs.program);
        if (!start(program, "the program"))
            return;
        settle(screen);
        figures.add(ProgramStill, share(program, false));
        figures.add(ProgramMoving, share(program, true));
    }

    // The Xlib baseline has no window: it is measured once it has run for a while.
    void runXlibTick() {
        LaunchedProcess tick = launch(programs.xlibTick);
        settle(screen);
        if (!tick.running()) {
            note("the bare Xlib tick did not start");
            return;
        }
        figures.add(XlibStill, share(tick, false));
        figures.add(XlibMoving, share(tick, true));
    }

    void runGtkFields() {
        LaunchedProcess fields = launch(programs.gtkFields);
        if (!start(fields, "the bare GTK fields"))
            return;
        settle(screen);
        figures.add(FieldsMoving, share(fields, true));
    }

    void measureProcessorTime() {
        for (int i = 0; i < options.runs; ++i) {
            // Taking turns spreads any drift of the machine over both sides.
            if (i % 2 == 0) {
                runProgram();
                runXlibTick();
                runGtkFields();
            } else {
                runGtkFields();
                runXlibTick();
                runProgram();
            }
        }
    }
};

// ---- Output -------------------------------------------------------------------------------

void printRows(const Figures& figures) {
    const auto& total = figures.total;
    const auto& process = figures.process;
    row("Linux: pointer still, against a bare Xlib tick (program + X server)", total[ProgramStill],
        total[XlibStill], "% core", "ratio", 1.2);
    row("Linux: colour changing every tick, against bare GTK fields (program + X server)",
        total[ProgramMoving], total[FieldsMoving], "% core", "ratio", 1.2);
    // Not goals: the same states against the bare tick, and the processes without the
    // X server's share, to show where the time goes.
    row("Linux: colour changing every tick, against a bare Xlib tick (program + X server)",
        total[ProgramMoving], total[XlibMoving], "% core", "none", 0);
    row("Linux: pointer still, processes alone, against a bare Xlib tick", process[ProgramStill],
        process[XlibStill], "% core", "none", 0);
    row("Linux: colour changing every tick, processes alone, against bare GTK fields", process[ProgramMoving],
        process[FieldsMoving], "% core", "none", 0);
    row("Linux: start-up to the swatch showing the colour, against a minimal GTK window",
        figures.programStartup, figures.baselineStartup, "ms", "ratio", 1.3);
    row("Linux: resident memory 1 s after start (VmRSS), against a minimal GTK window", figures.programRss,
        figures.baselineRss, "MiB", "ratio", 1.3);
    row("Linux: peak resident memory 1 s after start (VmHWM), against a minimal GTK window",
        figures.programPeak, figures.baselinePeak, "MiB", "ratio", 1.3);
}

int run(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    const std::string startupBaseline = besideThisProgram("zorbinka_linux_baseline_startup");
    Programs programs{{options.program},
                      {besideThisProgram("zorbinka_linux_baseline_xlib")},
                      {besideThisProgram("zorbinka_linux_baseline_fields")},
                      {startupBaseline}};
    if (options.standIn)
        programs.program = {startupBaseline, "--keep-sampling"};
    else if (access(options.program.c_str(), X_OK) != 0) {
        note("no program at " + options.program + "; build the zorbinka target or pass --stand-in");
        return 1;
    }
    char settings[160];
    std::snprintf(settings, sizeof settings, "%d runs of %.1f s per state, %d start-ups each", options.runs,
                  duration<double>(options.window).count(), options.startups);
    note(settings);
    note(options.standIn ? "program: a stand-in (the start-up baseline sampling every tick)"
                         : "program: " + options.program);

    const ChildServer server(xvfbCommand());
    if (!server.started()) {
        note("Xvfb could not be started");
        return 1;
    }
    const std::string display = ":" + server.address();
    // Without dbus-daemon the programs find no session bus, and say so on stderr.
    const ChildServer bus(sessionBusCommand());
    if (!bus.started())
        note("no dbus-daemon: the programs run without a session bus");
    BenchScreen screen(display);
    if (!screen.open() || !screen.boardReadsBack()) {
        note("the colour board cannot be read back from the screen");
        return 1;
    }
    Bench bench{server, display, bus.address(), screen, programs, options, {}};
    bench.measureStartups();
    bench.measureProcessorTime();
    printRows(bench.figures);
    return 0;
}

} // namespace
} // namespace zorbinka::bench

int main(int argc, char** argv) {
    return zorbinka::bench::run(argc, argv);
}
