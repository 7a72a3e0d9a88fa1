#include "platform/wayland/FrameNudge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zorbinka::wayland {
namespace {

// A stream as the nudge sees it, on the real main loop: what was asked of it, in order.
// Resumed, it streams again, and a stream that starts streaming owes a frame, as
// MonitorStream tells its nudge.
struct FakeStream {
    bool streaming = true;
    bool wanted = true;
    std::vector<bool> activations;
    FrameNudge nudge{{[this] { return streaming; }, [this] { return wanted; },
                      [this](bool active) {
                          activations.push_back(active);
                          if (active) {
                              nudge.frameOwed();
                              nudge.checkLater();
                          }
                      }}};

    int nudges() const {
        int paused = 0;
        for (bool active : activations)
            paused += active ? 0 : 1;
        return paused;
    }
};

void runFor(guint ms) {
    bool done = false;
    const guint timer = g_timeout_add(
        ms,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &done);
    while (!done)
        g_main_context_iteration(nullptr, TRUE);
    (void)timer;
}

// Runs the loop until `reached` holds or `ms` have passed; true when it held. Timers
// fire late on a busy machine and each nudge is timed from the one before, so a count
// that must be reached is waited for rather than expected at a fixed time.
template <typename Condition> bool runUntil(Condition reached, guint ms) {
    bool late = false;
    const guint timer = g_timeout_add(
        ms,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &late);
    while (!reached() && !late)
        g_main_context_iteration(nullptr, TRUE);
    if (!late)
        g_source_remove(timer);
    return reached();
}

// Long enough for every nudge the limit allows on a busy machine.
constexpr guint generousWaitMs = 10000;
// Longer than the wait before the next nudge would be: nothing more comes in it.
constexpr guint oneMoreNudgeMs = FrameNudge::slowFrameWaitMs + FrameNudge::pauseMs + 100;

void runToTheLimit(FakeStream& stream) {
    runUntil([&] { return stream.nudges() >= FrameNudge::maxNudges; }, generousWaitMs);
    runFor(oneMoreNudgeMs);
}

struct NudgeCase {
    const char* name;
    // How the frame is owed: the stream (re)started, or a pointer-only update moved the pointer.
    bool byPointer;
    // When a full frame comes, if it does.
    std::optional<guint> frameAfterMs;
    bool wanted;
    int expectedNudges;
};

class FrameNudgeTest : public ::testing::TestWithParam<NudgeCase> {};

TEST_P(FrameNudgeTest, AnOwedFrameIsAskedForAgainUntilItComesUpToTheLimit) {
    const NudgeCase& c = GetParam();
    FakeStream stream;
    stream.wanted = c.wanted;
    if (c.byPointer)
        stream.nudge.pointerMoved();
    else
        stream.nudge.frameOwed();
    stream.nudge.checkLater();
    if (c.frameAfterMs) {
        runFor(*c.frameAfterMs);
        stream.nudge.frameCame();
    }
    // Every nudge the limit allows and the time for one more, or for two more where
    // none is expected.
    if (c.expectedNudges == FrameNudge::maxNudges)
        runToTheLimit(stream);
    else
        runFor(2 * (FrameNudge::frameWaitMs + FrameNudge::pauseMs) + 100);
    EXPECT_EQ(stream.nudges(), c.expectedNudges);
    // Every pause is followed by a resume, except for a stream paused for good.
    if (c.wanted && !stream.activations.empty()) {
        EXPECT_TRUE(stream.activations.back());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameNudgeTest,
    ::testing::Values(NudgeCase{"ArrivedInTime", false, 100u, true, 0},
                      NudgeCase{"ArrivedAfterAPointerMove", true, 100u, true, 0},
                      NudgeCase{"ArrivedAfterOneNudge", false, FrameNudge::frameWaitMs + 150u, true, 1},
                      NudgeCase{"NeverArrives", false, std::nullopt, true, FrameNudge::maxNudges},
                      NudgeCase{"NeverArrivesAfterAPointerMove", true, std::nullopt, true,
                                FrameNudge::maxNudges},
                      NudgeCase{"PausedForGood", false, std::nullopt, false, 0}),
    [](const ::testing::TestParamInfo<NudgeCase>& info) { return std::string(info.param.name); });

TEST(FrameNudgeTest, APointerStillMovingPutsTheAskOff) {
    FakeStream stream;
    for (int move = 0; move < 5; ++move) {
        stream.nudge.pointerMoved();
        stream.nudge.checkLater();
        runFor(FrameNudge::frameWaitMs / 2);
    }
    EXPECT_EQ(stream.nudges(), 0);
    runFor(FrameNudge::frameWaitMs + 50);
    EXPECT_EQ(stream.nudges(), 1);
}

TEST(FrameNudgeTest, ThePointerMovingAgainAfterTheLimitAsksAfresh) {
    FakeStream stream;
    stream.nudge.frameOwed();
    stream.nudge.checkLater();
    runToTheLimit(stream);
    ASSERT_EQ(stream.nudges(), FrameNudge::maxNudges);
    stream.nudge.pointerMoved();
    stream.nudge.checkLater();
    EXPECT_TRUE(runUntil([&] { return stream.nudges() > FrameNudge::maxNudges; }, generousWaitMs));
    EXPECT_EQ(stream.nudges(), FrameNudge::maxNudges + 1);
}

TEST(FrameNudgeTest, AStreamPausedForGoodDuringTheAskStaysPaused) {
    FakeStream stream;
    stream.nudge.frameOwed();
    stream.nudge.checkLater();
    runFor(FrameNudge::frameWaitMs + FrameNudge::pauseMs / 2);
    ASSERT_EQ(stream.activations, std::vector<bool>{false});
    stream.wanted = false;
    runFor(FrameNudge::pauseMs + 50);
    EXPECT_EQ(stream.activations, (std::vector<bool>{false, false}));
}

TEST(FrameNudgeTest, AStreamThatIsNotStreamingIsNotNudged) {
    FakeStream stream;
    stream.streaming = false;
    stream.nudge.frameOwed();
    stream.nudge.checkLater();
    runFor(FrameNudge::frameWaitMs + 100);
    EXPECT_EQ(stream.nudges(), 0);
}

} // namespace
} // namespace zorbinka::wayland
