// Soak driver: runs the real program for a given time with the pointer moving over
// changing colours, views switched every few seconds, locks, copies, pin toggles, About
// windows and bulk copies cut short by a switch. It samples the program's memory and
// object counts at regular times (each time the standard view is next on screen), prints
// them as a table and fails when they keep growing, when the program ends, or when it
// stops answering.
//
//   zorbinka_soak [seconds (600)] [seconds between samples (60, fewer for short runs)]

#include "e2e/Input.h"
#include "e2e/Poll.h"
#include "e2e/Reading.h"
#include "e2e/WindowQuery.h"
#include "reliability/Checks.h"
#include "reliability/Installation.h"
#include "reliability/ProcessFigures.h"
#include "views/extended/AdvancedLayout.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace zorbinka::reliability {

namespace {

using namespace e2e;

std::unique_ptr<ColorBoard> theBoard;

constexpr int copyPictures[] = {Advanced_Image3,  Advanced_Image4,  Advanced_Image5,
                                Advanced_Image8,  Advanced_Image9,  Advanced_Image10,
                                Advanced_Image11, Advanced_Image12, Advanced_Image13};

class Soak {
public:
    explicit Soak(Installation& program) : program_(program) {}

    // One action a second; every third one switches the views.
    bool act() {
        ++step_;
        if (step_ % 3 == 0) {
            if (!switchViews(program_))
                return fail("a switch of views did not complete");
            openings_ += shownView(program_) == View::Extended ? 1 : 0;
            return true;
        }
        const View view = shownView(program_);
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
        const View view = shownView(program_);
        const HWND form = formOf(program_, view);
        pollUntil(
            [&] {
                const Reading shown = view == View::Extended ? extendedReading(form) : standardReading(form);
                return shown == expectedReading(patch_);
            },
            150ms);
    }

    bool alive() {
        if (!program_.running())
            return fail("the program ended");
        if (!answers(program_.standardView(), 5s))
            return fail("the program did not answer within 5 s");
        if (!program_.dialogs().empty())
            return fail("the program showed a message");
        return true;
    }

    const std::string& failure() const { return failure_; }
    std::uint32_t openings() const { return openings_; }

private:
    bool fail(const std::string& why) {
        if (failure_.empty())
            failure_ = why;
        return false;
    }

    bool extendedAction() {
        const HWND view = program_.extendedView();
        if (!activate(view))
            return fail("the extended view could not be activated");
        switch (extendedTurn_++ % 4) {
        case 0: // lock, copy a value, unlock
            pressKey(VK_F5);
            if (!pollUntil([&] { return isShown(controlOf(view, Advanced_Image1)); }))
                return fail("F5 did not lock the extended view");
            clickCentreOf(controlOf(view, copyPictures[copies_++ % std::size(copyPictures)]));
            pressKey(VK_F6);
            return pollUntil([&] { return isShown(controlOf(view, Advanced_Image2)); }) ||
                   fail("F6 did not unlock the extended view");
        case 1: // pin, and sometimes release again
            pressKey('Q', Ctrl);
            if (extendedTurn_ % 3 == 0)
                clickCentreOf(controlOf(view, Advanced_Check1));
            return true;
        case 2:
            return aboutOpenAndClose(view);
        default: // a bulk copy, which the next switch cuts short during a wait
            pressKey(VK_F5);
            if (!pollUntil([&] { return isEnabled(controlOf(view, Advanced_Command1)); }))
                return fail("the bulk copy button did not enable");
            clickCentreOf(controlOf(view, bulks_++ % 2 ? Advanced_Command2 : Advanced_Command1));
            return true;
        }
    }

    bool standardAction() {
        const HWND view = program_.standardView();
        if (!activate(view))
            return fail("the standard view could not be activated");
        if (standardTurn_++ % 2 == 0) {
            pressKey(VK_F5);
            pressKey(VK_F6);
            return waitForKeysHandled(view) || fail("the standard view did not handle its keys");
        }
        return aboutOpenAndClose(view);
    }

    bool aboutOpenAndClose(HWND owner) {
        pressKey(VK_F1);
        HWND about = nullptr;
        if (!pollUntil([&] { return (about = program_.aboutWindow()) != nullptr && isShown(about); }))
            return fail("F1 opened no About window");
        if (!activate(about))
            return fail("the About window could not be activated");
        pressKey(VK_RETURN);
        if (!pollUntil([&] { return !IsWindow(about); }))
            return fail("Enter did not close the About window");
        return activate(owner) || fail("the view could not be activated again");
    }

    Installation& program_;
    int step_ = 0;
    int extendedTurn_ = 0;
    int standardTurn_ = 0;
    std::size_t copies_ = 0;
    int bulks_ = 0;
    Patch patch_ = RedPatch;
    std::uint32_t openings_ = 0;
    std::string failure_;
};

int run(double seconds, double interval) {
    becomeDpiAware();
    theBoard = std::make_unique<ColorBoard>();
    if (!theBoard->onScreen()) {
        std::printf("FAILED: the colour board cannot be read back from the screen\n");
        return 1;
    }
    Installation program(L"soak");
    if (!program.writeViewMode("Std\r\n") || !program.start()) {
        std::printf("FAILED: the program did not start\n");
        return 1;
    }
    Soak soak(program);
    std::printf("soak: %.0f s, a sample every %.0f s\n", seconds, interval);

    // One round of every action first, so that what is made once is not counted as growth.
    for (int i = 0; i < 12 && soak.alive(); ++i)
        if (!soak.act())
            break;

    std::vector<ProcessFigures> samples;
    const auto start = Clock::now();
    auto nextSample = start;
    auto nextAction = start;
    const auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    while (soak.failure().empty()) {
        // Samples are taken in the standard view alone, so the extended view's controls
        // do not count as windows that come and go.
        if (Clock::now() >= nextSample && shownView(program) == View::Standard && !program.aboutWindow()) {
            ProcessFigures figures = measure(program.process(), program.id());
            figures.seconds = elapsed();
            figures.openings = soak.openings();
            samples.push_back(figures);
            std::printf(
                "  sample %2zu at %5.0f s: private %llu KB, GDI %u, USER %u, handles %u, windows %u\n",
                samples.size(), figures.seconds, static_cast<unsigned long long>(figures.privateKB),
                figures.gdiObjects, figures.userObjects, figures.handles, figures.windows);
            std::fflush(stdout);
            nextSample +=
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
            if (figures.seconds >= seconds)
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

    std::printf("\n%s\n", figureTable(samples).c_str());
    if (!samples.empty() && samples.back().gdiObjects == 0 && samples.back().userObjects == 0)
        std::printf(
            "GetGuiResources gives 0 for GDI and USER objects on this system: the window count and the "
            "private memory stand in for them.\n");
    if (!samples.empty() && samples.back().handles == 0)
        std::printf("GetProcessHandleCount gives 0 on this system: kernel handles are not measured.\n");
    if (samples.size() >= 2 && samples.back().openings > samples.front().openings) {
        const double grown =
            static_cast<double>(samples.back().privateKB) - static_cast<double>(samples.front().privateKB);
        const auto openings = samples.back().openings - samples.front().openings;
        std::printf("private memory: %+.0f KB over %u openings of the extended view (%.1f KB each)\n", grown,
                    openings, grown / openings);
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
    std::printf("soak passed: nothing kept growing over %zu samples\n", samples.size());
    return 0;
}

} // namespace

e2e::ColorBoard& board() {
    return *theBoard;
}

} // namespace zorbinka::reliability

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::max(10.0, std::atof(argv[1])) : 600.0;
    // A sample a minute, but at least about six of them however short the run.
    const double interval = argc > 2 ? std::atof(argv[2]) : std::min(60.0, std::max(1.0, seconds / 7.0));
    return zorbinka::reliability::run(seconds, interval);
}
