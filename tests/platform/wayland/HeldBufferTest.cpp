/*
 * Drives a HeldBuffer through scripted runs of keep, giveBack, removed and removedAll calls,
 * recording each buffer its callback hands back as a letter, then checks that string and the
 * buffer still held against each case. The cases set the rules: keeping a different buffer hands
 * back the previous one, keeping the same one hands back nothing, and a pause hands back the held
 * one once. A buffer removed by the stream, singly or by a format change, is not handed back.
 */
#include "platform/wayland/HeldBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorbinka::wayland {
namespace {

// What happens to a stream's buffers, in order, and what must have gone back to the
// compositor by then, and what is kept.
enum class Step { KeepA, KeepB, Pause, RemoveA, RemoveB, FormatChanged };

// Steps run in order, and givenBack must match exactly, so a buffer handed back twice or in the
// wrong order fails the case.
struct HeldCase {
    const char* name;
    std::vector<Step> steps;
    std::string givenBack; // one letter a buffer
    char kept;             // 0 for none
};

class HeldBufferTest : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldBufferTest, EachBufferGoesBackOnceAndOnlyWhenNoLongerRead) {
    // Two buffers the stream owns; only their addresses matter.
    alignas(8) char storage[2] = {};
    auto* a = reinterpret_cast<pw_buffer*>(&storage[0]);
    auto* b = reinterpret_cast<pw_buffer*>(&storage[1]);
    std::string givenBack;
    // Any pointer other than a is recorded as 'B', so a stray pointer would show up as an extra B.
    HeldBuffer held([&](pw_buffer* buffer) { givenBack += buffer == a ? 'A' : 'B'; });
    for (const Step step : GetParam().steps) {
        switch (step) {
        case Step::KeepA:
            held.keep(a);
            break;
        case Step::KeepB:
            held.keep(b);
            break;
        // A pause and a format change map to giveBack and removedAll; the cases expect the first
        // to hand the buffer back and the second not to.
        case Step::Pause:
            held.giveBack();
            break;
        case Step::RemoveA:
            held.removed(a);
            break;
        case Step::RemoveB:
            held.removed(b);
            break;
        case Step::FormatChanged:
            held.removedAll();
            break;
        }
    }
    EXPECT_EQ(givenBack, GetParam().givenBack);
    // Null, or any address other than a or b, becomes 0, so a case expecting no buffer also fails
    // when an unknown pointer is held.
    const char kept = held.held() == a ? 'A' : held.held() == b ? 'B' : 0;
    EXPECT_EQ(kept, GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Buffers, HeldBufferTest,
    ::testing::Values(
        HeldCase{"ANewerFrameSendsTheOldOneBack", {Step::KeepA, Step::KeepB}, "A", 'B'},
        HeldCase{"ThePauseSendsTheKeptOneBack", {Step::KeepA, Step::Pause}, "A", 0},
        HeldCase{"ASecondPauseSendsNothing", {Step::KeepA, Step::Pause, Step::Pause}, "A", 0},
        HeldCase{"ResumedTheNextFrameIsKept", {Step::KeepA, Step::Pause, Step::KeepB}, "A", 'B'},
        HeldCase{"TheSameBufferAgainStaysKept", {Step::KeepA, Step::KeepA}, "", 'A'},
        HeldCase{"ARemovedBufferIsNotSentBack", {Step::KeepA, Step::RemoveA, Step::Pause}, "", 0},
        HeldCase{"AnotherRemovedBufferLeavesTheKeptOne", {Step::KeepA, Step::RemoveB, Step::Pause}, "A", 0},
        HeldCase{"ANewFormatTakesAllBuffers", {Step::KeepA, Step::FormatChanged, Step::KeepB}, "", 'B'}),
    [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbinka::wayland
