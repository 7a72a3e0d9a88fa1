// The real program in a GNOME Wayland session, as a user meets it: its windows open
// through XWayland, the desktop asks once which screens to share, and from then on the
// fields follow the pointer over native Wayland windows on every monitor. Driven with
// mutter's own input, read back through AT-SPI, the clipboard and the PipeWire graph.

#include "linux-e2e/Clipboard.h"
#include "linux-e2e/Desktop.h"
#include "linux-e2e/LoupePicture.h"
#include "linux-e2e/Poll.h"
#include "linux-e2e/Program.h"
#include "linux-e2e/Views.h"
#include "linux-wayland/HarnessSession.h"
#include "linux-wayland/MutterInput.h"
#include "linux-wayland/PortalDialog.h"
#include "linux-wayland/ProgramSession.h"
#include "linux-wayland/SilentScreenCast.h"
#include "linux-wayland/VirtualMonitor.h"
#include "linux-wayland/WaylandBoard.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

namespace zorbinka::linux_wayland {
namespace {

using namespace std::chrono_literals;
using linux_e2e::eventually;
using linux_e2e::Program;
using linux_e2e::Ui;
using linux_e2e::View;

class GnomeSession : public ::testing::Environment {
public:
    void SetUp() override { requireWaylandSession("run-gnome-session.sh", "org.gnome.Mutter.RemoteDesktop"); }
};
[[maybe_unused]] const auto* registered = ::testing::AddGlobalTestEnvironment(new GnomeSession);

// A portal start, a first frame and XWayland's windows take longer than an X11 start.
constexpr auto readingTimeout = 15s;
// A change on a cast that runs shows at once (a few tens of milliseconds); this is about
// fifty times that, so a change shown only after some unrelated frame fails.
constexpr auto changeTimeout = 1s;

// The two monitors' boards, the input, and a state folder of the suite's own: the cases
// run in order, and a later one relies on the restore token an earlier one left.
class ProgramOnGnome : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        bus_ = new SessionBus;
        input_ = new MutterInput(*bus_);
        state_ = new StateFolder;
    }
    static void TearDownTestSuite() {
        delete state_;
        delete input_;
        delete bus_;
    }

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(showBoards(2)); }

    // A board on each of the session's monitors, and the pointer on the first.
    void showBoards(int monitors) {
        ASSERT_TRUE(input_->started()) << input_->failure();
        ASSERT_EQ(input_->monitors().size(), std::size_t(monitors)) << "the session's monitors";
        for (int monitor = 0; monitor < monitors; ++monitor) {
            boards_[monitor] = std::make_unique<WaylandBoard>(monitor);
            ASSERT_TRUE(boards_[monitor]->shown()) << boards_[monitor]->transcript();
        }
        // New windows open on the monitor the pointer is on: the first one, away from the
        // second monitor's board.
        ASSERT_TRUE(input_->moveTo(input_->monitors()[0].area.centre()));
    }

    // The tests' input records a stream of each monitor: it is made anew once PipeWire or
    // the monitors' layout took those streams with them.
    static void remakeInput() {
        delete input_;
        input_ = new MutterInput(*bus_);
        ASSERT_TRUE(input_->started()) << input_->failure();
    }

    // After the monitors' layout changed: the input that records each monitor is made anew,
    // and the boards are found where their monitors went.
    void findTheMonitorsAgain(int monitors = 2) {
        ASSERT_NO_FATAL_FAILURE(remakeInput());
        for (int monitor = 0; monitor < monitors; ++monitor) {
            boards_[monitor] = std::make_unique<WaylandBoard>(monitor);
            ASSERT_TRUE(boards_[monitor]->shown()) << boards_[monitor]->transcript();
        }
    }

    // The cast was opened again as the desktop allows: no dialog, no message, one line on
    // stderr.
    static void expectReopenedSilently(Program& program, Ui& ui) {
        EXPECT_TRUE(program.running());
        EXPECT_FALSE(PortalDialog(*bus_).isOpen()) << "the saved choice was not used";
        EXPECT_FALSE(messageShown(ui, "Sdílení obrazovky", 1s)) << program.errorOutput();
        EXPECT_NE(program.errorOutput().find("opening it again"), std::string::npos) << program.errorOutput();
    }

    // Starts the program and waits for its standard view.
    std::unique_ptr<Program> startProgram() {
        auto program = std::make_unique<Program>();
        EXPECT_TRUE(program->installed());
        EXPECT_TRUE(program->start(true, 30s)) << program->errorOutput();
        return program;
    }

    // The first patch of a monitor's board whose centre lies clear of the program's
    // windows and of the shadow mutter draws around them.
    Patch clearPatch(Ui& ui, int monitor) {
        constexpr int shadow = 80;
        for (int patch = 0; patch < patchCount; ++patch) {
            const Point centre = boards_[monitor]->centreOf(Patch(patch));
            bool clear = true;
            for (const View view : {View::Standard, View::Extended}) {
                const linux_e2e::Accessible window = ui.window(view);
                if (!window || !window.shown())
                    continue;
                const linux_e2e::Rect area = window.extents();
                const linux_e2e::Rect around{area.x - shadow, area.y - shadow, area.width + 2 * shadow,
                                             area.height + 2 * shadow};
                clear = clear && !around.contains(centre);
            }
            if (clear)
                return Patch(patch);
        }
        ADD_FAILURE() << "the program's windows cover every patch of monitor " << monitor;
        return RedPatch;
    }

    // Moves the pointer onto a patch and waits for the view to show its reading.
    Reading readingAt(Ui& ui, View view, int monitor, Patch patch) {
        return readingOn(ui, view, *boards_[monitor], patch);
    }
    Reading readingOn(Ui& ui, View view, WaylandBoard& board, Patch patch) {
        EXPECT_TRUE(input_->moveTo(board.centreOf(patch)));
        return eventually([&] { return ui.reading(view); }, expectedReading(patch), readingTimeout);
    }

    // Waits for a repaint under the still pointer to show in the view.
    Reading readingAfterRepaint(Ui& ui, View view, WaylandBoard& board, Patch patch, Patch repainted) {
        EXPECT_TRUE(board.paint(patch, patchRgb(repainted)));
        return eventually([&] { return ui.reading(view); }, expectedReading(repainted), changeTimeout);
    }

    // Gives the view the keyboard, as a click into its #HTML field does, once the field is
    // on the screen. GTK tells of a window as shown before the desktop has drawn it: a
    // click then lands on the board beneath, and the desktop raises the board over the
    // program for good.
    void focus(Ui& ui, View view) {
        bool active = false;
        std::string attempts;
        for (int attempt = 0; attempt < 10 && !active; ++attempt) {
            const Point target = ui.field(view, 8).extents().centre();
            attempts += "field at " + std::to_string(target.x) + "," + std::to_string(target.y);
            if (boardSeesThePointerAt(ui, target)) {
                attempts += ": the board is there\n";
                std::this_thread::sleep_for(200ms);
                continue;
            }
            attempts += ": clicked\n";
            ASSERT_TRUE(input_->click());
            active = linux_e2e::pollUntil([&] { return ui.window(view).has(ATSPI_STATE_ACTIVE); }, 2s);
        }
        ASSERT_TRUE(active) << attempts << "board 0:\n"
                            << boards_[0]->transcript() << "board 1:\n"
                            << (boards_[1] ? boards_[1]->transcript() : "none");
    }

    // Leaves the pointer at the point and tells whether the board there sees it, that is
    // whether no window covers the board at the point. The pointer first goes to a patch
    // the board shows uncovered and is seen there, so silence at the point means a window
    // above the board, not a board slow to tell.
    bool boardSeesThePointerAt(Ui& ui, Point point) {
        for (int monitor = 0; monitor < 2; ++monitor) {
            if (!boards_[monitor])
                continue;
            WaylandBoard& board = *boards_[monitor];
            const linux_e2e::Rect area = board.area();
            if (!area.contains(point))
                continue;
            const Point uncovered = board.centreOf(clearPatch(ui, monitor));
            std::size_t mark = board.lineCount();
            EXPECT_TRUE(input_->moveTo(uncovered));
            EXPECT_TRUE(board.sawPointerAtAfter(mark, uncovered, 10s)) << board.transcript();
            mark = board.lineCount();
            EXPECT_TRUE(input_->moveTo(point));
            return board.sawPointerAtAfter(mark, point, 500ms);
        }
        EXPECT_TRUE(input_->moveTo(point));
        return false;
    }

    static SessionBus* bus_;
    static MutterInput* input_;
    static StateFolder* state_;
    std::unique_ptr<WaylandBoard> boards_[2];
};

SessionBus* ProgramOnGnome::bus_ = nullptr;
MutterInput* ProgramOnGnome::input_ = nullptr;
StateFolder* ProgramOnGnome::state_ = nullptr;

TEST_F(ProgramOnGnome, TheFirstStartAsksOnceAndTheFieldsFollowThePointerOnEveryMonitor) {
    state_->clear();
    auto program = startProgram();
    Ui ui(program->id());
    PortalDialog dialog(*bus_);
    ASSERT_TRUE(dialog.waitFor(20s)) << program->errorOutput();
    EXPECT_EQ(dialog.monitorCount(), 2);
    EXPECT_TRUE(dialog.remembers());
    ASSERT_TRUE(dialog.selectAllMonitors());
    ASSERT_TRUE(dialog.share());

    // Both monitors, each where the desktop placed it.
    for (const Patch patch : {MidPatch, WhitePatch, BluePatch})
        EXPECT_EQ(readingAt(ui, View::Standard, 1, patch), expectedReading(patch)) << nameOfPatch(patch);
    const Patch firstMonitorPatch = clearPatch(ui, 0);
    EXPECT_EQ(readingAt(ui, View::Standard, 0, firstMonitorPatch), expectedReading(firstMonitorPatch));

    // A repaint under the still pointer is shown within a second: nothing waits for an
    // unrelated frame.
    const Patch repainted = firstMonitorPatch == GreenPatch ? RedPatch : GreenPatch;
    EXPECT_EQ(readingAfterRepaint(ui, View::Standard, *boards_[0], firstMonitorPatch, repainted),
              expectedReading(repainted));

    // F5 freezes the fields and pauses the streams; F6 follows again.
    focus(ui, View::Standard);
    ASSERT_TRUE(input_->moveTo(boards_[1]->centreOf(MidPatch)));
    const auto followed = linux_e2e::timed([&] {
        EXPECT_EQ(
            eventually([&] { return ui.reading(View::Standard); }, expectedReading(MidPatch), readingTimeout),
            expectedReading(MidPatch));
    });
    ASSERT_TRUE(input_->key(XK_F5));
    EXPECT_TRUE(linux_e2e::pollUntil(
        [] { return programStreamState() == "idle" || programStreamState() == "suspended"; }, 10s))
        << "the program's stream is " << programStreamState();
    ASSERT_TRUE(boards_[1]->paint(MidPatch, patchRgb(BlackPatch)));
    EXPECT_TRUE(linux_e2e::holdsFor([&] { return ui.reading(View::Standard) == expectedReading(MidPatch); },
                                    linux_e2e::watchPeriod(followed)));
    ASSERT_TRUE(input_->key(XK_F6));
    EXPECT_EQ(
        eventually([&] { return ui.reading(View::Standard); }, expectedReading(BlackPatch), readingTimeout),
        expectedReading(BlackPatch));
    EXPECT_EQ(programStreamState(), "running");
    EXPECT_TRUE(program->running());
    EXPECT_EQ(program->errorOutput(), "");
}

TEST_F(ProgramOnGnome, ASecondStartAsksNothingAndReadsAtOnce) {
    ASSERT_TRUE(state_->hasToken()) << "the first start left no restore token";
    auto program = startProgram();
    Ui ui(program->id());
    PortalDialog dialog(*bus_);
    EXPECT_EQ(readingAt(ui, View::Standard, 1, WhitePatch), expectedReading(WhitePatch));
    EXPECT_FALSE(dialog.isOpen());
    EXPECT_TRUE(state_->hasToken());
}

// The loupe on Wayland: its cells come from the frames the cast already sent, live; the
// arrows cannot move the pointer there, and the status line says so once. Its window is
// read back with XGetImage on XWayland, which gives a window's own pixels.
TEST_F(ProgramOnGnome, TheLoupeShowsTheCastsPixelsLiveAndSaysTheArrowsCannotMoveThePointer) {
    auto program = startProgram();
    Ui ui(program->id());
    ASSERT_EQ(readingAt(ui, View::Standard, 1, MidPatch), expectedReading(MidPatch));
    focus(ui, View::Standard);
    ASSERT_TRUE(input_->moveTo(boards_[1]->centreOf(MidPatch)));
    ASSERT_TRUE(input_->key(XK_l, {XK_Control_L}));
    linux_e2e::XWindow loupe = 0;
    ASSERT_TRUE(linux_e2e::pollUntil(
        [&] { return (loupe = linux_e2e::shownClientWindow(program->id(), linux_e2e::loupeTitle)) != 0; },
        10s))
        << "Ctrl+L opened no loupe";

    // Every cell near the pointer shows the patch, the centre what the texts show.
    const auto cellsShow = [&](Patch patch) -> std::string {
        const Rgb rgb = patchRgb(patch);
        const unsigned long colour = (static_cast<unsigned long>(rgb.red) << 16) |
                                     (static_cast<unsigned long>(rgb.green) << 8) |
                                     static_cast<unsigned long>(rgb.blue);
        const linux_e2e::LoupePicture picture(loupe, 1);
        if (!picture.read())
            return "the loupe's window cannot be read";
        if (picture.count() < 7)
            return "only " + std::to_string(picture.count()) + " cells a side";
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (picture.cell(dx, dy) != colour)
                    return "cell " + std::to_string(dx) + "," + std::to_string(dy) + " shows " +
                           linux_e2e::hexOf(picture.cell(dx, dy));
        if (ui.reading(View::Standard).hex != linux_e2e::hexOf(picture.cell(0, 0)))
            return "the texts show " + ui.reading(View::Standard).hex;
        return {};
    };
    EXPECT_EQ(eventually([&] { return cellsShow(MidPatch); }, std::string(), readingTimeout), "") << "open";
    ASSERT_TRUE(boards_[1]->paint(MidPatch, patchRgb(BlackPatch)));
    EXPECT_EQ(eventually([&] { return cellsShow(BlackPatch); }, std::string(), readingTimeout), "")
        << "repaint";

    // The arrows leave the pointer where it is; the status line says so.
    const linux_e2e::Accessible loupeWindow = ui.application().find(ATSPI_ROLE_FRAME, linux_e2e::loupeTitle);
    ASSERT_TRUE(loupeWindow);
    const std::size_t mark = boards_[1]->lineCount();
    ASSERT_TRUE(input_->key(XK_Right));
    ASSERT_TRUE(input_->key(XK_Right));
    const std::string note = "Šipky zde ukazatelem nepohnou.";
    const auto saysSo = [&] {
        return static_cast<bool>(loupeWindow.find([&](const linux_e2e::Accessible& node) {
            return node.text().find(note) != std::string::npos || node.name().find(note) != std::string::npos;
        }));
    };
    EXPECT_TRUE(linux_e2e::pollUntil(saysSo, 10s)) << "no note of the arrows";
    const Point centre = boards_[1]->centreOf(MidPatch);
    EXPECT_FALSE(boards_[1]->sawPointerAtAfter(mark, {centre.x + 1, centre.y}, 500ms));

    ASSERT_TRUE(input_->key(XK_Escape));
    EXPECT_TRUE(linux_e2e::pollUntil(
        [&] { return linux_e2e::shownClientWindow(program->id(), linux_e2e::loupeTitle) == 0; }, 10s));
    EXPECT_TRUE(program->running());
    ASSERT_TRUE(boards_[1]->paint(MidPatch, patchRgb(MidPatch)));
}

// Started in the Wayland session without WAYLAND_DISPLAY (through pkexec, or from an
// environment left over from an X11 login), and even without the session's type, the
// program still knows the session by its X server, XWayland, and reads the native
// Wayland board through the portal with the saved choice: XWayland alone would read it
// black and say it reads on the X server's notices.
TEST_F(ProgramOnGnome, AStartWithoutWaylandDisplayStillReadsThroughThePortal) {
    ASSERT_TRUE(state_->hasToken()) << "the first start left no restore token";
    for (const bool withSessionType : {true, false}) {
        const std::string waylandDisplay =
            std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
        const std::string sessionType =
            std::getenv("XDG_SESSION_TYPE") ? std::getenv("XDG_SESSION_TYPE") : "";
        unsetenv("WAYLAND_DISPLAY");
        if (!withSessionType)
            unsetenv("XDG_SESSION_TYPE");
        auto program = startProgram();
        setenv("WAYLAND_DISPLAY", waylandDisplay.c_str(), 1);
        setenv("XDG_SESSION_TYPE", sessionType.c_str(), 1);
        Ui ui(program->id());
        EXPECT_EQ(readingAt(ui, View::Standard, 1, BluePatch), expectedReading(BluePatch))
            << (withSessionType ? "with" : "without") << " XDG_SESSION_TYPE\n"
            << program->errorOutput();
        EXPECT_FALSE(PortalDialog(*bus_).isOpen());
        EXPECT_EQ(program->errorOutput().find("reading the screen when the pointer moves"), std::string::npos)
            << program->errorOutput();
    }
}

TEST_F(ProgramOnGnome, TheExtendedViewMirrorsTheReadingAndCopiesWithOneClick) {
    auto program = startProgram();
    Ui ui(program->id());
    ASSERT_EQ(readingAt(ui, View::Standard, 1, MidPatch), expectedReading(MidPatch));
    focus(ui, View::Standard);
    ASSERT_TRUE(input_->key(XK_a, {XK_Control_L}));
    ASSERT_TRUE(linux_e2e::pollUntil([&] { return ui.shown(View::Extended); }, 10s));
    focus(ui, View::Extended);
    EXPECT_EQ(readingAt(ui, View::Extended, 1, BluePatch), expectedReading(BluePatch));
    EXPECT_EQ(readingAt(ui, View::Extended, 1, MidPatch), expectedReading(MidPatch));

    // F5 holds the reading while the pointer goes to the copy picture, as a user copies.
    ASSERT_TRUE(input_->key(XK_F5));
    ASSERT_TRUE(linux_e2e::setClipboardText("before"));
    const linux_e2e::Accessible copy = ui.copyPictureBeside(8);
    ASSERT_TRUE(copy);
    ASSERT_TRUE(input_->moveTo(copy.extents().centre()));
    ASSERT_TRUE(input_->click());
    EXPECT_EQ(eventually([] { return linux_e2e::clipboardText().value_or(""); }, std::string("#C86427")),
              "#C86427");
    EXPECT_EQ(ui.reading(View::Extended), expectedReading(MidPatch));
}

TEST_F(ProgramOnGnome, DecliningToShareGivesTheMessageAndTheProgramGoesOn) {
    state_->clear();
    auto program = startProgram();
    Ui ui(program->id());
    PortalDialog dialog(*bus_);
    ASSERT_TRUE(dialog.waitFor(20s)) << program->errorOutput();
    ASSERT_TRUE(dialog.cancel());
    EXPECT_TRUE(messageShown(ui, "Sdílení obrazovky bylo odmítnuto")) << program->errorOutput();
    EXPECT_TRUE(program->running());
    EXPECT_NE(program->errorOutput().find("declined"), std::string::npos) << program->errorOutput();
    // Asked once: no second dialog follows.
    EXPECT_TRUE(linux_e2e::holdsFor([&] { return !dialog.isOpen(); }, 2s));
    EXPECT_FALSE(state_->hasToken());
}

TEST_F(ProgramOnGnome, AProgramEndedWithTheDialogOpenStillLetsTheNextStartBeAsked) {
    state_->clear();
    {
        auto program = startProgram();
        PortalDialog dialog(*bus_);
        ASSERT_TRUE(dialog.waitFor(20s)) << program->errorOutput();
    }
    // The portal's backend may go down with the dialog, or leave it open for nobody: then
    // the user closes it.
    PortalDialog orphan(*bus_);
    if (!linux_e2e::pollUntil([&] { return !orphan.isOpen(); }, 5s))
        orphan.cancel();
    ASSERT_TRUE(linux_e2e::pollUntil([&] { return !orphan.isOpen(); }, 10s));
    // The next start is asked all the same, and reads.
    auto program = startProgram();
    Ui ui(program->id());
    PortalDialog dialog(*bus_);
    ASSERT_TRUE(dialog.waitFor(30s)) << program->errorOutput();
    ASSERT_TRUE(dialog.selectAllMonitors());
    ASSERT_TRUE(dialog.share());
    EXPECT_EQ(readingAt(ui, View::Standard, 1, WhitePatch), expectedReading(WhitePatch))
        << program->errorOutput() << "; stream " << programStreamState() << "; dialog open "
        << dialog.isOpen();
    EXPECT_EQ(program->errorOutput(), "");
}

// A restore token's file that holds no token, or is no file a token could be read from,
// is passed over at once: the desktop asks, and the program never hangs on it.
TEST_F(ProgramOnGnome, ARestoreTokenFileThatHoldsNoTokenIsPassedOverAndTheDesktopAsks) {
    for (const BadToken bad : {BadToken::NamedPipe, BadToken::TooBig, BadToken::NotAUuid}) {
        SCOPED_TRACE(static_cast<int>(bad));
        state_->spoil(bad);
        auto program = startProgram();
        Ui ui(program->id());
        PortalDialog dialog(*bus_);
        ASSERT_TRUE(dialog.waitFor(20s)) << program->errorOutput();
        ASSERT_TRUE(dialog.cancel());
        EXPECT_TRUE(messageShown(ui, "Sdílení obrazovky bylo odmítnuto")) << program->errorOutput();
    }
}

TEST_F(ProgramOnGnome, SharingStoppedFromTheDesktopGivesTheMessageAndTheLastReadingStays) {
    state_->clear();
    auto program = startProgram();
    Ui ui(program->id());
    PortalDialog dialog(*bus_);
    ASSERT_TRUE(dialog.waitFor(20s)) << program->errorOutput();
    ASSERT_TRUE(dialog.selectAllMonitors());
    ASSERT_TRUE(dialog.share());
    ASSERT_EQ(readingAt(ui, View::Standard, 1, MidPatch), expectedReading(MidPatch));
    // The user's word: nothing is opened again.
    ASSERT_GE(stopSharingFromTheDesktop(*bus_), 1);
    EXPECT_TRUE(messageShown(ui, "Sdílení obrazovky bylo ukončeno")) << program->errorOutput();
    EXPECT_TRUE(program->running());
    EXPECT_EQ(ui.reading(View::Standard), expectedReading(MidPatch));
    EXPECT_FALSE(dialog.isOpen());
}

// What the desktop does by itself ends the cast without the user: the program opens it
// again with the saved choice, asking and saying nothing, and reads on. It needs the
// token the case before left.
TEST_F(ProgramOnGnome, ThePortalsBackendAndPipeWireRestartingAreReadThroughSilently) {
    ASSERT_TRUE(state_->hasToken());
    auto program = startProgram();
    Ui ui(program->id());
    ASSERT_EQ(readingAt(ui, View::Standard, 1, MidPatch), expectedReading(MidPatch))
        << program->errorOutput();

    ASSERT_TRUE(endPortalBackend(*bus_));
    EXPECT_EQ(readingAt(ui, View::Standard, 1, WhitePatch), expectedReading(WhitePatch))
        << program->errorOutput();

    // The tests' own input records a stream too, which PipeWire takes with it: a repaint
    // under the still pointer shows the reading is back, and the input is made anew.
    static RestartedPipeWire pipewire;
    ASSERT_TRUE(pipewire.restart());
    ASSERT_TRUE(boards_[1]->paint(WhitePatch, patchRgb(BluePatch)));
    EXPECT_EQ(
        eventually([&] { return ui.reading(View::Standard); }, expectedReading(BluePatch), readingTimeout),
        expectedReading(BluePatch))
        << program->errorOutput();
    ASSERT_NO_FATAL_FAILURE(remakeInput());
    EXPECT_EQ(readingAt(ui, View::Standard, 1, MidPatch), expectedReading(MidPatch))
        << program->errorOutput();
    expectReopenedSilently(*program, ui);
}

// mutter ends a monitor's stream, and so the cast, when the monitor's place changes: the
// program opens it again with the saved choice and reads right at the new places.
TEST_F(ProgramOnGnome, MonitorsThatSwapPlacesAreReadAtTheirNewPlacesWithoutAsking) {
    ASSERT_TRUE(state_->hasToken());
    auto program = startProgram();
    Ui ui(program->id());
    ASSERT_EQ(readingAt(ui, View::Standard, 1, MidPatch), expectedReading(MidPatch))
        << program->errorOutput();

    // Swapped, and swapped back, so the cases after this one find the layout they began with.
    for (int swap = 0; swap < 2; ++swap) {
        SCOPED_TRACE(swap);
        ASSERT_TRUE(swapMonitorPlaces(*bus_));
        ASSERT_NO_FATAL_FAILURE(findTheMonitorsAgain());
        for (int monitor = 0; monitor < 2; ++monitor) {
            const Patch patch = clearPatch(ui, monitor);
            EXPECT_EQ(readingAt(ui, View::Standard, monitor, patch), expectedReading(patch))
                << "monitor " << monitor << "; " << program->errorOutput();
        }
    }
    expectReopenedSilently(*program, ui);
}

// A monitor plugged in while the program reads is offered once, without the saved
// choice, so the user can share it too, and the old monitors are read meanwhile. Its
// mode changing is read through with the saved choice; once it is unplugged the others
// are read on, asking at most once more.
TEST_F(ProgramOnGnome, AMonitorPluggedInChangedAndUnpluggedIsOfferedReadAndLetGo) {
    ASSERT_TRUE(state_->hasToken());
    auto program = startProgram();
    Ui ui(program->id());
    ASSERT_EQ(readingAt(ui, View::Standard, 1, MidPatch), expectedReading(MidPatch))
        << program->errorOutput();

    VirtualMonitor plugged(*bus_, 800, 600);
    ASSERT_TRUE(plugged.plugged()) << plugged.failure();
    PortalDialog offer(*bus_);
    ASSERT_TRUE(offer.waitFor(20s)) << program->errorOutput();
    EXPECT_EQ(offer.monitorCount(), 3);
    EXPECT_EQ(readingAfterRepaint(ui, View::Standard, *boards_[1], MidPatch, BluePatch),
              expectedReading(BluePatch))
        << "the old monitors are read while the offer is open; " << program->errorOutput();
    ASSERT_TRUE(offer.selectAllMonitors());
    ASSERT_TRUE(offer.share());
    ASSERT_NO_FATAL_FAILURE(remakeInput());
    {
        WaylandBoard third(2);
        ASSERT_TRUE(third.shown()) << third.transcript();
        EXPECT_EQ(readingOn(ui, View::Standard, third, WhitePatch), expectedReading(WhitePatch))
            << program->errorOutput();
    }

    ASSERT_TRUE(plugged.changeMode(1024, 768));
    ASSERT_NO_FATAL_FAILURE(remakeInput());
    {
        WaylandBoard third(2);
        ASSERT_TRUE(third.shown()) << third.transcript();
        EXPECT_EQ(readingOn(ui, View::Standard, third, GreenPatch), expectedReading(GreenPatch))
            << program->errorOutput();
    }
    expectReopenedSilently(*program, ui);

    ASSERT_TRUE(plugged.unplug());
    ASSERT_NO_FATAL_FAILURE(findTheMonitorsAgain());
    // GDK may number the monitors otherwise now: the patch is one the program's windows
    // leave uncovered wherever the board went.
    const Patch patch = clearPatch(ui, 1);
    const Patch repainted = patch == RedPatch ? GreenPatch : RedPatch;
    ASSERT_TRUE(input_->moveTo(boards_[1]->centreOf(patch)));
    ASSERT_TRUE(boards_[1]->paint(patch, patchRgb(repainted)));
    // The saved choice names the unplugged monitor: the desktop may ask once more, at once
    // or a moment later, and is answered whenever it asks.
    int answers = 0;
    const auto answerAnyDialog = [&] {
        PortalDialog dialog(*bus_);
        if (dialog.isOpen() && dialog.waitFor(1s) && dialog.selectAllMonitors() && dialog.share())
            ++answers;
    };
    EXPECT_EQ(eventually(
                  [&] {
                      answerAnyDialog();
                      return ui.reading(View::Standard);
                  },
                  expectedReading(repainted), 2 * readingTimeout),
              expectedReading(repainted))
        << "dialogs answered " << answers << "; " << program->errorOutput();
    linux_e2e::holdsFor(
        [&] {
            answerAnyDialog();
            return true;
        },
        5s);
    EXPECT_LE(answers, 1) << "asked more than once; " << program->errorOutput();
    // And the reading goes on after whatever was asked.
    EXPECT_EQ(readingAfterRepaint(ui, View::Standard, *boards_[1], patch, BlackPatch),
              expectedReading(BlackPatch))
        << program->errorOutput();
    EXPECT_TRUE(program->running());
    EXPECT_FALSE(messageShown(ui, "Sdílení obrazovky", 1s)) << program->errorOutput();
    EXPECT_EQ(program->errorOutput().find("no picture"), std::string::npos)
        << "each new cast's first picture came; " << program->errorOutput();
}

// A desktop that grants the cast and then sends no picture: the program tells so once,
// after its wait, goes on, and reads by itself once frames come after all. The stand-in
// backend grants without a dialog and shares one monitor of its own, whose buffers tell
// the pointer's place and carry no picture until it sends frames.
TEST_F(ProgramOnGnome, ACastWithoutPictureIsToldOnceAndReadWhenFramesCome) {
    state_->clear();
    SilentScreenCast cast(1280, 800, {200, 150});
    ASSERT_TRUE(cast.started()) << cast.failure();
    auto program = startProgram();
    Ui ui(program->id());
    ASSERT_TRUE(linux_e2e::pollUntil([&] { return cast.grants() == 1; }, 20s)) << program->errorOutput();
    const std::string message = "Pracovní prostředí povolilo sdílení obrazovky";
    const std::string line = "zorbinka: the desktop granted the screen cast but has sent no picture in 5 s\n";
    const auto linesTold = [&] {
        const std::string output = program->errorOutput();
        int count = 0;
        for (std::size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + 1))
            ++count;
        return count;
    };
    ASSERT_TRUE(messageShown(ui, message, 20s)) << program->errorOutput();
    // The wait begins once the cast is granted, so nothing is told sooner.
    EXPECT_GE(Clock::now() - cast.lastGrant().value(), 5s) << "told too soon after the grant";
    // The stream itself runs: what is missing is the picture.
    EXPECT_EQ(programStreamState(), "running");
    EXPECT_TRUE(program->running());
    EXPECT_EQ(linesTold(), 1) << program->errorOutput();
    // Watched for longer than the program's wait: a message told again after another wait
    // would be seen.
    EXPECT_TRUE(linux_e2e::holdsFor([&] { return messagesShown(ui, message) == 1; }, 6s));

    // The frames come every 50 ms from now.
    cast.sendFrames(patchRgb(MidPatch));
    EXPECT_EQ(
        eventually([&] { return ui.reading(View::Standard); }, expectedReading(MidPatch), 2 * changeTimeout),
        expectedReading(MidPatch))
        << program->errorOutput();
    EXPECT_EQ(messagesShown(ui, message), 1);
    EXPECT_EQ(linesTold(), 1) << program->errorOutput();
    EXPECT_EQ(cast.grants(), 1) << "the cast was opened again";
    EXPECT_TRUE(program->running());

    // The desktop's own backend serves the cases after this one.
    program.reset();
    EXPECT_TRUE(cast.handBack());
}

// The desktop takes the cast's monitors at once when they move, and tells of the
// session's end only later: here once the program has judged the end and before the new
// cast is granted, half a second on. That late word of the replaced cast changes nothing:
// one new grant, no message, and the new cast reads on.
TEST_F(ProgramOnGnome, AReplacedCastsLateClosedChangesNothing) {
    state_->clear();
    SilentScreenCast cast(1280, 800, {200, 150});
    ASSERT_TRUE(cast.started()) << cast.failure();
    cast.sendFrames(patchRgb(MidPatch));
    auto program = startProgram();
    Ui ui(program->id());
    ASSERT_EQ(
        eventually([&] { return ui.reading(View::Standard); }, expectedReading(MidPatch), readingTimeout),
        expectedReading(MidPatch))
        << program->errorOutput();
    ASSERT_EQ(cast.grants(), 1);

    // The desktop's doing: the monitor the cast shares moves, and the cast's monitor goes.
    ASSERT_TRUE(swapMonitorPlaces(*bus_));
    ASSERT_TRUE(cast.endCasts(std::nullopt, SilentScreenCast::Ending::CastsOnly)) << program->errorOutput();
    ASSERT_TRUE(linux_e2e::pollUntil(
        [&] { return program->errorOutput().find("opening it again") != std::string::npos; }, 10s))
        << program->errorOutput();
    // A program that still holds the old session hears of its end now.
    cast.closeEndedSessions();
    EXPECT_EQ(cast.grants(), 1) << "the end is told before the cast is opened again";
    cast.sendFrames(patchRgb(BluePatch));
    EXPECT_EQ(
        eventually([&] { return ui.reading(View::Standard); }, expectedReading(BluePatch), readingTimeout),
        expectedReading(BluePatch))
        << program->errorOutput();
    // Long past the late word and any reopening it could have caused.
    EXPECT_TRUE(linux_e2e::holdsFor([&] { return cast.grants() == 2; }, 4s))
        << cast.grants() << " grants; " << program->errorOutput();
    cast.sendFrames(patchRgb(WhitePatch));
    EXPECT_EQ(eventually([&] { return ui.reading(View::Standard); }, expectedReading(WhitePatch), 2s),
              expectedReading(WhitePatch))
        << "the new cast is read on; " << program->errorOutput();
    EXPECT_FALSE(messageShown(ui, "Sdílení obrazovky", 1s)) << program->errorOutput();
    const std::string output = program->errorOutput();
    const std::size_t reopened = output.find("opening it again");
    EXPECT_NE(reopened, std::string::npos) << output;
    EXPECT_EQ(output.find("opening it again", reopened + 1), std::string::npos) << output;
    EXPECT_TRUE(program->running());

    program.reset();
    EXPECT_TRUE(cast.handBack());
    // The cases after this one find the layout they began with.
    ASSERT_TRUE(swapMonitorPlaces(*bus_));
    ASSERT_NO_FATAL_FAILURE(remakeInput());
}

// What the program holds, counted from outside: its open descriptors, its threads, and
// the PipeWire objects that name its process (its connections and their streams).
struct Holdings {
    int descriptors = 0, threads = 0, pipewireObjects = 0;
};

Holdings holdingsOf(pid_t pid) {
    Holdings held;
    const std::string proc = "/proc/" + std::to_string(pid);
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(proc + "/fd"))
        ++held.descriptors;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(proc + "/task"))
        ++held.threads;
    FILE* dump = popen("pw-dump 2>/dev/null", "r");
    if (dump) {
        std::string json;
        char chunk[4096];
        while (const std::size_t read = std::fread(chunk, 1, sizeof chunk, dump))
            json.append(chunk, read);
        pclose(dump);
        // Its clients name its process; the objects a client made (its streams' nodes and
        // ports) name the client.
        const std::string mark = "\"application.process.id\": " + std::to_string(pid);
        for (std::size_t at = json.find(mark); at != std::string::npos; at = json.find(mark, at + 1)) {
            ++held.pipewireObjects;
            const std::size_t idAt = json.rfind("\n    \"id\": ", at);
            if (idAt == std::string::npos)
                continue;
            const std::string client =
                "\"client.id\": " + std::to_string(std::atoi(json.c_str() + idAt + 11));
            for (std::size_t made = json.find(client); made != std::string::npos;
                 made = json.find(client, made + 1))
                ++held.pipewireObjects;
        }
    }
    return held;
}

// The Wayland soak: twenty casts ended by the desktop and opened again leave the program
// holding what it held after the first. The figures are printed.
TEST_F(ProgramOnGnome, TwentyReopeningsLeaveNoDescriptorThreadOrPipeWireObjectBehind) {
    state_->clear();
    SilentScreenCast cast(1280, 800, {200, 150});
    ASSERT_TRUE(cast.started()) << cast.failure();
    cast.sendFrames(patchRgb(MidPatch));
    auto program = startProgram();
    Ui ui(program->id());
    ASSERT_EQ(
        eventually([&] { return ui.reading(View::Standard); }, expectedReading(MidPatch), readingTimeout),
        expectedReading(MidPatch))
        << program->errorOutput();
    constexpr int reopenings = 20;
    std::optional<Holdings> first;
    for (int reopening = 1; reopening <= reopenings; ++reopening) {
        SCOPED_TRACE(reopening);
        const Patch shown = reopening % 2 ? BluePatch : WhitePatch;
        ASSERT_TRUE(cast.endCasts(100ms, SilentScreenCast::Ending::BackendRestarts))
            << program->errorOutput();
        cast.sendFrames(patchRgb(shown));
        ASSERT_TRUE(linux_e2e::pollUntil([&] { return cast.grants() == reopening + 1; }, 15s))
            << program->errorOutput();
        ASSERT_EQ(
            eventually([&] { return ui.reading(View::Standard); }, expectedReading(shown), readingTimeout),
            expectedReading(shown))
            << program->errorOutput();
        // The replaced cast goes from the main loop, and PipeWire forgets its objects a
        // moment after.
        std::this_thread::sleep_for(1s);
        const Holdings now = holdingsOf(program->id());
        std::printf("soak: reopening %2d: %d descriptors, %d threads, %d PipeWire objects\n", reopening,
                    now.descriptors, now.threads, now.pipewireObjects);
        if (!first)
            first = now;
    }
    const Holdings last = holdingsOf(program->id());
    EXPECT_LE(last.descriptors, first->descriptors);
    EXPECT_LE(last.threads, first->threads);
    EXPECT_LE(last.pipewireObjects, first->pipewireObjects);
    EXPECT_GT(first->pipewireObjects, 0) << "the program's PipeWire objects are not found";
    EXPECT_FALSE(messageShown(ui, "Sdílení obrazovky", 1s)) << program->errorOutput();
    program.reset();
    EXPECT_TRUE(cast.handBack());
}

// A cast that fails just as it would be granted, as some portal backends make it fail
// right after the user's answer, is asked for once more, saying nothing; a second failure
// is told.
TEST_F(ProgramOnGnome, ACastThatFailsAsItStartsIsAskedForOnceMoreSilently) {
    for (const int failures : {1, 2}) {
        SCOPED_TRACE(failures);
        state_->clear();
        SilentScreenCast cast(1280, 800, {200, 150});
        ASSERT_TRUE(cast.started()) << cast.failure();
        cast.failNextStarts(failures);
        cast.sendFrames(patchRgb(MidPatch));
        auto program = startProgram();
        Ui ui(program->id());
        if (failures == 1) {
            EXPECT_EQ(eventually([&] { return ui.reading(View::Standard); }, expectedReading(MidPatch),
                                 readingTimeout),
                      expectedReading(MidPatch))
                << program->errorOutput();
            EXPECT_EQ(cast.grants(), 1);
            EXPECT_FALSE(messageShown(ui, "Sdílení obrazovky", 1s)) << program->errorOutput();
        } else {
            EXPECT_TRUE(messageShown(ui, "Sdílení obrazovky se nepodařilo spustit"))
                << program->errorOutput();
            EXPECT_EQ(cast.grants(), 0);
        }
        EXPECT_NE(program->errorOutput().find("asking once more"), std::string::npos)
            << program->errorOutput();
        EXPECT_TRUE(program->running());
        program.reset();
        EXPECT_TRUE(cast.handBack());
    }
}

// A start made with the saved choice that fails keeps the choice unless the portal itself
// turned it down: once the portal has started the session (here it shares no monitor),
// the failure is the desktop's passing trouble, and the next start asks nothing again.
TEST_F(ProgramOnGnome, OnlyAStartThePortalTurnsDownDropsTheSavedChoice) {
    struct Case {
        const char* name;
        bool portalStarts;
        bool kept;
    };
    for (const Case& c : {Case{"no monitor shared after the start", true, true},
                          Case{"the start failed, and failed once more", false, false}}) {
        SCOPED_TRACE(c.name);
        state_->clear();
        SilentScreenCast cast(1280, 800, {200, 150});
        ASSERT_TRUE(cast.started()) << cast.failure();
        cast.sendFrames(patchRgb(MidPatch));
        {
            auto first = startProgram();
            Ui ui(first->id());
            ASSERT_EQ(eventually([&] { return ui.reading(View::Standard); }, expectedReading(MidPatch),
                                 readingTimeout),
                      expectedReading(MidPatch))
                << first->errorOutput();
        }
        ASSERT_TRUE(state_->hasToken()) << "the remembered grant left no restore token";

        if (c.portalStarts)
            cast.shareNothingNext(1);
        else
            cast.failNextStarts(2);
        auto program = startProgram();
        Ui ui(program->id());
        EXPECT_TRUE(messageShown(ui, "Sdílení obrazovky se nepodařilo spustit")) << program->errorOutput();
        EXPECT_EQ(state_->hasToken(), c.kept) << program->errorOutput();
        EXPECT_EQ(program->errorOutput().find("choice is dropped") == std::string::npos, c.kept)
            << program->errorOutput();
        EXPECT_TRUE(program->running());
        program.reset();
        EXPECT_TRUE(cast.handBack());
    }
}

// A session that begins with one monitor, as a laptop's does, for what changes when a
// second one comes and goes. Its cases run in a session of their own.
class ProgramOnOneGnomeMonitor : public ProgramOnGnome {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(showBoards(1)); }

    // Answers the desktop's dialog, sharing every monitor, whenever it is open; the time
    // of the last answer.
    std::optional<Clock::time_point> answerAnyDialog() {
        PortalDialog dialog(*bus_);
        if (dialog.isOpen() && dialog.waitFor(1s) && dialog.selectAllMonitors() && dialog.share())
            lastAnswer_ = Clock::now();
        return lastAnswer_;
    }

    std::optional<Clock::time_point> lastAnswer_;
};

// The new monitor is read once it is shared, and the first one once the new one goes;
// each within moments of the desktop's answer, not after an unrelated frame or a wait.
TEST_F(ProgramOnOneGnomeMonitor, AMonitorPluggedInBesideTheOnlyOneIsReadOnceSharedAndTheFirstOnceItGoes) {
    state_->clear();
    auto program = startProgram();
    Ui ui(program->id());
    PortalDialog dialog(*bus_);
    ASSERT_TRUE(dialog.waitFor(20s)) << program->errorOutput();
    ASSERT_TRUE(dialog.selectAllMonitors());
    ASSERT_TRUE(dialog.share());
    const Patch first = clearPatch(ui, 0);
    ASSERT_EQ(readingAt(ui, View::Standard, 0, first), expectedReading(first)) << program->errorOutput();

    VirtualMonitor plugged(*bus_, 1024, 768);
    ASSERT_TRUE(plugged.plugged()) << plugged.failure();
    ASSERT_NO_FATAL_FAILURE(remakeInput());
    WaylandBoard second(1);
    ASSERT_TRUE(second.shown()) << second.transcript();
    PortalDialog offer(*bus_);
    ASSERT_TRUE(offer.waitFor(20s)) << program->errorOutput();
    EXPECT_EQ(offer.monitorCount(), 2);
    ASSERT_TRUE(input_->moveTo(second.centreOf(WhitePatch)));
    ASSERT_TRUE(offer.selectAllMonitors());
    ASSERT_TRUE(offer.share());
    // The dialog goes as the portal grants the cast.
    ASSERT_TRUE(linux_e2e::pollUntil([&] { return !offer.isOpen(); }, 5s));
    // A stream mutter has just started sends its first frame 1 to 2.5 s after it says it
    // streams, whatever it is asked; the program reads on that frame.
    EXPECT_EQ(eventually([&] { return ui.reading(View::Standard); }, expectedReading(WhitePatch), 3s),
              expectedReading(WhitePatch))
        << "within 3 s of the grant; " << program->errorOutput();

    // Unplugged: the cast is opened again, the desktop may ask, and the first monitor is
    // read within moments of the reopening (or of the answer, when it asks).
    const std::size_t printed = program->errorOutput().size();
    ASSERT_TRUE(plugged.unplug());
    ASSERT_NO_FATAL_FAILURE(findTheMonitorsAgain(1));
    const Patch patch = clearPatch(ui, 0);
    const Patch repainted = patch == RedPatch ? GreenPatch : RedPatch;
    ASSERT_TRUE(input_->moveTo(boards_[0]->centreOf(patch)));
    ASSERT_TRUE(boards_[0]->paint(patch, patchRgb(repainted)));
    std::optional<Clock::time_point> reopened;
    const bool read = linux_e2e::pollUntil(
        [&] {
            answerAnyDialog();
            if (!reopened && program->errorOutput().find("opening it again", printed) != std::string::npos)
                reopened = Clock::now();
            return ui.reading(View::Standard) == expectedReading(repainted);
        },
        30s);
    ASSERT_TRUE(read) << program->errorOutput();
    ASSERT_TRUE(reopened) << program->errorOutput();
    // The line is told the reopening's pause (half a second) before the cast is asked for.
    // The portal's start with the saved choice and a new mutter stream's first frame, 1 to
    // 2.5 s after it streams, take most of the time allowed.
    const Clock::time_point from = std::max(*reopened + 500ms, lastAnswer_.value_or(*reopened));
    const auto took = Clock::now() - from;
    std::printf("unplug: the first monitor read %lld ms after the reopening%s\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()),
                lastAnswer_ ? " (or the answer)" : "");
    EXPECT_LE(took, 4s) << "reopened, or answered, long before the reading; " << program->errorOutput();
    EXPECT_TRUE(program->running());
    EXPECT_FALSE(messageShown(ui, "Sdílení obrazovky", 1s)) << program->errorOutput();
}

// A monitor the user declined to share stays out: it is not offered again when it comes
// back, and its changes are not the desktop ending the cast, so the user's own stop right
// after one is told and never overridden.
TEST_F(ProgramOnOneGnomeMonitor, ADeclinedMonitorIsNotOfferedAgainAndTheUsersStopIsTold) {
    state_->clear();
    auto program = startProgram();
    Ui ui(program->id());
    PortalDialog dialog(*bus_);
    ASSERT_TRUE(dialog.waitFor(20s)) << program->errorOutput();
    ASSERT_TRUE(dialog.selectAllMonitors());
    ASSERT_TRUE(dialog.share());
    const Patch first = clearPatch(ui, 0);
    ASSERT_EQ(readingAt(ui, View::Standard, 0, first), expectedReading(first)) << program->errorOutput();

    auto plugged = std::make_unique<VirtualMonitor>(*bus_, 1024, 768);
    ASSERT_TRUE(plugged->plugged()) << plugged->failure();
    PortalDialog offer(*bus_);
    ASSERT_TRUE(offer.waitFor(20s)) << program->errorOutput();
    ASSERT_TRUE(offer.cancel());
    ASSERT_TRUE(linux_e2e::pollUntil([&] { return !offer.isOpen(); }, 5s));

    // Back again, as a monitor that slept: nothing is asked.
    ASSERT_TRUE(plugged->unplug());
    plugged = std::make_unique<VirtualMonitor>(*bus_, 1024, 768);
    ASSERT_TRUE(plugged->plugged()) << plugged->failure();
    EXPECT_TRUE(linux_e2e::holdsFor([&] { return !offer.isOpen(); }, 5s)) << program->errorOutput();

    // The unshared monitor changes, and the user stops the sharing within a second.
    ASSERT_TRUE(plugged->changeMode(800, 600));
    ASSERT_GE(stopSharingFromTheDesktop(*bus_), 1);
    EXPECT_TRUE(messageShown(ui, "Sdílení obrazovky bylo ukončeno")) << program->errorOutput();
    EXPECT_TRUE(linux_e2e::holdsFor([&] { return !offer.isOpen(); }, 3s));
    EXPECT_EQ(program->errorOutput().find("opening it again"), std::string::npos) << program->errorOutput();
    EXPECT_TRUE(program->running());
}

} // namespace
} // namespace zorbinka::linux_wayland
