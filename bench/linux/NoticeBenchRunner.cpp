// Measures how the native Linux program reads on X11, where it reads on the X server's
// notices of pointer moves (XInput 2 raw motion), other programs' warps (RECORD) and
// screen changes under the pointer (DAMAGE) and sleeps otherwise, against a build of the
// program that read every 10 ms (--polling-program), the bare Xlib tick and the program with
// its loupe open (still and moving), started the
// same way in the same run. Runs inside
// tests/linux-e2e/run-session.sh (Xvfb, the accessibility bus, openbox), which
// scripts/bench.sh does, and prints the same records as the other runners:
//
//   row <TAB> what <TAB> program <TAB> baseline <TAB> unit <TAB> goal kind <TAB> goal
//
// Processor time is the process's plus the X server's, as % of one core; wake-ups are
// the voluntary plus involuntary context switches of all the process's threads; reads
// are the pixel reads (GetImage, ShmGetImage) the server receives, counted through
// RECORD on connections of the runner's own. All are medians of several runs. The pointer moves through
// XTest, as a device moves it; the board is a plain X window of the runner's own. Latency is from the moment
// the X server has drawn a repaint or taken a move to the new text of the "HTML formát:" field as a screen
// reader receives it (AT-SPI's text-changed event).
//
// Usage: zorbinka_linux_notice_bench_runner [--seconds=S] [--still-seconds=S] [--runs=N]
//                                           [--samples=N] [--program=PATH]
//                                           [--polling-program=PATH]

#include "BenchScreen.h"
#include "LaunchedProcess.h"
#include "linux/CommandLine.h"
#include "linux/FieldTextEvents.h"
#include "linux/ThreadFigures.h"
#include "runner/ProcStat.h"
#include "runner/Records.h"

#include "linux-e2e/Desktop.h"
#include "linux-e2e/Input.h"
#include "linux-e2e/Poll.h"
#include "linux-e2e/Program.h"
#include "linux-e2e/Views.h"

#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <X11/extensions/shmproto.h>
#include <glib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zorbinka::bench {
namespace {

using namespace std::chrono_literals;
using linux_e2e::View;
using std::chrono::duration;
using std::chrono::milliseconds;

struct Options {
    milliseconds window = 5000ms;       // moving and changing, per run
    milliseconds stillWindow = 20000ms; // still, per run
    int runs = 5;
    int samples = 40;
    std::string program, pollingProgram;
};

Options parseOptions(int argc, char** argv) {
    Options options;
    const auto toMilliseconds = [](const std::string& seconds) {
        return milliseconds(static_cast<long long>(std::atof(seconds.c_str()) * 1000));
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* name) { return optionValue(arg, name); };
        if (const auto seconds = value("--seconds"))
            options.window = toMilliseconds(*seconds);
        else if (const auto still = value("--still-seconds"))
            options.stillWindow = toMilliseconds(*still);
        else if (const auto runs = value("--runs"))
            options.runs = std::max(0, std::atoi(runs->c_str()));
        else if (const auto samples = value("--samples"))
            options.samples = std::max(0, std::atoi(samples->c_str()));
        else if (const auto program = value("--program"))
            options.program = *program;
        else if (const auto polling = value("--polling-program"))
            options.pollingProgram = *polling;
        else if (!value("--startups")) // the other runners', given to all by bench.sh
            std::fprintf(stderr, "ignored argument: %s\n", arg.c_str());
    }
    if (options.program.empty())
        options.program = besideThisProgram("zorbinka");
    return options;
}

constexpr auto changeStep = 10ms; // a pointer move or a repaint, as often as the program reads
// GTK stops a caret's blinking after gtk-cursor-blink-timeout, 10 s by default; the still
// figures are taken after that, as a program left alone on a desk is.
constexpr auto caretBlinkTimeout = 12s;
constexpr auto settleTime = 1s;
constexpr auto startDeadline = 20s;
constexpr auto answerDeadline = 2s;
constexpr auto sampleGap = 60ms;

// The patch the pointer rests on, and one away from it that changes meanwhile.
constexpr int stillPatch = BenchScreen::stillPatch;
constexpr int awayPatch = BenchScreen::patchCount - 1;
// The patch the pointer jumps to from the still one and back: red against green.
constexpr int jumpPatch = stillPatch + 1;
// Changes under the still pointer now and then.
constexpr auto sparseStep = 200ms;

std::string htmlOf(Colour colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    return text;
}

// ---- Requests the server receives ----

// Counts every client's pixel reads and pointer warps as the X server receives them:
// RECORD on two connections of the runner's own, the recording one served by a thread.
class RequestCounter {
public:
    explicit RequestCounter(const char* display)
        : control_(XOpenDisplay(display)), data_(XOpenDisplay(display)) {
        int major = 0, minor = 0, first = 0, error = 0;
        if (!control_ || !data_ || !XRecordQueryVersion(control_, &major, &minor))
            return;
        XQueryExtension(control_, "MIT-SHM", &shmOpcode_, &first, &error);
        std::array<XRecordRange*, 3> ranges{XRecordAllocRange(), XRecordAllocRange(), XRecordAllocRange()};
        ranges[0]->core_requests.first = ranges[0]->core_requests.last = X_GetImage;
        ranges[1]->core_requests.first = ranges[1]->core_requests.last = X_WarpPointer;
        int rangeCount = 2;
        if (shmOpcode_) {
            ranges[2]->ext_requests.ext_major.first = ranges[2]->ext_requests.ext_major.last =
                static_cast<unsigned char>(shmOpcode_);
            ranges[2]->ext_requests.ext_minor.first = ranges[2]->ext_requests.ext_minor.last = X_ShmGetImage;
            rangeCount = 3;
        }
        XRecordClientSpec everyone = XRecordAllClients;
        context_ = XRecordCreateContext(control_, 0, &everyone, 1, ranges.data(), rangeCount);
        for (XRecordRange* range : ranges)
            XFree(range);
        XSync(control_, False);
        if (context_)
            thread_ = std::thread([this] {
                XRecordEnableContext(data_, context_, intercepted, reinterpret_cast<XPointer>(this));
            });
    }
    ~RequestCounter() {
        if (thread_.joinable()) {
            XRecordDisableContext(control_, context_);
            XSync(control_, False);
            thread_.join();
            XRecordFreeContext(control_, context_);
        }
        if (data_)
            XCloseDisplay(data_);
        if (control_)
            XCloseDisplay(control_);
    }
    RequestCounter(const RequestCounter&) = delete;
    RequestCounter& operator=(const RequestCounter&) = delete;

    bool counting() const { return thread_.joinable(); }
    long reads() const { return reads_; }
    long warps() const { return warps_; }

private:
    static void intercepted(XPointer self, XRecordInterceptData* data) {
        auto* counter = reinterpret_cast<RequestCounter*>(self);
        if (data->category == XRecordFromClient && data->data_len > 0) {
            const auto* request = data->data;
            if (request[0] == X_GetImage ||
                (counter->shmOpcode_ && request[0] == counter->shmOpcode_ && request[1] == X_ShmGetImage))
                ++counter->reads_;
            else if (request[0] == X_WarpPointer)
                ++counter->warps_;
        }
        XRecordFreeData(data);
    }

    Display* control_;
    Display* data_;
    XRecordContext context_ = 0;
    int shmOpcode_ = 0;
    std::atomic<long> reads_{0}, warps_{0};
    std::thread thread_;
};

// ---- Figures --------------------------------------------------------------------------

// WithLoupe is the program with its loupe open, measured still and moving only.
enum Side { Notices, Polling, XlibTick, WithLoupe, sideCount };
constexpr const char* sideNames[sideCount] = {"the program", "the polling program", "the bare Xlib tick",
                                              "the program with its loupe open"};

enum State { Still, Moving, Jumping, Changing, Elsewhere, Sparse, Warping, stateCount };
constexpr const char* stateNames[stateCount] = {"still",
                                                "pointer moving",
                                                "pointer jumping between two colours",
                                                "screen changing",
                                                "screen changing away from the pointer",
                                                "screen changing now and then",
                                                "pointer warped by xdotool"};

struct Latencies {
    std::vector<double> repaint, move, warp;
    int missed = 0;
};

template <typename T> using PerState = std::array<std::array<std::vector<T>, stateCount>, sideCount>;

struct Figures {
    // % of one core with the X server's share, and without it.
    PerState<double> total, process;
    PerState<double> wakeUps, reads; // per second
    // Processor time per read, with the X server's share, in microseconds.
    PerState<double> perRead;
    // What the runner made happen, per second: warps the server received, changes painted.
    PerState<double> warps, changes;
    std::array<Latencies, sideCount> latency;
};

class NoticeBench {
public:
    NoticeBench(const Options& options, pid_t server, BenchScreen& screen, RequestCounter& requests)
        : options_(options), server_(server), screen_(screen), requests_(requests) {}

    void measureProcessorTime() {
        for (int run = 0; run < options_.runs; ++run) {
            // Taking turns spreads any drift of the machine over all sides.
            const std::array<Side, sideCount> order = run % 2 == 0
                                                          ? std::array{Notices, WithLoupe, Polling, XlibTick}
                                                          : std::array{XlibTick, Polling, WithLoupe, Notices};
            for (Side side : order)
                side == XlibTick ? runXlibTick() : runProgram(side);
        }
    }

    void measureLatency() {
        for (Side side : {Notices, Polling}) {
            if (!has(side))
                continue;
            auto program = start(side);
            if (!program)
                continue;
            FieldTextEvents events(linux_e2e::Ui(program->id()).field(View::Standard, 8));
            if (!events.listening()) {
                note("no text-changed events from the HTML field of " + std::string(sideNames[side]));
                continue;
            }
            sampleLatencies(events, figures_.latency[side]);
        }
    }

    void printRows() const;

private:
    bool has(Side side) const { return side != Polling || !options_.pollingProgram.empty(); }

    // ---- Processor time and wake-ups ----

    struct Share {
        double total = 0, process = 0, wakeUps = 0, reads = 0, warps = 0, changes = 0;
    };

    template <typename Activity>
    std::optional<Share> measure(pid_t process, Clock::duration window, Activity activity) {
        const auto switchesBefore = threadSwitchesOf(process);
        const auto processBefore = threadTimesOf({process});
        const auto serverBefore = threadTimesOf({server_});
        const long readsBefore = requests_.reads(), warpsBefore = requests_.warps();
        const unsigned changesBefore = changes_;
        const auto start = Clock::now();
        activity(start + window);
        const auto processAfter = threadTimesOf({process});
        const auto serverAfter = threadTimesOf({server_});
        const auto switchesAfter = threadSwitchesOf(process);
        const double seconds = duration<double>(Clock::now() - start).count();
        // The recording thread is handed what the server received by then.
        std::this_thread::sleep_for(20ms);
        const double reads = double(requests_.reads() - readsBefore) / seconds;
        if (!processBefore || !serverBefore || !processAfter || !serverAfter || !switchesBefore ||
            !switchesAfter)
            return std::nullopt;
        const auto percent = [&](std::chrono::nanoseconds used) {
            return 100.0 * duration<double>(used).count() / seconds;
        };
        const double alone = percent(timeUsedBetween(*processBefore, *processAfter));
        return Share{alone + percent(timeUsedBetween(*serverBefore, *serverAfter)),
                     alone,
                     double(switchesBetween(*switchesBefore, *switchesAfter)) / seconds,
                     reads,
                     double(requests_.warps() - warpsBefore) / seconds,
                     double(changes_ - changesBefore) / seconds};
    }

    void add(Side side, State state, std::optional<Share> share) {
        if (!share) {
            note(std::string(sideNames[side]) + ", " + stateNames[state] + ": the figures could not be read");
            return;
        }
        figures_.total[side][state].push_back(share->total);
        figures_.process[side][state].push_back(share->process);
        figures_.wakeUps[side][state].push_back(share->wakeUps);
        if (requests_.counting()) {
            figures_.reads[side][state].push_back(share->reads);
            if (share->reads > 0)
                figures_.perRead[side][state].push_back(share->total / 100 * 1e6 / share->reads);
        }
        figures_.warps[side][state].push_back(share->warps);
        figures_.changes[side][state].push_back(share->changes);
    }

    void stayStill(Clock::time_point end) {
        for (auto now = Clock::now(); now < end; now = Clock::now()) {
            std::this_thread::sleep_for(std::min<Clock::duration>(end - now, 100ms));
            screen_.pump(); // exposures only: nothing is drawn while none comes
        }
    }

    void movePointer(Clock::time_point end) {
        int patch = stillPatch;
        for (auto next = Clock::now(); next < end; next += changeStep) {
            std::this_thread::sleep_until(next);
            screen_.pointAt(++patch);
        }
    }

    // Back and forth between two patches whose colours differ in every one of the nine
    // texts, so that each move changes them all.
    void jumpPointer(Clock::time_point end) {
        bool there = false;
        for (auto next = Clock::now(); next < end; next += changeStep) {
            std::this_thread::sleep_until(next);
            there = !there;
            screen_.pointAt(there ? jumpPatch : stillPatch);
        }
    }

    // Each repaint a colour the patch has not had for a while, so that every read, at
    // whatever moment of its period, finds a new colour to show (two colours taking turns
    // would let a program reading at the same rate see the same one each time).
    void changeScreen(Clock::time_point end, int patch = stillPatch, Clock::duration step = changeStep) {
        for (auto next = Clock::now(); next < end; next += step) {
            std::this_thread::sleep_until(next);
            screen_.paint(patch, nextRepaintColour());
            ++changes_;
        }
        screen_.paint(patch, BenchScreen::colourOf(patch));
    }

    // One xdotool run warps the pointer from patch to patch, a warp every 10 ms (its own
    // sleeps between them), until the window is over.
    void warpPointer(Clock::time_point end) {
        const auto steps = std::max<long>(1, (end - Clock::now()) / changeStep);
        std::vector<std::string> words{"xdotool"};
        for (long step = 0; step < steps; ++step) {
            int x = 0, y = 0;
            BenchScreen::centreOf(static_cast<int>(step % BenchScreen::patchCount), x, y);
            words.insert(words.end(), {"mousemove", std::to_string(x), std::to_string(y), "sleep", "0.01"});
        }
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        gint status = 0;
        if (!g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                          nullptr, &status, nullptr) ||
            !g_spawn_check_wait_status(status, nullptr))
            note("xdotool did not warp the pointer (Debian: xdotool)");
    }

    Colour nextRepaintColour() {
        ++repaints_;
        return {(repaints_ * 53 + 17) % 256, (repaints_ * 97 + 71) % 256, 0x5A};
    }

    void settle(Clock::duration time) {
        screen_.pointAt(stillPatch);
        stayStill(Clock::now() + time);
    }

    // After `firstSettle`, with the pointer on the still patch.
    void measureStates(Side side, pid_t process, Clock::duration firstSettle) {
        settle(firstSettle);
        add(side, Still, measure(process, options_.stillWindow, [this](auto end) { stayStill(end); }));
        add(side, Moving, measure(process, options_.window, [this](auto end) { movePointer(end); }));
        settle(settleTime);
        add(side, Jumping, measure(process, options_.window, [this](auto end) { jumpPointer(end); }));
        settle(settleTime);
        add(side, Changing, measure(process, options_.window, [this](auto end) { changeScreen(end); }));
        settle(settleTime);
        add(side, Elsewhere,
            measure(process, options_.window, [this](auto end) { changeScreen(end, awayPatch); }));
        settle(settleTime);
        add(side, Sparse, measure(process, options_.window, [this](auto end) {
                changeScreen(end, stillPatch, sparseStep);
            }));
        settle(settleTime);
        add(side, Warping, measure(process, options_.window, [this](auto end) { warpPointer(end); }));
    }

    void runProgram(Side side) {
        if (!has(side))
            return;
        auto program = start(side);
        if (!program)
            return;
        if (side != WithLoupe)
            return measureStates(side, program->id(), caretBlinkTimeout);
        if (!openLoupe(*program))
            return;
        settle(caretBlinkTimeout);
        add(side, Still, measure(program->id(), options_.stillWindow, [this](auto end) { stayStill(end); }));
        add(side, Moving, measure(program->id(), options_.window, [this](auto end) { movePointer(end); }));
    }

    // Ctrl+L in the standard view, as a user opens the loupe.
    bool openLoupe(linux_e2e::Program& program) {
        const linux_e2e::Ui ui(program.id());
        if (ui.activate(View::Standard)) {
            linux_e2e::pressKey(XK_l, linux_e2e::Ctrl);
            if (linux_e2e::pollUntil([&] { return linux_e2e::shownClientWindow(program.id(), "Lupa") != 0; },
                                     startDeadline))
                return true;
        }
        note("the loupe did not open");
        return false;
    }

    void runXlibTick() {
        const char* display = std::getenv("DISPLAY");
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        LaunchedProcess tick({besideThisProgram("zorbinka_linux_baseline_xlib")}, display ? display : "",
                             bus ? bus : "");
        if (!tick.started()) {
            note("the bare Xlib tick did not start");
            return;
        }
        // It has no caret; a tick that ended meanwhile leaves its figures unread.
        measureStates(XlibTick, tick.id(), settleTime);
    }

    // Started once its HTML field shows the colour under the pointer.
    std::unique_ptr<linux_e2e::Program> start(Side side) {
        screen_.pointAt(stillPatch);
        setenv("ZORBINKA_PROGRAM", (side == Polling ? options_.pollingProgram : options_.program).c_str(), 1);
        auto program = std::make_unique<linux_e2e::Program>();
        if (!program->installed() || !program->start()) {
            note(std::string(sideNames[side]) + " did not start: " + program->errorOutput());
            return nullptr;
        }
        linux_e2e::Ui ui(program->id());
        const std::string expected = htmlOf(BenchScreen::colourOf(stillPatch));
        if (!linux_e2e::pollUntil([&] { return ui.field(View::Standard, 8).text() == expected; },
                                  startDeadline)) {
            note(std::string(sideNames[side]) + " did not show " + expected + " under the pointer but \"" +
                 ui.field(View::Standard, 8).text() + "\"");
            return nullptr;
        }
        if (!saidOnce_[side]) {
            saidOnce_[side] = true;
            std::string said = program->errorOutput();
            said.erase(std::remove(said.begin(), said.end(), '\n'), said.end());
            note(std::string(sideNames[side]) + " said: " + (said.empty() ? "nothing" : said));
        }
        return program;
    }

    // ---- Latency ----

    // The time from `at` to the field's text `text` among the changes from `from` on, added
    // to `into`; a text that never comes counts as missed.
    static void timeUntil(FieldTextEvents& events, std::size_t from, const std::string& text,
                          Clock::time_point at, std::vector<double>& into, int& missed) {
        if (const auto arrived = events.waitFor(text, from, at + answerDeadline))
            into.push_back(duration<double, std::milli>(arrived->arrived - at).count());
        else
            ++missed;
    }

    void sampleLatencies(FieldTextEvents& events, Latencies& latencies) {
        int patch = stillPatch;
        screen_.pointAt(patch);
        for (int sample = 0; sample < options_.samples; ++sample) {
            // A repaint under the still pointer: the patch takes a colour no patch has.
            const Colour colour = nextRepaintColour();
            std::size_t from = events.count();
            screen_.paint(patch, colour);
            const auto paintedAt = Clock::now();
            timeUntil(events, from, htmlOf(colour), paintedAt, latencies.repaint, latencies.missed);
            screen_.paint(patch, BenchScreen::colourOf(patch));
            pause(sample);

            // A move onto the next patch.
            from = events.count();
            patch = (patch + 1) % BenchScreen::patchCount;
            screen_.pointAt(patch);
            const auto movedAt = Clock::now();
            timeUntil(events, from, htmlOf(BenchScreen::colourOf(patch)), movedAt, latencies.move,
                      latencies.missed);
            pause(sample);

            // A warp onto the next patch, as another program makes it.
            from = events.count();
            patch = (patch + 1) % BenchScreen::patchCount;
            screen_.warpTo(patch);
            const auto warpedAt = Clock::now();
            timeUntil(events, from, htmlOf(BenchScreen::colourOf(patch)), warpedAt, latencies.warp,
                      latencies.missed);
            pause(sample);
        }
    }

    // Receives events between samples, so none waits in the queue; the gap shifts by a
    // millisecond from sample to sample, so that a change falls at every point of a
    // polling program's 10 ms period.
    static void pause(int sample) {
        runMainContextUntil([] { return false; }, Clock::now() + sampleGap + milliseconds(sample % 10));
    }

    const Options& options_;
    pid_t server_;
    BenchScreen& screen_;
    RequestCounter& requests_;
    std::array<bool, sideCount> saidOnce_{};
    unsigned repaints_ = 0;
    unsigned changes_ = 0;
    Figures figures_;
};

void NoticeBench::printRows() const {
    const auto& total = figures_.total;
    const auto& process = figures_.process;
    const auto& reads = figures_.reads;
    const auto& perRead = figures_.perRead;
    for (Side side : {Notices, Polling, XlibTick, WithLoupe})
        for (int state = 0; state < (side == WithLoupe ? Moving + 1 : stateCount); ++state)
            note(std::string(sideNames[side]) + ", " + stateNames[state] + ": reads/s " +
                 listOf(reads[side][state], 1) + "; % core with the server " + listOf(total[side][state], 2) +
                 "; process alone " + listOf(process[side][state], 2) + "; wake-ups/s " +
                 listOf(figures_.wakeUps[side][state], 1) + "; changes/s " +
                 listOf(figures_.changes[side][state], 1) + "; warps/s " +
                 listOf(figures_.warps[side][state], 1));
    row("X11 on notices: pointer and screen still, wake-ups a second of all threads, against the bare Xlib "
        "tick",
        figures_.wakeUps[Notices][Still], figures_.wakeUps[XlibTick][Still], "/s", "max", 2);
    row("X11 loupe open: pointer and screen still, wake-ups a second of all threads, against the loupe "
        "closed",
        figures_.wakeUps[WithLoupe][Still], figures_.wakeUps[Notices][Still], "/s", "max", 2);
    row("X11 loupe open: pointer moving every 10 ms, against the loupe closed (process + X server)",
        total[WithLoupe][Moving], total[Notices][Moving], "% core", "ratio", 1.3);
    row("X11 on notices: pointer and screen still, against the bare Xlib tick (process + X server)",
        total[Notices][Still], total[XlibTick][Still], "% core", "ratio", 0.05);
    row("X11 on notices: a patch away from the pointer repainted every 10 ms, wake-ups a second of all "
        "threads, "
        "against the program polling every 10 ms",
        figures_.wakeUps[Notices][Elsewhere], figures_.wakeUps[Polling][Elsewhere], "/s", "max", 5);
    row("X11 on notices: a patch away from the pointer repainted every 10 ms, reads a second, against the "
        "program polling every 10 ms",
        reads[Notices][Elsewhere], reads[Polling][Elsewhere], "/s", "max", 2);
    // The X server's share is mostly the repainting itself, which both programs leave alone.
    row("X11 on notices: a patch away from the pointer repainted every 10 ms, processes alone, against the "
        "program polling every 10 ms",
        process[Notices][Elsewhere], process[Polling][Elsewhere], "% core", "ratio", 0.05);
    row("X11 on notices: a patch away from the pointer repainted every 10 ms, against the program polling "
        "every 10 ms (process + X server)",
        total[Notices][Elsewhere], total[Polling][Elsewhere], "% core", "none", 0);
    row("X11 on notices: 5 changes a second under the still pointer, reads a second, against the changes a "
        "second",
        reads[Notices][Sparse], figures_.changes[Notices][Sparse], "/s", "max", 6);
    row("X11 on notices: pointer moving every 10 ms, against the program polling every 10 ms "
        "(process + X server)",
        total[Notices][Moving], total[Polling][Moving], "% core", "ratio", 1.0);
    row("X11 on notices: pointer moving every 10 ms, processor time per read, against the program polling "
        "every 10 ms (process + X server)",
        perRead[Notices][Moving], perRead[Polling][Moving], "µs", "ratio", 1.0);
    row("X11 on notices: pointer jumping between two colours every 10 ms, against the program polling every "
        "10 ms (process + X server)",
        total[Notices][Jumping], total[Polling][Jumping], "% core", "ratio", 1.0);
    row("X11 on notices: pointer jumping between two colours every 10 ms, processor time per read, against "
        "the program polling every 10 ms (process + X server)",
        perRead[Notices][Jumping], perRead[Polling][Jumping], "µs", "ratio", 1.0);
    row("X11 on notices: screen changing under the still pointer every 10 ms, against the program polling "
        "every 10 ms (process + X server)",
        total[Notices][Changing], total[Polling][Changing], "% core", "ratio", 1.0);
    row("X11 on notices: screen changing under the still pointer every 10 ms, processor time per read, "
        "against "
        "the program polling every 10 ms (process + X server)",
        perRead[Notices][Changing], perRead[Polling][Changing], "µs", "ratio", 1.0);
    row("X11 on notices: pointer warped every 10 ms by xdotool, reads a second, against the warps a second",
        reads[Notices][Warping], figures_.warps[Notices][Warping], "/s", "none", 0);
    // Not goals: the polling program's own figures, and the processes without the server.
    row("X11 on notices: pointer moving every 10 ms, reads a second, against the program polling every 10 ms",
        reads[Notices][Moving], reads[Polling][Moving], "/s", "none", 0);
    row("X11 on notices: screen changing under the still pointer every 10 ms, reads a second, against the "
        "program polling every 10 ms",
        reads[Notices][Changing], reads[Polling][Changing], "/s", "none", 0);
    row("X11 on notices: pointer warped every 10 ms by xdotool, against the program polling every 10 ms "
        "(process + X server)",
        total[Notices][Warping], total[Polling][Warping], "% core", "ratio", 1.0);
    row("X11 on notices: pointer jumping between two colours, reads a second, against the program polling "
        "every 10 ms",
        reads[Notices][Jumping], reads[Polling][Jumping], "/s", "none", 0);
    row("X11 on notices: pointer jumping between two colours, wake-ups a second, against the program polling "
        "every 10 ms",
        figures_.wakeUps[Notices][Jumping], figures_.wakeUps[Polling][Jumping], "/s", "none", 0);
    row("X11 on notices: pointer jumping between two colours, processes alone, against the program polling "
        "every 10 ms",
        process[Notices][Jumping], process[Polling][Jumping], "% core", "none", 0);
    row("X11 on notices: 5 changes a second under the still pointer, against the program polling every 10 ms "
        "(process + X server)",
        total[Notices][Sparse], total[Polling][Sparse], "% core", "none", 0);
    row("X11 on notices: pointer and screen still, wake-ups a second, against the program polling every 10 "
        "ms",
        figures_.wakeUps[Notices][Still], figures_.wakeUps[Polling][Still], "/s", "none", 0);
    row("X11 on notices: pointer moving, wake-ups a second, against the program polling every 10 ms",
        figures_.wakeUps[Notices][Moving], figures_.wakeUps[Polling][Moving], "/s", "none", 0);
    row("X11 on notices: screen changing, wake-ups a second, against the program polling every 10 ms",
        figures_.wakeUps[Notices][Changing], figures_.wakeUps[Polling][Changing], "/s", "none", 0);
    row("X11 on notices: pointer and screen still, against the program polling every 10 ms (process + X "
        "server)",
        total[Notices][Still], total[Polling][Still], "% core", "none", 0);
    row("X11 on notices: pointer moving, against the bare Xlib tick (process + X server)",
        total[Notices][Moving], total[XlibTick][Moving], "% core", "none", 0);
    row("X11 on notices: pointer moving, processes alone, against the program polling every 10 ms",
        process[Notices][Moving], process[Polling][Moving], "% core", "none", 0);
    row("X11 on notices: screen changing, processes alone, against the program polling every 10 ms",
        process[Notices][Changing], process[Polling][Changing], "% core", "none", 0);

    for (Side side : {Notices, Polling}) {
        const Latencies& latency = figures_.latency[side];
        char samples[160];
        std::snprintf(samples, sizeof samples, "latency of %s: %zu repaints, %zu moves, %zu warps, %d missed",
                      sideNames[side], latency.repaint.size(), latency.move.size(), latency.warp.size(),
                      latency.missed);
        note(samples);
        note("  repaint samples (ms): " + listOf(latency.repaint, 1));
        note("  move samples (ms): " + listOf(latency.move, 1));
        note("  warp samples (ms): " + listOf(latency.warp, 1));
    }
    const Latencies& notices = figures_.latency[Notices];
    const Latencies& polling = figures_.latency[Polling];
    for (const auto& [kind, program, baseline] :
         {std::tuple{"a board repaint", &notices.repaint, &polling.repaint},
          std::tuple{"a pointer move", &notices.move, &polling.move},
          std::tuple{"a pointer warp", &notices.warp, &polling.warp}})
        for (const auto& [name, share, goal] :
             {std::tuple{"median", 0.5, 5.0}, std::tuple{"90th percentile", 0.9, 12.0}}) {
            char what[200];
            std::snprintf(what, sizeof what,
                          "X11 on notices: latency from %s to the HTML text, %s, against the program polling "
                          "every 10 ms",
                          kind, name);
            figureRow(what, percentile(*program, share), percentile(*baseline, share), "ms", "max", goal);
        }
}

int run(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    for (const std::string& program : {options.program, options.pollingProgram})
        if (!program.empty() && access(program.c_str(), X_OK) != 0) {
            note("no program at " + program);
            return 1;
        }
    const char* server = std::getenv("ZORBINKA_SESSION_SERVER_PID");
    const char* display = std::getenv("DISPLAY");
    if (!server || !display || !linux_e2e::initAccessibility()) {
        note("no X session with an accessibility bus: run through tests/linux-e2e/run-session.sh");
        return 1;
    }
    char settings[200];
    std::snprintf(
        settings, sizeof settings,
        "X11 on notices (Xvfb, openbox): %d runs of %.1f s still (after %lld s for the caret's blink to "
        "stop) and %.1f s per changing state, %d latency samples of each kind",
        options.runs, duration<double>(options.stillWindow).count(),
        static_cast<long long>(std::chrono::seconds(caretBlinkTimeout).count()),
        duration<double>(options.window).count(), options.samples);
    note(settings);
    note("program: " + options.program);
    note("polling program: " +
         (options.pollingProgram.empty() ? std::string("none") : options.pollingProgram));
    BenchScreen screen(display);
    if (!screen.open() || !screen.boardReadsBack()) {
        note("the colour board cannot be read back from the screen");
        return 1;
    }
    // Counted from here: the board's read-back above is no program's read.
    RequestCounter requests(display);
    if (!requests.counting())
        note("the server has no RECORD: reads are not counted");
    NoticeBench bench(options, static_cast<pid_t>(std::atol(server)), screen, requests);
    bench.measureProcessorTime();
    bench.measureLatency();
    bench.printRows();
    return 0;
}

} // namespace
} // namespace zorbinka::bench

int main(int argc, char** argv) {
    return zorbinka::bench::run(argc, argv);
}
