// Measures the native Linux program in a GNOME Wayland session, where it reads the screen
// through the ScreenCast portal's PipeWire streams, against bare clients started the same
// way in the same session. Run inside tests/linux-wayland/run-gnome-session.sh (which
// scripts/bench.sh does); prints the same records as the X11 runner:
//
//   row <TAB> what <TAB> program <TAB> baseline <TAB> unit <TAB> goal kind <TAB> goal
//
// Processor time is the measured process's plus the session's (mutter, XWayland,
// PipeWire, WirePlumber and both portals: the compositor renders and sends the frames the
// streams carry), as % of one core, a median of several runs. The colour board is a
// native Wayland client of the tests' own on the first monitor; input goes through
// mutter's remote desktop. Latency is from the moment a change is on the screen to the
// program's new text in its "HTML formát:" field as a screen reader receives it (AT-SPI's
// text-changed event), or to the bare client's line on its standard output.
//
// Usage: zorbinka_linux_wayland_bench_runner [--seconds=S] [--runs=N] [--samples=N]
//                                            [--caps=30,15,60] [--program=PATH]
// (--samples is per kind of latency and cap; the first cap is the default one, measured
// without ZORBINKA_SCREENCAST_MAX_FPS set, and the bare client's latency is taken there.)
// The program is also measured with its loupe open, still and moving.

#include "ClientProcess.h"
#include "SessionProcesses.h"
#include "linux/FieldTextEvents.h"

#include "linux-e2e/Desktop.h"
#include "linux-e2e/Program.h"
#include "linux-e2e/Views.h"
#include "linux-wayland/MutterInput.h"
#include "linux-wayland/PortalDialog.h"
#include "linux-wayland/WaylandBoard.h"
#include "linux/CommandLine.h"
#include "runner/ProcStat.h"
#include "runner/Records.h"

#include <X11/keysym.h>
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace zorbinka::bench {
namespace {

using namespace std::chrono_literals;
using std::chrono::duration;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;
using linux_e2e::Accessible;
using linux_e2e::Point;
using linux_e2e::View;
using namespace linux_wayland;

struct Options {
    milliseconds window = 3000ms; // per state and run
    int runs = 3;
    int samples = 20;
    std::vector<int> caps{30, 15, 60};
    std::string program;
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
        else if (const auto samples = value("--samples"))
            options.samples = std::max(0, std::atoi(samples->c_str()));
        else if (const auto caps = value("--caps")) {
            options.caps.clear();
            std::istringstream list(*caps);
            for (std::string cap; std::getline(list, cap, ',');)
                if (const int fps = std::atoi(cap.c_str()); fps >= 1 && fps <= 240)
                    options.caps.push_back(fps);
        } else if (const auto program = value("--program"))
            options.program = *program;
        else if (!value("--startups")) // the X11 runner's, given to both by bench.sh
            std::fprintf(stderr, "ignored argument: %s\n", arg.c_str());
    }
    if (options.program.empty())
        options.program = besideThisProgram("zorbinka");
    if (options.caps.empty())
        options.caps.push_back(30);
    return options;
}

// ---- Figures --------------------------------------------------------------------------

constexpr auto changeStep = 80ms; // a pointer move or a repaint while the screen changes
constexpr auto settleTime = 1s;
constexpr auto startDeadline = 30s;
constexpr auto answerDeadline = 2s;
constexpr auto sampleGap = 100ms;
// Streams nobody reads pause after 250 ms; this is well past that.
constexpr auto pauseTime = 750ms;

double milliseconds_(Clock::duration span) {
    return duration<double, std::milli>(span).count();
}

enum State {
    ProgramStill,
    TickStill,
    ProgramPointer,
    PortalPointer,
    ProgramScreen,
    PortalScreen,
    FieldsPointer,
    FieldsScreen,
    ProgramLocked,
    LoupeStill,
    LoupePointer,
    stateCount
};

constexpr const char* stateNames[stateCount] = {"program, pointer still",
                                                "session with a bare tick, pointer still",
                                                "program, pointer moving",
                                                "bare portal client, pointer moving",
                                                "program, screen changing",
                                                "bare portal client, screen changing",
                                                "bare portal fields, pointer moving",
                                                "bare portal fields, screen changing",
                                                "program, locked",
                                                "program with its loupe open, pointer still",
                                                "program with its loupe open, pointer moving"};

struct Latencies {
    std::vector<double> repaint, move;
    int missed = 0;
};

struct Figures {
    // With the session's share and without it.
    std::array<std::vector<double>, stateCount> total, process;
    // The process's wake-ups a second, all its threads together.
    std::array<std::vector<double>, stateCount> wakeups;
    std::map<int, Latencies> program; // by frame rate cap
    Latencies portal;
};

std::string htmlOf(Rgb colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    return text;
}

// ---- The bench ------------------------------------------------------------------------

class WaylandBench {
public:
    WaylandBench(const Options& options, pid_t sessionShell)
        : options_(options), input_(bus_), board_(0), dialog_(bus_), sessionShell_(sessionShell) {
        for (int patch = 0; patch < patchCount; ++patch)
            colours_[patch] = patchRgb(Patch(patch));
    }

    bool prepare() {
        if (!input_.started()) {
            note("no input through mutter: " + input_.failure());
            return false;
        }
        if (!board_.shown()) {
            note("the colour board did not show: " + board_.transcript());
            return false;
        }
        std::string found;
        for (const SessionProcess& process : findSessionProcesses(sessionShell_)) {
            session_.push_back(process.id);
            found += " " + process.name;
        }
        note("session processes measured:" + (found.empty() ? std::string(" none") : found));
        if (session_.size() < sessionProcessNames().size())
            note("some of the session's processes were not found; its share is incomplete");
        return pointAt(stillPatch);
    }

    void measureProcessorTime() {
        for (int run = 0; run < options_.runs; ++run) {
            // Taking turns spreads any drift of the machine over all sides.
            if (run % 2 == 0) {
                runProgram();
                runPortalClient();
                runPortalFields();
                runTick();
            } else {
                runTick();
                runPortalFields();
                runPortalClient();
                runProgram();
            }
        }
    }

    void measureLatency() {
        for (std::size_t i = 0; i < options_.caps.size(); ++i) {
            const int cap = options_.caps[i];
            auto program = startProgram(i == 0 ? std::nullopt : std::optional<int>(cap));
            if (!program)
                continue;
            FieldTextEvents events(htmlField(*program));
            if (!events.listening()) {
                note("no text-changed events from the program's HTML field");
                continue;
            }
            TextWatch watch{[&] { return events.count(); },
                            [&](const std::string& text, std::size_t from,
                                Clock::time_point deadline) -> std::optional<Clock::time_point> {
                                const auto change = events.waitFor(text, from, deadline);
                                return change ? std::optional(change->arrived) : std::nullopt;
                            }};
            sampleLatencies(watch, figures_.program[cap]);
        }
        // The bare client at the default cap.
        auto client = startPortalClient(options_.caps.front());
        if (!client)
            return;
        TextWatch watch{[&] { return client->lineCount(); },
                        [&](const std::string& text, std::size_t from,
                            Clock::time_point deadline) -> std::optional<Clock::time_point> {
                            const auto line = client->waitForLine(text, from, deadline);
                            return line ? std::optional(line->arrived) : std::nullopt;
                        }};
        sampleLatencies(watch, figures_.portal);
    }

    void printRows() const;

private:
    // Far from the top left corner, where the program's window opens.
    static constexpr Patch stillPatch = GreenPatch;

    struct TextWatch {
        std::function<std::size_t()> mark;
        std::function<std::optional<Clock::time_point>(const std::string&, std::size_t, Clock::time_point)>
            waitFor;
    };

    bool pointAt(Patch patch) {
        pointer_ = patch;
        return input_.moveTo(board_.centreOf(patch));
    }

    Rgb nextRepaintColour() {
        // Steps that never come back to a colour soon and never hit a patch's own.
        ++repaints_;
        return {int((repaints_ * 53 + 17) % 256), int((repaints_ * 97 + 71) % 256),
                int((repaints_ * 29 + 151) % 256)};
    }

    bool repaintUnderPointer() {
        const Rgb colour = nextRepaintColour();
        colours_[pointer_] = colour;
        return board_.paint(pointer_, colour);
    }

    // The next patch along that the program's window leaves free and whose colour differs
    // from the one under the pointer.
    Patch nextPatch() const {
        for (int step = 1; step < patchCount; ++step) {
            const Patch patch = Patch((pointer_ + step) % patchCount);
            if (!covered_[patch] && !(colours_[patch] == colours_[pointer_]))
                return patch;
        }
        return pointer_;
    }

    // ---- Processor time ----

    // % of one core used by the processes over the window while `activity` runs, with
    // and without the session's processes.
    struct Share {
        double total = 0, process = 0, wakeups = 0;
    };

    template <typename Activity> std::optional<Share> shareOfCore(pid_t process, Activity activity) {
        const auto processBefore = threadTimesOf({process});
        const auto sessionBefore = threadTimesOf(session_);
        const auto switchesBefore = threadSwitchesOf(process);
        const auto start = Clock::now();
        activity(start + options_.window);
        const auto processAfter = threadTimesOf({process});
        const auto sessionAfter = threadTimesOf(session_);
        const auto switchesAfter = threadSwitchesOf(process);
        const double seconds = duration<double>(Clock::now() - start).count();
        if (!processBefore || !sessionBefore || !processAfter || !sessionAfter || !switchesBefore ||
            !switchesAfter)
            return std::nullopt;
        const auto percent = [&](std::chrono::nanoseconds used) {
            return 100.0 * duration<double>(used).count() / seconds;
        };
        const double alone = percent(timeUsedBetween(*processBefore, *processAfter));
        return Share{alone + percent(timeUsedBetween(*sessionBefore, *sessionAfter)), alone,
                     static_cast<double>(switchesBetween(*switchesBefore, *switchesAfter)) / seconds};
    }

    void add(State state, std::optional<Share> share) {
        if (!share) {
            note(std::string(stateNames[state]) + ": processor time could not be read");
            return;
        }
        figures_.total[state].push_back(share->total);
        figures_.process[state].push_back(share->process);
        figures_.wakeups[state].push_back(share->wakeups);
    }

    static void stayStill(Clock::time_point end) { std::this_thread::sleep_until(end); }

    void movePointer(Clock::time_point end) {
        for (auto next = Clock::now(); next < end; next += changeStep) {
            std::this_thread::sleep_until(next);
            pointAt(nextPatch());
        }
    }

    void changeScreen(Clock::time_point end) {
        for (auto next = Clock::now(); next < end; next += changeStep) {
            std::this_thread::sleep_until(next);
            repaintUnderPointer();
        }
    }

    void settle() {
        pointAt(stillPatch);
        std::this_thread::sleep_for(settleTime);
    }

    void measureChanges(pid_t process, State pointerState, State screenState) {
        settle();
        add(pointerState, shareOfCore(process, [this](Clock::time_point end) { movePointer(end); }));
        settle();
        add(screenState, shareOfCore(process, [this](Clock::time_point end) { changeScreen(end); }));
    }

    void runProgram() {
        auto program = startProgram(std::nullopt);
        if (!program)
            return;
        const pid_t id = program->id();
        settle();
        add(ProgramStill, shareOfCore(id, stayStill));
        measureChanges(id, ProgramPointer, ProgramScreen);
        if (toggleLoupe(*program, true)) {
            settle();
            add(LoupeStill, shareOfCore(id, stayStill));
            add(LoupePointer, shareOfCore(id, [this](Clock::time_point end) { movePointer(end); }));
            if (!toggleLoupe(*program, false))
                return;
        }
        if (!lock(*program))
            return;
        std::this_thread::sleep_for(pauseTime);
        add(ProgramLocked, shareOfCore(id, stayStill));
    }

    void runPortalClient() {
        auto client = startPortalClient(options_.caps.front());
        if (client)
            measureChanges(client->id(), PortalPointer, PortalScreen);
    }

    void runPortalFields() {
        auto client = startPortalClient(options_.caps.front(), true);
        if (client)
            measureChanges(client->id(), FieldsPointer, FieldsScreen);
    }

    void runTick() {
        ClientProcess tick({besideThisProgram("zorbinka_linux_baseline_portal"), "--tick-only"}, {});
        if (!tick.waitForLine("ticking", 0, Clock::now() + 5s)) {
            note("the bare tick did not start");
            return;
        }
        settle();
        add(TickStill, shareOfCore(tick.id(), stayStill));
    }

    // ---- Starting the measured processes ----

    // Answers the portal's dialog when it is open: every monitor, shared.
    bool answerDialog() {
        if (!dialog_.isOpen())
            return false;
        if (!dialog_.waitFor(10s) || !dialog_.selectAllMonitors() || !dialog_.share()) {
            note("the portal's dialog could not be answered: " + dialog_.describe());
            return false;
        }
        if (dialogAnswered_)
            note("the portal asked again although a restore token was kept");
        dialogAnswered_ = true;
        // Closing takes a moment, in which the dialog still looks open but lists nothing.
        linux_e2e::pollUntil([&] { return !dialog_.isOpen(); }, 10s);
        return true;
    }

    Accessible htmlField(linux_e2e::Program& program) {
        linux_e2e::Ui ui(program.id());
        return ui.field(View::Standard, 8);
    }

    // Started once its HTML field shows the colour under the pointer; `cap` sets
    // ZORBINKA_SCREENCAST_MAX_FPS, none leaves the program's default.
    std::unique_ptr<linux_e2e::Program> startProgram(std::optional<int> cap) {
        pointAt(stillPatch);
        if (cap)
            setenv("ZORBINKA_SCREENCAST_MAX_FPS", std::to_string(*cap).c_str(), 1);
        auto program = std::make_unique<linux_e2e::Program>();
        const bool started = program->installed() && program->start();
        unsetenv("ZORBINKA_SCREENCAST_MAX_FPS");
        if (!started) {
            note("the program did not start: " + program->errorOutput());
            return nullptr;
        }
        linux_e2e::Ui ui(program->id());
        const std::string expected = htmlOf(colours_[pointer_]);
        const bool ready = linux_e2e::pollUntil(
            [&] {
                answerDialog();
                return ui.field(View::Standard, 8).text() == expected;
            },
            startDeadline);
        if (!ready) {
            note("the program did not show " + expected + " under the pointer but \"" +
                 ui.field(View::Standard, 8).text() + "\" " + program->errorOutput());
            return nullptr;
        }
        noteWindowOnce(ui);
        return program;
    }

    // The patches whose centres the program's window covers are left out of the moves
    // from its first start on (the window opens at the same place each time).
    void noteWindowOnce(linux_e2e::Ui& ui) {
        if (windowNoted_)
            return;
        windowNoted_ = true;
        const auto area = ui.window(View::Standard).extents();
        // Room for the title bar mutter draws above the window's content.
        const linux_e2e::Rect framed{area.x - 8, area.y - 48, area.width + 16, area.height + 56};
        for (int patch = 0; patch < patchCount; ++patch)
            if (framed.contains(board_.centreOf(Patch(patch))))
                covered_[patch] = true;
        if (covered_[stillPatch])
            note("the program's window covers the patch the pointer rests on");
    }

    // With `withFields`, in the bare GTK picker's window (without an accessibility bridge,
    // as nothing reads it).
    std::unique_ptr<ClientProcess> startPortalClient(int cap, bool withFields = false) {
        pointAt(stillPatch);
        std::vector<std::string> command{besideThisProgram("zorbinka_linux_baseline_portal")};
        if (withFields)
            command.push_back("--fields");
        command.push_back(std::to_string(cap));
        auto client = std::make_unique<ClientProcess>(
            command, withFields ? std::vector<std::string>{"NO_AT_BRIDGE=1"} : std::vector<std::string>{});
        const auto deadline = Clock::now() + startDeadline;
        const std::string expected = htmlOf(colours_[pointer_]);
        while (Clock::now() < deadline && client->running()) {
            if (client->waitForLine(expected, 0, Clock::now() + 50ms))
                return client;
            answerDialog();
        }
        note("the bare portal client did not show the colour under the pointer");
        return nullptr;
    }

    // Presses F5 in the program's window and checks that the reading no longer follows
    // the pointer.
    // Ctrl+L in the standard view, as a user opens and closes the loupe.
    bool toggleLoupe(linux_e2e::Program& program, bool open) {
        linux_e2e::Ui ui(program.id());
        const auto shown = [&] { return linux_e2e::shownClientWindow(program.id(), "Lupa") != 0; };
        if (ui.activate(View::Standard) && input_.key(XK_l, {XK_Control_L}) &&
            linux_e2e::pollUntil([&] { return shown() == open; }, 10s))
            return true;
        note(open ? "Ctrl+L did not open the loupe: its figures are left out"
                  : "Ctrl+L did not close the loupe");
        return false;
    }

    bool lock(linux_e2e::Program& program) {
        linux_e2e::Ui ui(program.id());
        if (!ui.activate(View::Standard) || !input_.key(XK_F5)) {
            note("F5 could not be pressed in the program's window");
            return false;
        }
        const std::string locked = htmlOf(colours_[pointer_]);
        // A reading taken before the key arrived may still come: give the key its time.
        std::this_thread::sleep_for(200ms);
        pointAt(nextPatch());
        const bool held =
            linux_e2e::holdsFor([&] { return ui.field(View::Standard, 8).text() == locked; }, 500ms);
        if (!held)
            note("F5 did not lock the reading: the locked figure is left out");
        pointAt(stillPatch);
        return held;
    }

    // ---- Latency ----

    void sampleLatencies(const TextWatch& watch, Latencies& latencies) {
        for (int sample = 0; sample < options_.samples; ++sample) {
            // A repaint of the patch under the still pointer, on the screen once the board
            // says so; painted from another thread, as events must be received meanwhile.
            const Rgb colour = nextRepaintColour();
            colours_[pointer_] = colour;
            std::size_t from = watch.mark();
            std::atomic<bool> painted = false;
            Clock::time_point shownAt;
            std::thread painter([&] {
                if (board_.paint(pointer_, colour))
                    shownAt = Clock::now();
                painted = true;
                g_main_context_wakeup(nullptr);
            });
            auto arrived = watch.waitFor(htmlOf(colour), from, Clock::now() + answerDeadline);
            painter.join();
            if (arrived && shownAt != Clock::time_point{})
                latencies.repaint.push_back(milliseconds_(*arrived - shownAt));
            else
                ++latencies.missed;
            pause();

            // A move to the next patch, made once mutter has taken it.
            const Patch target = nextPatch();
            from = watch.mark();
            pointAt(target);
            const auto movedAt = Clock::now();
            arrived = watch.waitFor(htmlOf(colours_[target]), from, movedAt + answerDeadline);
            if (arrived)
                latencies.move.push_back(milliseconds_(*arrived - movedAt));
            else
                ++latencies.missed;
            pause();
        }
    }

    // Keeps receiving events between samples, so none waits in the queue.
    static void pause() {
        runMainContextUntil([] { return false; }, Clock::now() + sampleGap);
    }

    const Options& options_;
    SessionBus bus_;
    MutterInput input_;
    WaylandBoard board_;
    PortalDialog dialog_;
    pid_t sessionShell_;
    std::vector<pid_t> session_;
    std::array<Rgb, patchCount> colours_{};
    Patch pointer_ = stillPatch;
    unsigned repaints_ = 0;
    bool dialogAnswered_ = false;
    bool windowNoted_ = false;
    std::array<bool, patchCount> covered_{};
    Figures figures_;
};

void latencyRows(const char* kind, const std::vector<double>& program, const std::vector<double>& portal,
                 int cap, bool withBaseline) {
    char what[200];
    const std::string capText = std::to_string(cap) + " fps" + (withBaseline ? " (default)" : "");
    for (const auto& [name, share] : {std::pair{"median", 0.5}, std::pair{"90th percentile", 0.9}}) {
        std::snprintf(what, sizeof what, "Wayland: latency from %s to the HTML text, %s, cap %s%s", kind,
                      name, capText.c_str(), withBaseline ? ", against the bare portal client" : "");
        figureRow(what, percentile(program, share), withBaseline ? percentile(portal, share) : std::nullopt,
                  "ms", "none", 0);
    }
}

void WaylandBench::printRows() const {
    const auto& total = figures_.total;
    const auto& process = figures_.process;
    const std::string cap = std::to_string(options_.caps.front()) + " fps";
    row("Wayland: pointer still, against the session with a bare 10 ms tick (process + session)",
        total[ProgramStill], total[TickStill], "% core", "ratio", 1.0);
    row(("Wayland: pointer moving every 80 ms, against a bare portal client at " + cap +
         " (process + session)")
            .c_str(),
        total[ProgramPointer], total[PortalPointer], "% core", "ratio", 1.2);
    row(("Wayland: screen changing every 80 ms, against a bare portal client at " + cap +
         " (process + session)")
            .c_str(),
        total[ProgramScreen], total[PortalScreen], "% core", "ratio", 1.2);
    // Not goals: where the time goes. Showing a reading in a window costs the compositor
    // a frame of its own, which the bare client without a window never pays.
    row("Wayland: pointer moving, against the bare portal client showing the colour in bare GTK fields "
        "(process + session)",
        total[ProgramPointer], total[FieldsPointer], "% core", "none", 0);
    row("Wayland: screen changing, against the bare portal client showing the colour in bare GTK fields "
        "(process + session)",
        total[ProgramScreen], total[FieldsScreen], "% core", "none", 0);
    row("Wayland: pointer still, processes alone, against a bare 10 ms tick", process[ProgramStill],
        process[TickStill], "% core", "ratio", 0.1);
    row("Wayland: pointer still, wake-ups a second of all the process's threads, against a bare 10 ms tick",
        figures_.wakeups[ProgramStill], figures_.wakeups[TickStill], "/s", "max", 2);
    row("Wayland: pointer moving, processes alone, against a bare portal client", process[ProgramPointer],
        process[PortalPointer], "% core", "none", 0);
    row("Wayland: screen changing, processes alone, against a bare portal client", process[ProgramScreen],
        process[PortalScreen], "% core", "none", 0);
    row("Wayland: locked (F5), program + session, against the session with a bare 10 ms tick",
        total[ProgramLocked], total[TickStill], "% core", "ratio", 1.0);
    row("Wayland: locked (F5), program alone", process[ProgramLocked], {}, "% core", "max", 0.1);
    row("Wayland loupe open: pointer still, wake-ups a second of all the process's threads, against the "
        "loupe "
        "closed",
        figures_.wakeups[LoupeStill], figures_.wakeups[ProgramStill], "/s", "max", 2);
    row("Wayland loupe open: pointer moving every 80 ms, against the loupe closed (process + session)",
        total[LoupePointer], total[ProgramPointer], "% core", "ratio", 1.3);

    for (std::size_t i = 0; i < options_.caps.size(); ++i) {
        const int capFps = options_.caps[i];
        const auto found = figures_.program.find(capFps);
        const Latencies none;
        const Latencies& program = found == figures_.program.end() ? none : found->second;
        char samples[160];
        std::snprintf(samples, sizeof samples, "latency at cap %d fps: %zu repaints, %zu moves, %d missed",
                      capFps, program.repaint.size(), program.move.size(), program.missed);
        note(samples);
        note("  repaint samples (ms): " + listOf(program.repaint, 1));
        note("  move samples (ms): " + listOf(program.move, 1));
        latencyRows("a board repaint", program.repaint, figures_.portal.repaint, capFps, i == 0);
        latencyRows("a pointer move", program.move, figures_.portal.move, capFps, i == 0);
    }
    note("bare portal client's latency: repaint samples (ms): " + listOf(figures_.portal.repaint, 1));
    note("  move samples (ms): " + listOf(figures_.portal.move, 1) + "; missed " +
         std::to_string(figures_.portal.missed));
}

int run(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    if (access(options.program.c_str(), X_OK) != 0) {
        note("no program at " + options.program + "; build the zorbinka target");
        return 1;
    }
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!wayland || !*wayland || !linux_e2e::initAccessibility()) {
        note("no Wayland session with an accessibility bus: run through run-gnome-session.sh");
        return 1;
    }
    char settings[200];
    std::snprintf(settings, sizeof settings,
                  "Wayland (GNOME, headless mutter): %d runs of %.1f s per state, %d latency samples of each "
                  "kind per cap",
                  options.runs, duration<double>(options.window).count(), options.samples);
    note(settings);
    // One private restore token for the program and the bare client: the first start
    // answers the dialog, the later ones are granted without asking.
    std::string stateHome =
        (std::filesystem::temp_directory_path() / "zorbinka-wayland-bench.XXXXXX").string();
    if (!mkdtemp(stateHome.data())) {
        note("no folder for the restore token");
        return 1;
    }
    setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
    setenv("ZORBINKA_PROGRAM", options.program.c_str(), 1);
    int status = 0;
    {
        WaylandBench bench(options, getppid());
        if (bench.prepare()) {
            bench.measureProcessorTime();
            bench.measureLatency();
            bench.printRows();
        } else {
            status = 1;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(stateHome, ignored);
    return status;
}

} // namespace
} // namespace zorbinka::bench

int main(int argc, char** argv) {
    return zorbinka::bench::run(argc, argv);
}
