// The GTK toolkit's run-time behaviour: timers, waiting, keys through the key preview
// and the menu shortcuts, clicks on release, the check box and the clipboard.

// GoogleTest comes before Xlib, whose macros (None, Bool) it would trip over.
#include <gtest/gtest.h>

#include "platform/gtk/GtkForm.h"
#include "platform/gtk/GtkTestSupport.h"
#include "platform/gtk/GtkToolkit.h"
#include "platform/gtk/LinuxApi.h"
#include "platform/gtk/Pictures.h"
#include "platform/gtk/Screen.h"
#include "views/standard/UkazatelLayout.h"

#include <gdk/gdkx.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <functional>
#include <string>
#include <vector>

namespace zorbinka::gtk {
namespace {

using testing::pumpUntil;
using testing::RecordedEvents;

enum : int { timerId = 1, buttonId, checkId, pictureId, labelId };

const tk::ControlSpec controls[] = {
    {.id = timerId, .name = "Timer1", .kind = tk::ControlKind::Timer, .enabled = true, .interval = 1},
    {.id = buttonId,
     .name = "Command1",
     .kind = tk::ControlKind::Button,
     .left = 120,
     .top = 120,
     .width = 1200,
     .height = 375,
     .caption = "&Dál",
     .tabIndex = 1},
    {.id = checkId,
     .name = "Check1",
     .kind = tk::ControlKind::CheckBox,
     .left = 120,
     .top = 600,
     .width = 1200,
     .height = 375,
     .caption = "Přichytit",
     .tabIndex = 2},
    {.id = pictureId,
     .name = "Image1",
     .kind = tk::ControlKind::Image,
     .left = 1500,
     .top = 120,
     .width = 480,
     .height = 480,
     .picture = tk::Picture::CopyTick,
     .handPointer = true},
    {.id = labelId,
     .name = "Label1",
     .kind = tk::ControlKind::Label,
     .left = 1500,
     .top = 700,
     .width = 1200,
     .height = 255,
     .caption = "Odkaz"},
};
const tk::FormSpec testLayout{.name = "Test",
                              .caption = "Test",
                              .clientWidth = 3000,
                              .clientHeight = 1500,
                              .keyPreview = true,
                              .controls = controls};

class ToolkitTest : public ::testing::Test {
protected:
    GtkForm& make(const tk::FormSpec& layout = testLayout) {
        made_ = toolkit.createForm(layout, events);
        return static_cast<GtkForm&>(*made_);
    }
    GtkForm& shown(const tk::FormSpec& layout = testLayout) {
        GtkForm& form = make(layout);
        form.setVisible(true);
        EXPECT_TRUE(pumpUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(form.window())); }));
        pumpUntil([] { return !gtk_events_pending(); }, 1.0);
        return form;
    }

    GtkToolkit toolkit;
    RecordedEvents events;

private:
    std::unique_ptr<tk::Form> made_;
};

TEST_F(ToolkitTest, ATimerBelowTenMillisecondsTicksEveryTenAndFirstSoonAfterTheLoopStarts) {
    GtkForm& form = make();
    auto& timer = static_cast<GtkControl&>(form.control(timerId));
    ASSERT_TRUE(timer.enabled());
    ASSERT_NE(timer.timerSource(), 0u);
    // The first tick comes once the loop has done what was pending, not one interval
    // later.
    const gint64 loopStarted = g_get_monotonic_time();
    while (events.timers.empty() && g_main_context_iteration(nullptr, FALSE)) {
    }
    EXPECT_GE(events.timers.size(), 1u);
    EXPECT_LT(g_get_monotonic_time() - loopStarted, 10000) << "the first tick waited for the interval";

    // A 1 ms timer is raised to 10 ms: no two ticks come closer than that (a busy
    // machine only spreads them further apart).
    std::vector<gint64> times;
    struct Stamp final : tk::FormEvents {
        std::vector<gint64>* times = nullptr;
        void onTimer(int) override { times->push_back(g_get_monotonic_time()); }
    } stamp;
    stamp.times = &times;
    auto stamped = toolkit.createForm(testLayout, stamp);
    ASSERT_TRUE(pumpUntil([&] { return times.size() >= 8; }));
    for (std::size_t i = 2; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], 9500) << "tick " << i;

    timer.setEnabled(false);
    EXPECT_FALSE(timer.enabled());
    EXPECT_EQ(timer.timerSource(), 0u);
    const std::size_t before = events.timers.size();
    timer.setEnabled(true);
    EXPECT_TRUE(pumpUntil([&] { return events.timers.size() >= before + 2; }));
}

gboolean countDraw(GtkWidget*, cairo_t*, gpointer draws) {
    ++*static_cast<int*>(draws);
    return FALSE;
}

// A tick that takes longer than its interval (a read from a busy or remote X server)
// keeps the timer always due. What each tick changes is still painted while the timer
// goes on firing: from the main loop, and while the program waits for a deadline as the
// bulk copy does.
TEST_F(ToolkitTest, ATimerSlowerThanItsIntervalStillLeavesTheWindowItsRepaints) {
    struct SlowTicks final : tk::FormEvents {
        tk::Control* label = nullptr;
        int ticks = 0;
        void onTimer(int) override {
            if (label)
                label->setText("Tick " + std::to_string(++ticks));
            g_usleep(15000); // the 10 ms timer's tick takes 15 ms
        }
    } slow;
    auto form = toolkit.createForm(testLayout, slow);
    auto& gtkForm = static_cast<GtkForm&>(*form);
    form->setVisible(true);
    ASSERT_TRUE(pumpUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(gtkForm.window())); }));
    GtkWidget* label = static_cast<GtkControl&>(form->control(labelId)).widget();
    int draws = 0;
    g_signal_connect(label, "draw", G_CALLBACK(countDraw), &draws);
    slow.label = &form->control(labelId);

    const auto runFor = [](double seconds, auto turn) {
        const gint64 end = g_get_monotonic_time() + static_cast<gint64>(seconds * 1e6);
        while (g_get_monotonic_time() < end)
            turn();
    };
    struct Phase {
        const char* name;
        std::function<void()> turn;
    };
    const Phase phases[] = {
        {"main loop", [] { g_main_context_iteration(nullptr, TRUE); }},
        {"waiting for a deadline",
         [&] {
             const double deadline = toolkit.clockSeconds() + 0.1;
             while (toolkit.clockSeconds() < deadline)
                 toolkit.waitForEvents(deadline);
         }},
    };
    for (const Phase& phase : phases) {
        draws = 0;
        const int ticksBefore = slow.ticks;
        runFor(0.6, phase.turn);
        EXPECT_GE(slow.ticks - ticksBefore, 10) << phase.name << ": the timer stopped firing";
        EXPECT_GE(draws, 3) << phase.name << ": the label's changes were not painted";
        EXPECT_EQ(gtk_label_get_text(GTK_LABEL(label)), "Tick " + std::to_string(slow.ticks)) << phase.name;
    }
    g_signal_handlers_disconnect_by_data(label, &draws);
    // The window goes with what its going leaves for the loop, so the next test starts calm.
    form.reset();
    pumpUntil([] { return !gtk_events_pending(); }, 1.0);
}

TEST_F(ToolkitTest, WaitingBlocksUntilTheDeadlineWithoutSpinning) {
    const double start = toolkit.clockSeconds();
    const double deadline = start + 0.1;
    int turns = 0;
    while (toolkit.clockSeconds() < deadline) {
        ASSERT_TRUE(toolkit.waitForEvents(deadline));
        ++turns;
    }
    // Nothing else is pending, so each wait lasts until its deadline.
    EXPECT_LE(turns, 3);
    EXPECT_TRUE(toolkit.waitForEvents(start)); // a past deadline returns at once
}

TEST_F(ToolkitTest, TheCheckBoxReportsClicksAfterItsValueFlippedButNotValuesSetByCode) {
    GtkForm& form = make();
    tk::Control& check = form.control(checkId);
    check.setValue(1);
    EXPECT_EQ(check.value(), 1);
    check.setValue(0);
    EXPECT_TRUE(events.clicks.empty());

    int valueAtClick = -1;
    struct Probe final : tk::FormEvents {
        tk::Control* check = nullptr;
        int* seen = nullptr;
        void onClick(int) override { *seen = check->value(); }
    } probe;
    auto other = toolkit.createForm(testLayout, probe);
    probe.check = &other->control(checkId);
    probe.seen = &valueAtClick;
    gtk_button_clicked(GTK_BUTTON(static_cast<GtkControl&>(other->control(checkId)).widget()));
    EXPECT_EQ(valueAtClick, 1);
}

TEST_F(ToolkitTest, ButtonsReportClicks) {
    GtkForm& form = make();
    gtk_button_clicked(GTK_BUTTON(static_cast<GtkControl&>(form.control(buttonId)).widget()));
    EXPECT_EQ(events.clicks, std::vector<int>{buttonId});
}

void sendButton(GtkWidget* widget, GdkEventType type, double x, double y) {
    GdkEvent* event = gdk_event_new(type);
    event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
    event->button.button = GDK_BUTTON_PRIMARY;
    event->button.x = x;
    event->button.y = y;
    gdk_event_set_device(event,
                         gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_widget_event(widget, event);
    gdk_event_free(event);
}

TEST_F(ToolkitTest, PicturesAndLabelsActOnAReleaseInsideAfterAPressInside) {
    GtkForm& form = shown();
    for (int id : {pictureId, labelId}) {
        events.clicks.clear();
        GtkWidget* target = static_cast<GtkControl&>(form.control(id)).outer();
        sendButton(target, GDK_BUTTON_PRESS, 3, 3);
        EXPECT_TRUE(events.clicks.empty()) << "nothing on the press";
        sendButton(target, GDK_BUTTON_RELEASE, 4, 4);
        EXPECT_EQ(events.clicks, std::vector<int>{id});
        // Dragged off before the release: no click.
        sendButton(target, GDK_BUTTON_PRESS, 3, 3);
        sendButton(target, GDK_BUTTON_RELEASE, -20, 4);
        // A release without a press: no click.
        sendButton(target, GDK_BUTTON_RELEASE, 4, 4);
        EXPECT_EQ(events.clicks, std::vector<int>{id});
        // A double click is one click, its second press being the double click's.
        events.clicks.clear();
        sendButton(target, GDK_BUTTON_PRESS, 3, 3);
        sendButton(target, GDK_BUTTON_RELEASE, 3, 3);
        sendButton(target, GDK_BUTTON_PRESS, 3, 3);
        sendButton(target, GDK_2BUTTON_PRESS, 3, 3);
        sendButton(target, GDK_BUTTON_RELEASE, 3, 3);
        EXPECT_EQ(events.clicks, std::vector<int>{id});
    }
}

// Every scale x scale block of the image is one colour: drawn pixel for pixel from the
// 32 px art, not smoothed.
bool blocksAreWhole(const unsigned long* pixels, int width, int height, int scale) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[y * width + x] != pixels[(y - y % scale) * width + (x - x % scale)])
                return false;
    return true;
}

TEST_F(ToolkitTest, TheHandPointsOverControlsThatAskForItAtTheScreensScale) {
    GtkForm& form = shown();
    GtkWidget* pictureWidget = static_cast<GtkControl&>(form.control(pictureId)).outer();
    GdkWindow* picture = gtk_widget_get_window(pictureWidget);
    GdkWindow* label = gtk_widget_get_window(static_cast<GtkControl&>(form.control(labelId)).outer());
    EXPECT_NE(gdk_window_get_cursor(picture), nullptr);
    EXPECT_EQ(gdk_window_get_cursor(label), nullptr);

    // The cursor the X server shows over the picture: hand.cur's 32 px at the device
    // scale, its fingertip (12, 1) scaled with it.
    const int scale = testing::expectedScale();
    ASSERT_EQ(gtk_widget_get_scale_factor(pictureWidget), scale);
    Display* display = gdk_x11_get_default_xdisplay();
    int x = 0, y = 0;
    gdk_window_get_origin(picture, &x, &y);
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, (x + 4) * scale, (y + 4) * scale);
    XSync(display, False);
    XFixesCursorImage* shown = nullptr;
    auto handShown = [&] {
        if (shown)
            XFree(shown);
        shown = XFixesGetCursorImage(display);
        return shown && shown->width == 32 * scale;
    };
    EXPECT_TRUE(pumpUntil(handShown)) << (shown ? shown->width : 0);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->height, 32 * scale);
    EXPECT_EQ(shown->xhot, 12 * scale);
    EXPECT_EQ(shown->yhot, 1 * scale);
    EXPECT_TRUE(blocksAreWhole(shown->pixels, shown->width, shown->height, scale));
    XFree(shown);
}

TEST(PicturesTest, IconsComeAtTheSizeAskedAndTheHandPointsWithItsFingertip) {
    for (auto picture : {tk::Picture::Crayon, tk::Picture::PadlockOpen, tk::Picture::PadlockClosed,
                         tk::Picture::CopyTick, tk::Picture::InfoBubble})
        for (int size : {16, 24, 32, 48, 64}) {
            const GObjectPtr<GdkPixbuf> image(loadPicture(picture, size, size));
            ASSERT_NE(image, nullptr) << static_cast<int>(picture) << " at " << size;
            EXPECT_EQ(gdk_pixbuf_get_width(image.get()), size);
            EXPECT_EQ(gdk_pixbuf_get_height(image.get()), size);
            EXPECT_TRUE(gdk_pixbuf_get_has_alpha(image.get())) << "transparent around the drawing";
        }
    EXPECT_EQ(loadPicture(tk::Picture{}, 16, 16), nullptr)
        << "no picture"; // Picture::None, beside Xlib's None

    // Pixel art grows with hard edges: at twice its 32 px, every 2 x 2 block is one pixel.
    const GObjectPtr<GdkPixbuf> grown(loadPicture(tk::Picture::Crayon, 64, 64));
    const int stride = gdk_pixbuf_get_rowstride(grown.get());
    const guchar* bytes = gdk_pixbuf_read_pixels(grown.get());
    std::vector<unsigned long> pixels;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const guchar* p = bytes + y * stride + x * 4;
            pixels.push_back(p[0] | p[1] << 8 | p[2] << 16 | static_cast<unsigned long>(p[3]) << 24);
        }
    EXPECT_TRUE(blocksAreWhole(pixels.data(), 64, 64, 2));

    for (int scale : {1, 2, 3}) {
        const CursorImage hand = handCursorImage(scale);
        ASSERT_NE(hand.image, nullptr) << scale;
        EXPECT_EQ(gdk_pixbuf_get_width(hand.image.get()), 32 * scale);
        EXPECT_EQ(gdk_pixbuf_get_height(hand.image.get()), 32 * scale);
        EXPECT_EQ(hand.hotX, 12 * scale);
        EXPECT_EQ(hand.hotY, 1 * scale);
    }
    const GObjectPtr<GdkCursor> cursor(loadHandCursor(gdk_display_get_default(), 2));
    EXPECT_NE(cursor, nullptr);
}

void sendKey(GtkWidget* window, guint keyval, GdkModifierType state) {
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    event->key.keyval = keyval;
    event->key.state = state;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval,
                                          &keys, &count) &&
        count > 0)
        event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
    gdk_event_set_device(event,
                         gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_widget_event(window, event);
    gdk_event_free(event);
}

TEST_F(ToolkitTest, TheKeyPreviewSeesEveryKeyBeforeTheMenuShortcutRuns) {
    GtkForm& form = shown(ukazatelLayout());
    GtkWidget* window = GTK_WIDGET(form.window());
    sendKey(window, GDK_KEY_F5, GdkModifierType(0));
    sendKey(window, GDK_KEY_a, GDK_CONTROL_MASK);
    sendKey(window, GDK_KEY_q, GDK_CONTROL_MASK);
    sendKey(window, GDK_KEY_F5, GDK_SHIFT_MASK);
    const std::vector<std::pair<std::int16_t, std::int16_t>> keys{{116, 0}, {65, 2}, {81, 2}, {116, 1}};
    EXPECT_EQ(events.keys, keys);
    // F5 and Ctrl+A are the menu's; Ctrl+Q is not, and Shift+F5 is not F5's shortcut.
    EXPECT_EQ(events.clicks, (std::vector<int>{Ukazatel_zablok, Ukazatel_adv}));
    EXPECT_EQ(events.order, (std::vector<std::string>{"key", "click", "key", "click", "key", "key"}));
}

TEST_F(ToolkitTest, UnloadAsksFirstAndDestroyingTheFormRunsNoHandler) {
    GtkForm& form = make();
    form.unload();
    EXPECT_EQ(events.queryUnloads, 1);
    EXPECT_FALSE(form.loaded());
    EXPECT_EQ(static_cast<GtkControl&>(form.control(timerId)).timerSource(), 0u)
        << "timers stop with the window";
    // Controls of an unloaded form answer without a window.
    EXPECT_EQ(form.control(buttonId).text(), "");
    form.control(buttonId).setText("x");

    auto other = toolkit.createForm(testLayout, events);
    other.reset();
    EXPECT_EQ(events.queryUnloads, 1);
}

TEST_F(ToolkitTest, CopiedTextIsOnTheClipboardAsUtf8) {
    toolkit.copyToClipboard("Světlost 239");
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Světlost 239");
    g_free(text);
}

TEST_F(ToolkitTest, ProgramAndSettingsFolders) {
    // The build put this test program there; a build folder is writable and has no
    // installed layout beside it, so the file would live beside the program.
    EXPECT_EQ(toolkit.programFolder(), ZORBINKA_TEST_PROGRAM_FOLDER);
    EXPECT_EQ(toolkit.settingsFolder(), ZORBINKA_TEST_PROGRAM_FOLDER);
    const tk::VersionNumbers version = toolkit.versionNumbers();
    EXPECT_EQ(version.major, 2);
    EXPECT_EQ(version.minor, 0);
    EXPECT_EQ(version.revision, 5);
}

// A screen that reads nothing: the window routines are the toolkit's whatever the screen.
class NoScreen final : public Screen {
public:
    bool GetCursorPos(CursorPos&) override { return false; }
    DeviceContext CreateDCA(const char*, const char*, const char*) override { return 0; }
    ColorValue GetPixel(DeviceContext, std::int32_t, std::int32_t) override { return invalidColor; }
    bool DeleteDC(DeviceContext) override { return false; }
};

TEST_F(ToolkitTest, OnlyALiveFormsHandleIsPinnedAndOtherHandlesAreRefusedUntouched) {
    NoScreen screen;
    LinuxApi api(toolkit, screen);
    const auto pin = [&](tk::NativeHandle handle, std::intptr_t where = insertTopmost) {
        return api.SetWindowPos(handle, where, 0, 0, 0, 0, swpNoMove | swpNoSize);
    };
    GtkForm& form = make();
    EXPECT_EQ(toolkit.windowOf(form.hWnd()), form.window());
    EXPECT_TRUE(pin(form.hWnd()));
    EXPECT_TRUE(pin(form.hWnd(), insertNoTopmost));

    // Never dereferenced: an arbitrary number, memory that holds no object, and a real
    // window the toolkit did not make.
    long notAnObject[4] = {12345, 12345, 12345, 12345};
    GtkWidget* foreign = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    for (const tk::NativeHandle handle :
         {tk::NativeHandle{0}, tk::NativeHandle{12345}, reinterpret_cast<tk::NativeHandle>(notAnObject),
          reinterpret_cast<tk::NativeHandle>(foreign)}) {
        EXPECT_EQ(toolkit.windowOf(handle), nullptr) << handle;
        EXPECT_FALSE(pin(handle)) << handle;
        // An address opened for such a handle has no parent window, and fails silently.
        api.ShellExecuteA(handle, "OPEN", "zorbinka-no-such-scheme:nothing");
    }
    gtk_widget_destroy(foreign);

    // Another toolkit's handles name none of its windows; an unloaded form's handle is gone.
    GtkToolkit other;
    EXPECT_FALSE(
        LinuxApi(other, screen).SetWindowPos(form.hWnd(), insertTopmost, 0, 0, 0, 0, swpNoMove | swpNoSize));
    const tk::NativeHandle unloaded = form.hWnd();
    form.unload();
    EXPECT_FALSE(pin(unloaded));
}

// An address the desktop cannot open, or an operation other than opening, is dropped
// without a word.
TEST_F(ToolkitTest, AnAddressWithoutAHandlerFailsSilently) {
    NoScreen screen;
    LinuxApi api(toolkit, screen);
    api.ShellExecuteA(0, "OPEN", "zorbinka-no-such-scheme:nothing");
    api.ShellExecuteA(0, "print", "https://zorbinka.example/");
}

} // namespace
} // namespace zorbinka::gtk
