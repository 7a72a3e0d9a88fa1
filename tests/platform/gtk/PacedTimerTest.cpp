// Timers paced by changes rather than an interval: the screen-paced one ticks when the
// X server tells of a pointer move (XInput 2.2 raw motion), a change of the screen that
// reaches the pixel last read (DAMAGE on the root) or another program's warp (RECORD, or
// a look at the pointer every 100 ms without it), never twice within its interval (less
// a millisecond), and otherwise once every 2 s, for what reaches the screen without
// damage; the control-paced one ticks when a control outside its own ticks changes.

// GoogleTest comes before Xlib, whose macros (None, Bool) it would trip over.
#include <gtest/gtest.h>

#include "platform/gtk/GtkControl.h"
#include "platform/gtk/GtkForm.h"
#include "platform/gtk/GtkTestSupport.h"
#include "platform/gtk/GtkToolkit.h"
#include "platform/x11/ScreenChangeEvents.h"
#include "platform/x11/X11Screen.h"

#include <gdk/gdkx.h>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zorbinka::gtk {
namespace {

using testing::pumpUntil;

enum : int { timerId = 1, labelId };

// Runs the main loop for a while, whatever happens.
void pumpFor(double seconds) {
    pumpUntil([] { return false; }, seconds);
}

// Dispatches everything that is ready, as a running main loop would before it sleeps,
// then waits a millisecond. A single iteration dispatches only the most urgent sources:
// while the moves' events keep arriving, the timer's lower priority would wait its turn
// far longer than in the program's own loop.
void drainThenPause() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(1000);
}

// When each tick came, in microseconds of the monotonic clock.
struct TickTimes final : tk::FormEvents {
    std::vector<gint64> at;
    void onTimer(int) override { at.push_back(g_get_monotonic_time()); }
};

// Each tick reads the pixel under the pointer, as the standard view's does, and keeps
// when, where and what it read.
struct PointerReads final : tk::FormEvents {
    explicit PointerReads(x11::X11Screen& screen) : screen(screen) {}
    x11::X11Screen& screen;
    std::vector<gint64> at;
    std::vector<std::pair<int, int>> where;
    std::vector<ColorValue> colours;
    // Done once, right after the next read.
    std::function<void()> afterNextRead;
    void onTimer(int) override {
        at.push_back(g_get_monotonic_time());
        CursorPos position;
        screen.GetCursorPos(position);
        const DeviceContext dc = screen.CreateDCA("DISPLAY", nullptr, nullptr);
        colours.push_back(screen.GetPixel(dc, position.x, position.y));
        screen.DeleteDC(dc);
        where.emplace_back(position.x, position.y);
        if (afterNextRead)
            std::exchange(afterNextRead, nullptr)();
    }
    void clear() {
        at.clear();
        where.clear();
        colours.clear();
    }
};

tk::ControlSpec timerRow(tk::TimerPace pace) {
    return {.id = timerId,
            .name = "Timer1",
            .kind = tk::ControlKind::Timer,
            .enabled = true,
            .interval = 10,
            .pace = pace};
}

const tk::ControlSpec labelRow{.id = labelId,
                               .name = "Label1",
                               .kind = tk::ControlKind::Label,
                               .left = 120,
                               .top = 120,
                               .width = 2400,
                               .height = 255,
                               .caption = "první"};

Display* xDisplay() {
    return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

// Moves the pointer as a device does (XTest), which is what raw motion reports.
void movePointer(int x, int y) {
    XTestFakeMotionEvent(xDisplay(), -1, x, y, CurrentTime);
    XFlush(xDisplay());
}

// A plain X window of another colour each time: a change of the screen's contents, by
// default away from the pointer.
class PaintedWindow {
public:
    explicit PaintedWindow(int x = 900, int y = 700) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        window_ = XCreateWindow(xDisplay(), DefaultRootWindow(xDisplay()), x, y, 100, 100, 0, CopyFromParent,
                                InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
        XMapWindow(xDisplay(), window_);
        gc_ = XCreateGC(xDisplay(), window_, 0, nullptr);
        XSync(xDisplay(), False);
    }
    ~PaintedWindow() {
        XFreeGC(xDisplay(), gc_);
        XDestroyWindow(xDisplay(), window_);
        XSync(xDisplay(), False);
    }
    void paint(unsigned long pixel) {
        XSetForeground(xDisplay(), gc_, pixel);
        XFillRectangle(xDisplay(), window_, gc_, 0, 0, 100, 100);
        XFlush(xDisplay());
    }

private:
    Window window_ = 0;
    GC gc_ = nullptr;
};

class PacedTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A ctest entry finds other programs' warps the way of a server without RECORD.
        const bool looked = std::getenv("ZORBINKA_WARPS_LOOKED") != nullptr;
        ASSERT_TRUE(screen.listenForChanges(looked ? x11::ScreenChangeEvents::Warps::Looked
                                                   : x11::ScreenChangeEvents::Warps::Recorded,
                                            damageNotices()))
            << "Xvfb has XInput 2.2 and DAMAGE";
        ASSERT_EQ(screen.hearsWarps(), !looked) << "Xvfb has RECORD";
        toolkit.readOnScreenChanges(screen);
    }

    GtkForm& make(const std::vector<tk::ControlSpec>& rows, tk::FormEvents& events) {
        rows_.push_back(rows);
        layouts_.push_back({.name = "Test",
                            .caption = "Test",
                            .clientWidth = 3000,
                            .clientHeight = 1000,
                            .controls = rows_.back()});
        forms_.push_back(toolkit.createForm(layouts_.back(), events));
        auto& form = static_cast<GtkForm&>(*forms_.back());
        form.setVisible(true);
        EXPECT_TRUE(pumpUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(form.window())); }));
        return form;
    }

    // Lets the start's ticks and the window's first paints pass.
    static void settle() { pumpFor(0.3); }

    virtual x11::ScreenChangeEvents::DamageNotices damageNotices() const {
        return x11::ScreenChangeEvents::DamageNotices::Heard;
    }

    // Declared first, so it outlives the toolkit's forms.
    x11::X11Screen screen{gdk_display_get_default()};
    GtkToolkit toolkit;

private:
    // Forms keep referring to their layouts: these never move.
    std::deque<std::vector<tk::ControlSpec>> rows_;
    std::deque<tk::FormSpec> layouts_;
    std::vector<std::unique_ptr<tk::Form>> forms_;
};

TEST_F(PacedTimerTest, AScreenPacedTimerTicksOnAMoveOrAChangeAndSleepsWhileNothingChanges) {
    PointerReads reads(screen);
    GtkForm& form = make({timerRow(tk::TimerPace::ScreenChanges)}, reads);
    PaintedWindow painted;
    settle();
    EXPECT_FALSE(reads.at.empty()) << "a timer ticks as it starts";

    reads.clear();
    pumpFor(0.5);
    EXPECT_TRUE(reads.at.empty()) << reads.at.size() << " ticks with nothing changing";

    movePointer(400, 300);
    EXPECT_TRUE(pumpUntil([&] { return !reads.at.empty(); }, 2.0)) << "a pointer move";
    settle();
    reads.clear();
    painted.paint(0xFF0000);
    EXPECT_TRUE(pumpUntil([&] { return !reads.at.empty(); }, 2.0)) << "a change of the screen";

    // A burst of moves gives ticks no closer than the interval (less the millisecond a
    // notice may come early), the last one after the last move and reading where it left
    // the pointer.
    settle();
    reads.clear();
    const gint64 burstStart = g_get_monotonic_time();
    for (int step = 0; step < 40; ++step) {
        movePointer(400 + step, 300 + step);
        drainThenPause();
    }
    const gint64 lastMove = g_get_monotonic_time();
    pumpFor(0.1);
    ASSERT_GE(reads.at.size(), 2u);
    for (std::size_t i = 1; i < reads.at.size(); ++i)
        EXPECT_GE(reads.at[i] - reads.at[i - 1], 9'000) << "ticks " << i - 1 << " and " << i;
    EXPECT_GE(reads.at.back(), lastMove - 10'000);
    EXPECT_LE(reads.at.size(), static_cast<std::size_t>((lastMove - burstStart) / 9'000 + 2));
    EXPECT_EQ(reads.where.back(), std::make_pair(439, 339))
        << "the last read is not where the last move went";
    // A move that comes right after a read, within the interval, is read once it is over.
    pumpFor(0.05);
    reads.afterNextRead = [] { movePointer(460, 360); };
    movePointer(450, 350);
    pumpFor(0.1);
    ASSERT_FALSE(reads.where.empty());
    EXPECT_EQ(reads.where.back(), std::make_pair(460, 360)) << "a move right after a read was not read";

    // Stopped, it sleeps through moves; started again, it ticks at once.
    tk::Control& timer = form.control(timerId);
    timer.setEnabled(false);
    settle();
    reads.clear();
    movePointer(500, 400);
    painted.paint(0x00FF00);
    pumpFor(0.3);
    EXPECT_TRUE(reads.at.empty()) << reads.at.size() << " ticks while stopped";
    timer.setEnabled(true);
    EXPECT_TRUE(pumpUntil([&] { return !reads.at.empty(); }, 1.0)) << "started again";
}

TEST_F(PacedTimerTest, AChangeAwayFromThePixelReadAsksForNoReadAndOneOverItDoes) {
    PointerReads reads(screen);
    make({timerRow(tk::TimerPace::ScreenChanges)}, reads);
    PaintedWindow away;
    PaintedWindow under(350, 250);
    movePointer(400, 300);
    settle();
    ASSERT_FALSE(reads.at.empty()) << "a timer reads as it starts";

    for (int round = 0; round < 2; ++round) {
        reads.at.clear();
        for (int repaint = 0; repaint < 10; ++repaint) {
            away.paint(repaint % 2 ? 0xFF0000 : 0x0000FF);
            pumpFor(0.02);
        }
        pumpFor(0.1);
        EXPECT_TRUE(reads.at.empty())
            << reads.at.size() << " reads for repaints away from the pointer, round " << round;
        // Also when what changed elsewhere since the last read is still to be emptied.
        under.paint(round ? 0x00FF00 : 0xFFFF00);
        EXPECT_TRUE(pumpUntil([&] { return !reads.at.empty(); }, 2.0)) << "a repaint under the pointer";
        settle();
    }
}

// With nothing heard, the pixel under the pointer is read again every 2 s: no more often,
// so a still desktop stays asleep between, and a change the damage missed shows.
class PacedTimerWithoutDamageTest : public PacedTimerTest {
protected:
    x11::ScreenChangeEvents::DamageNotices damageNotices() const override {
        return x11::ScreenChangeEvents::DamageNotices::Ignored;
    }
};

TEST_F(PacedTimerWithoutDamageTest, ARepaintUnderTheStillPointerIsReadWithinThreeSeconds) {
    PointerReads reads(screen);
    make({timerRow(tk::TimerPace::ScreenChanges)}, reads);
    PaintedWindow under(350, 250);
    under.paint(0x0000FF);
    movePointer(400, 300);
    ASSERT_TRUE(pumpUntil([&] { return !reads.colours.empty() && reads.colours.back() == 0xFF0000; }, 3.0))
        << "the move onto the window";

    reads.clear();
    pumpFor(4.5);
    EXPECT_GE(reads.at.size(), 2u) << "looks in 4.5 s with nothing heard";
    EXPECT_LE(reads.at.size(), 3u) << "looks in 4.5 s with nothing heard";
    for (std::size_t i = 1; i < reads.at.size(); ++i)
        EXPECT_GE(reads.at[i] - reads.at[i - 1], 1'900'000) << "looks " << i - 1 << " and " << i;

    for (const unsigned long pixel : {0x00FF00ul, 0xFFFF00ul}) {
        reads.clear();
        under.paint(pixel);
        const gint64 painted = g_get_monotonic_time();
        const ColorValue expected = pixel == 0x00FF00 ? 0x00FF00 : 0x00FFFF;
        EXPECT_TRUE(
            pumpUntil([&] { return !reads.colours.empty() && reads.colours.back() == expected; }, 3.0))
            << "the repaint to " << std::hex << pixel << " was not read under the still pointer";
        if (!reads.at.empty()) {
            EXPECT_LE(reads.at.back() - painted, 2'100'000);
        }
    }
}

TEST_F(PacedTimerTest, AnotherProgramsWarpAsksForARead) {
    PointerReads reads(screen);
    make({timerRow(tk::TimerPace::ScreenChanges)}, reads);
    movePointer(400, 300);
    settle();
    // A warp (as xdotool's) moves the pointer without any device's motion.
    Display* other = XOpenDisplay(DisplayString(xDisplay()));
    ASSERT_TRUE(other);
    for (const int x : {600, 650}) {
        reads.at.clear();
        XWarpPointer(other, None, DefaultRootWindow(other), 0, 0, 0, 0, x, 500);
        XSync(other, False);
        EXPECT_TRUE(pumpUntil([&] { return !reads.at.empty(); }, 2.0)) << "the warp to " << x;
        settle();
        reads.at.clear();
        pumpFor(0.3);
        EXPECT_TRUE(reads.at.empty()) << reads.at.size() << " reads after the warp was read";
    }
    XCloseDisplay(other);
}

TEST_F(PacedTimerTest, AControlPacedTimerFollowsOtherControlsChangesButNotItsOwn) {
    struct Mirror final : tk::FormEvents {
        tk::Control* from = nullptr;
        tk::Control* to = nullptr;
        int ticks = 0;
        void onTimer(int) override {
            ++ticks;
            to->setText(from->text() + " (kopie)");
        }
    };
    TickTimes sourceTicks;
    GtkForm& source = make({labelRow}, sourceTicks);
    Mirror mirror;
    mirror.from = &source.control(labelId);
    GtkForm& copy = make({labelRow, timerRow(tk::TimerPace::ControlChanges)}, mirror);
    mirror.to = &copy.control(labelId);
    settle();
    EXPECT_EQ(mirror.to->text(), "první (kopie)");

    mirror.ticks = 0;
    pumpFor(0.3);
    EXPECT_EQ(mirror.ticks, 0) << "nothing changed, yet the mirror ticked";

    source.control(labelId).setText("druhý");
    EXPECT_TRUE(pumpUntil([&] { return mirror.to->text() == "druhý (kopie)"; }, 1.0));
    pumpFor(0.2);
    EXPECT_EQ(mirror.ticks, 1) << "the mirror's own write gave it more ticks";

    // The same text again is no change.
    source.control(labelId).setText("druhý");
    pumpFor(0.2);
    EXPECT_EQ(mirror.ticks, 1);
}

// The XInput events a connection has selected on a window, by device.
std::map<int, std::set<int>> selectedEvents(Display* display, Window window) {
    std::map<int, std::set<int>> selected;
    int count = 0;
    XIEventMask* masks = XIGetSelectedEvents(display, window, &count);
    for (int i = 0; i < count; ++i)
        for (int type = 0; type < masks[i].mask_len * 8; ++type)
            if (XIMaskIsSet(masks[i].mask, type))
                selected[masks[i].deviceid].insert(type);
    XFree(masks);
    return selected;
}

// A touch moves the pointer as a device's motion does, with raw touch events instead of
// raw motion: both are heard, from the master devices alone (each move once, and a
// device plugged in later too), and nothing once the watch ends. Xvfb has no touch
// device, so what the server is asked for is what is checked.
TEST(ScreenChangeEventsSelectionTest, RawMotionAndTouchesOfTheMasterDevicesAreHeardWhileWatched) {
    auto events = x11::ScreenChangeEvents::attach(gdk_display_get_default());
    ASSERT_TRUE(events);
    Display* connection = events->connection();
    const Window root = DefaultRootWindow(connection);
    events->watch(true);
    const std::map<int, std::set<int>> heard{
        {XIAllMasterDevices, {XI_RawMotion, XI_RawTouchBegin, XI_RawTouchUpdate, XI_RawTouchEnd}}};
    EXPECT_EQ(selectedEvents(connection, root), heard);
    events->watch(false);
    for (const auto& [device, types] : selectedEvents(connection, root))
        EXPECT_TRUE(types.empty()) << "device " << device << " after the watch ended";
}

// On a server without XInput or DAMAGE (the ctest entries start Xvfb without one) the
// program is told no notices can come, and reads on its interval.
TEST(ScreenChangeEventsTest, AServerWithoutTheExtensionsGivesNoNotices) {
    const char* missing = std::getenv("ZORBINKA_MISSING_EXTENSION");
    ASSERT_TRUE(missing) << "run through the ctest entries whose Xvfb lacks an extension";
    EXPECT_FALSE(x11::ScreenChangeEvents::attach(gdk_display_get_default()))
        << "Xvfb started without " << missing;
}

} // namespace
} // namespace zorbinka::gtk
