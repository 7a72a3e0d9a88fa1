// Soak driver for the native Linux program: runs it for a given time with the pointer
// moving over changing colours, the views switched every few seconds, locks, copies,
// pin toggles, About windows and bulk copies cut short by a switch. It samples the
// program's resident memory (VmRSS), open file descriptors and X resources (through the
// X-Resource extension) at regular times, each time the standard view alone is on
// screen, prints them as a table and fails when they grow beyond a tolerance after the
// warm-up, when the program ends, or when it stops answering.
//
//   zorbinka_linux_soak [seconds (600)] [seconds between samples]
//
// Without a program or a session to run it in, it fails, or exits with 77 (skipped) where
// ZORBINKA_ALLOW_MISSING_PIECES is set.

#include "linux-e2e/Accessible.h"
#include "linux-e2e/Input.h"
#include "linux-e2e/MissingPiece.h"
#include "linux-e2e/Poll.h"
#include "linux-e2e/Program.h"
#include "linux-e2e/Steps.h"
#include "linux-e2e/XConnection.h"

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace zorbinka::linux_e2e {

namespace {

std::unique_ptr<ColorBoard> theBoard;

// What the program holds at one moment.
struct Sample {
    double seconds = 0;
    long residentKB = 0;
    long descriptors = 0;
    long xWindows = 0;  // what the X server counts for the program's connection: windows,
    long xPictures = 0; // Render pictures (cairo keeps a bounded cache of them),
    long xOther = 0;    // and everything else (GCs, pixmaps, cursors, fonts, ...)
    long xPixmapKB = 0; // the memory of its pixmaps
    int openings = 0;   // extended views opened so far
};

// The X server's counts for the client connection that process `pid` opened.
void measureX(pid_t pid, Sample& sample) {
    Display* display = testDisplay();
    XResClientIdSpec wanted{0, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    if (XResQueryClientIds(display, 1, &wanted, &count, &ids) != Success)
        return;
    for (long i = 0; i < count; ++i) {
        if (XResGetClientPid(&ids[i]) != pid)
            continue;
        // A client's ID value opens with the base of the client's resource IDs.
        [[maybe_unused]] const auto& [clientId, length, value] = ids[i];
        const XID base = clientId.client;
        int types = 0;
        XResType* resources = nullptr;
        // Unlike XResQueryClientIds, these two answer True on success.
        if (XResQueryClientResources(display, base, &types, &resources) && resources) {
            const Atom window = XInternAtom(display, "WINDOW", False);
            const Atom picture = XInternAtom(display, "PICTURE", False);
            for (int t = 0; t < types; ++t) {
                const long count = static_cast<long>(resources[t].count);
                if (resources[t].resource_type == window)
                    sample.xWindows += count;
                else if (resources[t].resource_type == picture)
                    sample.xPictures += count;
                else
                    sample.xOther += count;
            }
            XFree(resources);
        }
        unsigned long bytes = 0;
        if (XResQueryClientPixmapBytes(display, base, &bytes))
            sample.xPixmapKB += static_cast<long>(bytes / 1024);
    }
    XResClientIdsDestroy(count, ids);
}

// One measure that must not keep growing, and how much noise it is allowed.
struct Limit {
    const char* name;
    long Sample::*value;
    double relative; // of the early median
    long absolute;   // at least this much
};

constexpr Limit limits[] = {
    {"resident memory (KiB)", &Sample::residentKB, 0.10, 3072},
    {"open file descriptors", &Sample::descriptors, 0.0, 2},
    {"X windows", &Sample::xWindows, 0.0, 2},
    {"X Render pictures", &Sample::xPictures, 0.25, 60},
    {"other X resources", &Sample::xOther, 0.10, 10},
    {"X pixmap memory (KiB)", &Sample::xPixmapKB, 0.20, 1024},
};

// Measures whose last sample lies above the median of the first half of the samples by
// more than their limit, one line each.
std::vector<std::string> growth(const std::vector<Sample>& samples) {
    std::vector<std::string> grown;
    if (samples.size() < 3)
        return grown;
    for (const Limit& limit : limits) {
        std::vector<long> early;
        for (std::size_t i = 0; i < samples.size() / 2; ++i)
            early.push_back(samples[i].*limit.value);
        std::nth_element(early.begin(), early.begin() + early.size() / 2, early.end());
        const long median = early[early.size() / 2];
        const long last = samples.back().*limit.value;
        const long allowed = std::max(static_cast<long>(median * limit.relative), limit.absolute);
        if (last > median + allowed)
            grown.push_back(std::string(limit.name) + ": " + std::to_string(median) + " early, " +
                            std::to_string(last) + " at the end (allowed +" + std::to_string(allowed) + ")");
    }
    return grown;
}

class Soak {
public:
    Soak(Program& program, Ui& ui) : program_(program), ui_(ui) {}

    // One action; every third one switches the views.
    bool act() {
        ++step_;
        if (step_ % 3 == 0) {
            if (!switchViews(ui_))
                return fail("a switch of views did not complete");
            openings_ += shownView(ui_) == View::Extended ? 1 : 0;
            return true;
        }
        const auto view = shownView(ui_);
        if (view == View::Extended)
            return extendedAction();
        if (view == View::Standard)
            return standardAction();
        return fail("no single view is on screen");
    }

    // Moves the pointer to the next patch and gives the reading a moment to follow.
    void movePointerOn() {
        patch_ = static_cast<Patch>((patch_ + 1) % patchCount);
        movePointer(board().centreOf(patch_));
        if (const auto view = shownView(ui_))
            pollUntil([&] { return ui_.reading(*view) == expectedReading(patch_); }, 150ms);
    }

    bool alive() {
        if (!program_.running())
            return fail("the program ended");
        const auto asked = Clock::now();
        if (ui_.application().name().empty() || Clock::now() - asked > 5s)
            return fail("the program did not answer through the accessibility bus within 5 s");
        return true;
    }

    const std::string& failure() const { return failure_; }
    int openings() const { return openings_; }

private:
    bool fail(const std::string& why) {
        if (failure_.empty())
            failure_ = why;
        return false;
    }

    bool extendedAction() {
        if (!ui_.activate(View::Extended))
            return fail("the extended view could not be activated");
        switch (extendedTurn_++ % 4) {
        case 0: { // lock, copy a value, unlock
            pressKey(XK_F5);
            if (!pollUntil([&] { return static_cast<bool>(ui_.label(View::Extended, "F6")); }))
                return fail("F5 did not lock the extended view");
            clickOn(ui_.copyPictureBeside(copies_++ % 9));
            pressKey(XK_F6);
            return pollUntil([&] { return static_cast<bool>(ui_.label(View::Extended, "F5")); }) ||
                   fail("F6 did not unlock the extended view");
        }
        case 1: // pin, and sometimes release again with the button
            pressKey(XK_q, Ctrl);
            if (extendedTurn_ % 3 == 0)
                clickOn(ui_.toggleButton(View::Extended, "Přichytit"));
            return true;
        case 2:
            return aboutOpenAndClose(View::Extended);
        default: // a bulk copy, which the next switch cuts short during a wait
            pressKey(XK_F5);
            if (!pollUntil([&] { return ui_.button(View::Extended, "Kopírovat hromadně").enabled(); }))
                return fail("the bulk copy buttons did not enable");
            clickOn(ui_.inFrame(
                View::Extended, bulks_++ % 2 ? "Složky HSL" : "Složky RGB", [](const Accessible& n) {
                    return n.role() == ATSPI_ROLE_PUSH_BUTTON && n.name() == "Kopírovat hromadně";
                }));
            return true;
        }
    }

    bool standardAction() {
        if (!ui_.activate(View::Standard))
            return fail("the standard view could not be activated");
        if (standardTurn_++ % 2 == 0) {
            pressKey(XK_F5);
            pressKey(XK_F6);
            return true;
        }
        return aboutOpenAndClose(View::Standard);
    }

    bool aboutOpenAndClose(View owner) {
        pressKey(XK_F1);
        if (!pollUntil([&] { return static_cast<bool>(ui_.about()); }))
            return fail("F1 opened no About window");
        if (!ui_.activateAbout())
            return fail("the About window could not be activated");
        pressKey(XK_Return);
        if (!pollUntil([&] { return !ui_.about(); }))
            return fail("Enter did not close the About window");
        return ui_.activate(owner) || fail("the view could not be activated again");
    }

    Program& program_;
    Ui& ui_;
    int step_ = 0;
    int extendedTurn_ = 0;
    int standardTurn_ = 0;
    int copies_ = 0;
    int bulks_ = 0;
    Patch patch_ = RedPatch;
    int openings_ = 0;
    std::string failure_;
};

int run(double seconds, double interval) {
    if (programUnderTest().empty())
        cannotRun("no program to test (ZORBINKA_PROGRAM names no file)");
    if (!testDisplay() || !initAccessibility())
        cannotRun("no X display or accessibility bus: run it through run-session.sh");
    theBoard = std::make_unique<ColorBoard>();
    if (!theBoard->onScreen()) {
        std::printf("FAILED: the colour board cannot be read back from the screen\n");
        return 1;
    }
    Program program(withViewModeFile("Std\r\n"));
    if (!program.start()) {
        std::printf("FAILED: the program did not start\n");
        return 1;
    }
    Ui ui(program.id());
    Soak soak(program, ui);
    std::printf("soak: %.0f s, a sample every %.0f s\n", seconds, interval);

    // Five rounds of every action first, so that what is made once is not counted as
    // growth: cairo keeps a bounded cache of Render pictures that fills over the first
    // twenty or so extended views drawn and used.
    for (int i = 0; i < 60 && soak.alive(); ++i) {
        if (!soak.act())
            break;
        soak.movePointerOn();
    }
    std::printf("warm-up: %d extended views opened\n", soak.openings());

    std::vector<Sample> samples;
    const auto start = Clock::now();
    auto nextSample = start;
    auto nextAction = start;
    const auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    while (soak.failure().empty()) {
        if (Clock::now() >= nextSample && shownView(ui) == View::Standard && !ui.about()) {
            Sample sample;
            sample.seconds = elapsed();
            sample.residentKB = program.residentKB();
            sample.descriptors = program.openDescriptors();
            sample.openings = soak.openings();
            measureX(program.id(), sample);
            samples.push_back(sample);
            std::printf(
                "  sample %2zu at %5.0f s: resident %ld KiB, descriptors %ld, X windows %ld, pictures %ld, "
                "other %ld, pixmaps %ld KiB, extended views opened %d\n",
                samples.size(), sample.seconds, sample.residentKB, sample.descriptors, sample.xWindows,
                sample.xPictures, sample.xOther, sample.xPixmapKB, sample.openings);
            std::fflush(stdout);
            nextSample +=
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
            if (sample.seconds >= seconds)
                break;
        }
        if (Clock::now() >= nextAction) {
            if (soak.alive())
                soak.act();
            nextAction += 1s;
        }
        if (soak.failure().empty())
            soak.movePointerOn();
    }

    if (!soak.failure().empty()) {
        std::printf("FAILED: %s after %.0f s\n", soak.failure().c_str(), elapsed());
        return 1;
    }
    const auto grown = growth(samples);
    for (const auto& line : grown)
        std::printf("FAILED: keeps growing: %s\n", line.c_str());
    if (!grown.empty())
        return 1;
    std::printf("soak passed: nothing grew beyond its tolerance over %zu samples\n", samples.size());
    return 0;
}

} // namespace

ColorBoard& board() {
    return *theBoard;
}

} // namespace zorbinka::linux_e2e

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::max(10.0, std::atof(argv[1])) : 600.0;
    // A sample a minute, but at least about eight of them however short the run.
    const double interval = argc > 2 ? std::atof(argv[2]) : std::min(60.0, std::max(1.0, seconds / 9.0));
    return zorbinka::linux_e2e::run(seconds, interval);
}
