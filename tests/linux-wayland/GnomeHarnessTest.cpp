// The GNOME session and its driver, tested as the program's tests will use them: input
// made through mutter reaches a native Wayland client on every monitor, and the
// ScreenCast portal's dialog is answered through AT-SPI the way a user answers it.

#include "linux-wayland/HarnessSession.h"
#include "linux-wayland/MutterInput.h"
#include "linux-wayland/PortalDialog.h"
#include "linux-wayland/WaylandBoard.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <memory>
#include <set>
#include <tuple>

namespace zorbinka::linux_wayland {
namespace {

using namespace std::chrono_literals;

class GnomeSession : public ::testing::Environment {
public:
    // Registered as a global environment, so this check of the session runs once before any test
    // in the binary.
    void SetUp() override { requireWaylandSession("run-gnome-session.sh", "org.gnome.Mutter.RemoteDesktop"); }
};
// Initialising a namespace-scope variable makes the registration happen before the tests run. The
// test framework takes ownership of the environment.
[[maybe_unused]] const auto* registered = ::testing::AddGlobalTestEnvironment(new GnomeSession);

std::tuple<int, int, int, int> sidesOf(const Rect& r) {
    // A tuple is ordered, so areas can go into std::set and be compared as wholes regardless of
    // monitor order.
    return {r.x, r.y, r.width, r.height};
}

TEST(MutterInput, ReachesANativeWaylandClientOnEveryMonitor) {
    SessionBus bus;
    MutterInput input(bus);
    ASSERT_TRUE(input.started()) << input.failure();
    const std::vector<Monitor>& monitors = input.monitors();
    ASSERT_EQ(monitors.size(), 2u) << "the session is started with two monitors (ZORBINKA_WAYLAND_MONITORS)";

    std::vector<std::unique_ptr<WaylandBoard>> boards;
    std::set<std::tuple<int, int, int, int>> boardAreas, monitorAreas;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        // Board i is asked for with index i, but the set comparison below only checks that the
        // boards and monitors cover the same areas, not which board is on which monitor.
        boards.push_back(std::make_unique<WaylandBoard>(int(i)));
        ASSERT_TRUE(boards.back()->shown()) << "board " << i << ":\n" << boards.back()->transcript();
        boardAreas.insert(sidesOf(boards.back()->area()));
        monitorAreas.insert(sidesOf(monitors[i].area));
    }
    // Each board fills a monitor of its own, where mutter says the monitor is.
    EXPECT_EQ(boardAreas, monitorAreas);

    for (const auto& board : boards)
        for (Patch patch : {RedPatch, GreenPatch}) {
            const Point target = board->centreOf(patch);
            ASSERT_TRUE(input.moveTo(target));
            // With two monitors, the first and last transcripts are both boards.
            EXPECT_TRUE(board->sawPointerAt(target))
                << "pointer sent to " << target.x << "," << target.y << "; the boards saw:\n"
                << boards.front()->transcript() << "--\n"
                << boards.back()->transcript();
        }

    // The pointer rests on the last board, which has the keyboard focus after the click.
    WaylandBoard& last = *boards.back();
    const Point spot = last.centreOf(BluePatch);
    ASSERT_TRUE(input.moveTo(spot));
    ASSERT_TRUE(input.click());
    // A click at (960, 540), for example, must appear as "button 1 960 540".
    EXPECT_TRUE(last.saw("button 1 " + std::to_string(spot.x) + " " + std::to_string(spot.y)))
        << last.transcript();
    // Mutter moves the focus a moment after the click: a key pressed before goes nowhere.
    ASSERT_TRUE(last.saw("focus in")) << last.transcript();
    // Modifiers are given as keysyms held around the key, and seen is the text the board reports.
    struct KeyCase {
        unsigned keysym;
        std::vector<unsigned> modifiers;
        const char* seen;
    };
    for (const KeyCase& key : {KeyCase{XK_F5, {}, "key F5"}, KeyCase{XK_F6, {}, "key F6"},
                               KeyCase{XK_c, {XK_Control_L}, "key ctrl+c"}}) {
        ASSERT_TRUE(input.key(key.keysym, key.modifiers));
        EXPECT_TRUE(last.saw(key.seen)) << key.seen << " not seen; the board saw:\n" << last.transcript();
    }
}

TEST(WaylandBoard, ReportsEachColourChangeOnceOnScreen) {
    WaylandBoard board(0);
    ASSERT_TRUE(board.shown()) << board.transcript();
    // Three changes, each expected to be reported: one patch, the whole board, then the red patch
    // back to its own colour.
    EXPECT_TRUE(board.paint(MidPatch, {10, 20, 30}));
    EXPECT_TRUE(board.paintAll({255, 255, 255}));
    EXPECT_TRUE(board.paint(RedPatch, patchRgb(RedPatch)));
}

// One request to the ScreenCast portal, made as a plain GDBus client: each step's
// Response signal is subscribed to before the call that makes the request.
class ScreenCastClient {
public:
    explicit ScreenCastClient(SessionBus& bus) : bus_(bus) {
        // The portal builds request paths from the caller's unique name without its leading ':'
        // and with '.' turned into '_'; for example, ":1.42" becomes "1_42".
        std::string sender = bus.uniqueName().substr(1);
        std::replace(sender.begin(), sender.end(), '.', '_');
        sender_ = sender;
    }
    ~ScreenCastClient() {
        // Closes the portal session only when createSession succeeded.
        if (!session_.empty())
            bus_.call(portal, session_.c_str(), "org.freedesktop.portal.Session", "Close", nullptr);
    }

    struct Answer {
        // 99 is none of the portal's responses (0 success, 1 cancelled, 2 other), so a failed call
        // or a timeout stays recognisable.
        guint32 response = 99;
        OwnedVariant results;
    };

    // CreateSession; after a backend that crashed, the next one may answer 2: asked once more.
    bool createSession() {
        for (int attempt = 0; attempt < 2; ++attempt) {
            GVariantBuilder options = optionsWithToken();
            g_variant_builder_add(&options, "{sv}", "session_handle_token",
                                  g_variant_new_string(("s" + std::to_string(++tokens_)).c_str()));
            Answer answer = request("CreateSession", [&] { return g_variant_new("(a{sv})", &options); });
            const char* handle = nullptr;
            if (answer.response == 0 &&
                g_variant_lookup(answer.results.get(), "session_handle", "&s", &handle)) {
                // "&s" borrows from the results, so the handle is copied before answer goes out of
                // scope.
                session_ = handle;
                return true;
            }
        }
        return false;
    }

    guint32 selectMonitors(const std::string& restoreToken) {
        GVariantBuilder options = optionsWithToken();
        // types 1 asks for monitors, multiple lets the user pick several, cursor_mode 2 embeds the
        // pointer, and persist_mode 2 asks for a restore token that lasts until revoked.
        g_variant_builder_add(&options, "{sv}", "types", g_variant_new_uint32(1));
        g_variant_builder_add(&options, "{sv}", "multiple", g_variant_new_boolean(TRUE));
        g_variant_builder_add(&options, "{sv}", "cursor_mode", g_variant_new_uint32(2));
        g_variant_builder_add(&options, "{sv}", "persist_mode", g_variant_new_uint32(2));
        // With no token the portal shows its dialog; with one from an earlier answer it may
        // restore that choice.
        if (!restoreToken.empty())
            g_variant_builder_add(&options, "{sv}", "restore_token",
                                  g_variant_new_string(restoreToken.c_str()));
        return request("SelectSources", [&] { return g_variant_new("(oa{sv})", session_.c_str(), &options); })
            .response;
    }

    // Start; `whileWaiting` runs between the call and the wait for its answer (the user
    // answering the dialog).
    Answer start(const std::function<void()>& whileWaiting, Clock::duration timeout) {
        GVariantBuilder options = optionsWithToken();
        // Start's arguments are the session, an empty parent window and the options.
        return request(
            "Start", [&] { return g_variant_new("(osa{sv})", session_.c_str(), "", &options); }, whileWaiting,
            timeout);
    }

    static constexpr const char* portal = "org.freedesktop.portal.Desktop";

private:
    GVariantBuilder optionsWithToken() {
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        // request builds the Response path from token_, so optionsWithToken must be the last token
        // drawn before each request.
        token_ = "t" + std::to_string(++tokens_);
        g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token_.c_str()));
        return options;
    }

    Answer request(const char* method, const std::function<GVariant*()>& parameters,
                   const std::function<void()>& whileWaiting = {}, Clock::duration timeout = 10s) {
        // The path is known before the call, so the subscription is in place before a fast
        // Response could arrive.
        const std::string path = "/org/freedesktop/portal/desktop/request/" + sender_ + "/" + token_;
        bus_.subscribe(portal, "org.freedesktop.portal.Request", "Response", path.c_str());
        std::string error;
        // The "(o)" reply is the request handle, and it is not compared with path.
        if (!bus_.call(portal, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.ScreenCast", method,
                       parameters(), "(o)", &error)) {
            ADD_FAILURE() << method << ": " << error;
            return {};
        }
        if (whileWaiting)
            whileWaiting();
        std::optional<Signal> response = bus_.waitForSignal("Response", path.c_str(), timeout);
        if (!response)
            return {};
        Answer answer;
        GVariant* results = nullptr;
        // "@a{sv}" hands back a reference, which answer.results then owns.
        g_variant_get(response->parameters.get(), "(u@a{sv})", &answer.response, &results);
        answer.results.reset(results);
        return answer;
    }

    SessionBus& bus_;
    std::string sender_;
    std::string session_;
    std::string token_;
    int tokens_ = 0;
};

// The streams of a Start answer: each one's position and size.
std::set<std::tuple<int, int, int, int>> streamAreas(const OwnedVariant& results) {
    std::set<std::tuple<int, int, int, int>> areas;
    GVariant* streams =
        results ? g_variant_lookup_value(results.get(), "streams", G_VARIANT_TYPE("a(ua{sv})")) : nullptr;
    // Without "streams" the set is empty, so the comparison with the monitor areas fails.
    if (!streams)
        return areas;
    GVariantIter iter;
    g_variant_iter_init(&iter, streams);
    guint32 node = 0;
    GVariant* properties = nullptr;
    // g_variant_iter_loop releases the previous properties on each pass; only streams, a new
    // reference, is released at the end.
    while (g_variant_iter_loop(&iter, "(u@a{sv})", &node, &properties)) {
        // A stream without position or size shows as -1, -1, 0, 0 and so fails the comparison with
        // the monitor areas.
        gint32 x = -1, y = -1, width = 0, height = 0;
        g_variant_lookup(properties, "position", "(ii)", &x, &y);
        g_variant_lookup(properties, "size", "(ii)", &width, &height);
        areas.insert({x, y, width, height});
    }
    g_variant_unref(streams);
    return areas;
}

std::string restoreTokenOf(const OwnedVariant& results) {
    const char* token = nullptr;
    // Empty when there is no token. The borrowed "&s" string is copied into the returned
    // std::string while results is still alive.
    return results && g_variant_lookup(results.get(), "restore_token", "&s", &token) ? token : "";
}

TEST(ScreenCastPortal, SharesEveryMonitorAndRestoresTheChoiceWithoutAsking) {
    SessionBus bus;
    const std::vector<Monitor> monitors = mutterMonitors(bus);
    ASSERT_EQ(monitors.size(), 2u);
    std::set<std::tuple<int, int, int, int>> monitorAreas;
    for (const Monitor& monitor : monitors)
        monitorAreas.insert(sidesOf(monitor.area));
    // The dialog watcher is made before any request, so it is in place when the dialog appears.
    const PortalDialog dialog(bus);

    std::string token;
    {
        // The inner scope destroys this client, and with it closes the session, before the second
        // one starts.
        ScreenCastClient client(bus);
        ASSERT_TRUE(client.createSession());
        ASSERT_EQ(client.selectMonitors(""), 0u);
        bool answered = false;
        const auto answer = client.start(
            [&] {
                ASSERT_TRUE(dialog.waitFor(10s)) << dialog.describe();
                EXPECT_EQ(dialog.monitorCount(), 2);
                EXPECT_TRUE(dialog.remembers()) << "remembering is on as the dialog comes";
                ASSERT_TRUE(dialog.selectAllMonitors()) << dialog.describe();
                ASSERT_TRUE(dialog.share()) << dialog.describe();
                answered = true;
            },
            20s);
        ASSERT_TRUE(answered);
        ASSERT_EQ(answer.response, 0u);
        EXPECT_EQ(streamAreas(answer.results), monitorAreas);
        token = restoreTokenOf(answer.results);
        ASSERT_FALSE(token.empty()) << "no restore_token in the answer";
        // Sharing must also close the dialog.
        EXPECT_TRUE(linux_e2e::pollUntil([&] { return !dialog.isOpen(); }));
    }

    // The same choice again with its token: answered at once, with no dialog.
    ScreenCastClient client(bus);
    ASSERT_TRUE(client.createSession());
    ASSERT_EQ(client.selectMonitors(token), 0u);
    // Nothing runs while waiting, and the dialog is checked only once the answer is in.
    const auto answer = client.start({}, 10s);
    const bool dialogShown = dialog.isOpen();
    // An unexpected dialog is cancelled so it does not stay open for later tests.
    if (dialogShown)
        dialog.cancel();
    EXPECT_FALSE(dialogShown) << "the restore token did not spare the dialog";
    ASSERT_EQ(answer.response, 0u);
    EXPECT_EQ(streamAreas(answer.results), monitorAreas);
    // The restored share again carries a restore token.
    EXPECT_FALSE(restoreTokenOf(answer.results).empty());
}

TEST(ScreenCastPortal, CancelInTheDialogAnswersOne) {
    SessionBus bus;
    const PortalDialog dialog(bus);
    ScreenCastClient client(bus);
    ASSERT_TRUE(client.createSession());
    ASSERT_EQ(client.selectMonitors(""), 0u);
    const auto answer = client.start(
        [&] {
            ASSERT_TRUE(dialog.waitFor(10s)) << dialog.describe();
            ASSERT_TRUE(dialog.cancel()) << dialog.describe();
        },
        20s);
    // 1 is the portal's response for a request the user cancelled.
    EXPECT_EQ(answer.response, 1u);
    EXPECT_TRUE(linux_e2e::pollUntil([&] { return !dialog.isOpen(); }));
}

} // namespace
} // namespace zorbinka::linux_wayland
