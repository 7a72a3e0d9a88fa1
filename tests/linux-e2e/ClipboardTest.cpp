// The extended view's clipboard commands, read back as another X program reads the
// clipboard (as UTF8_STRING and as STRING): the copy pictures, a press that leaves the
// picture before its release, text typed into a locked field and the timed bulk copy.

#include "linux-e2e/Clipboard.h"
#include "linux-e2e/ClipboardOwnerChanges.h"
#include "linux-e2e/Input.h"
#include "linux-e2e/Poll.h"
#include "linux-e2e/Session.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace zorbinka::linux_e2e {
namespace {

const std::string sentinel = "nothing copied yet";
const std::optional<std::string> advFile = "Adv\r\n";

// Field indices in Reading's order.
enum Field { Red, Green, Blue, Hue, Saturation, Lightness, System, Hex, Html };

// The extended view locked on the colour 200,100,39, so clicks that move the pointer
// over the window leave its fields as they are.
std::unique_ptr<Program> startLockedOnMidColour() {
    auto program = startProgram(withViewModeFile(advFile));
    if (!program)
        return nullptr;
    Ui ui(program->id());
    if (!lockExtendedViewOn(ui, MidPatch))
        return nullptr;
    return program;
}

// The clipboard holds `text` for both ways of asking for it.
::testing::AssertionResult clipboardHolds(const std::string& text, Clock::duration timeout = 2s) {
    const auto utf8 =
        eventually([] { return clipboardText(TextTarget::Utf8String); }, std::optional(text), timeout);
    const auto latin = clipboardText(TextTarget::String);
    if (utf8 == text && latin == text)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "UTF8_STRING gives " << ::testing::PrintToString(utf8) << ", STRING gives "
           << ::testing::PrintToString(latin) << ", expected \"" << text << "\"";
}

struct CopyCase {
    const char* name;
    Field field;
    std::string copied;
};

void PrintTo(const CopyCase& c, std::ostream* out) {
    *out << c.name;
}

class CopyPicture : public ::testing::TestWithParam<CopyCase> {
protected:
    static void SetUpTestSuite() { program = startLockedOnMidColour(); }
    static void TearDownTestSuite() { program.reset(); }
    static inline std::unique_ptr<Program> program;
};

TEST_P(CopyPicture, PutsExactlyItsFieldsTextOnTheClipboard) {
    ASSERT_TRUE(program && program->running()) << "the program did not start or lock";
    Ui ui(program->id());
    const Accessible picture = ui.copyPictureBeside(GetParam().field);
    ASSERT_TRUE(picture) << "no copy picture beside the field";
    EXPECT_TRUE(picture.shown());
    ASSERT_TRUE(setClipboardText(sentinel));
    clickOn(picture);
    EXPECT_TRUE(clipboardHolds(GetParam().copied));
}

INSTANTIATE_TEST_SUITE_P(Pictures, CopyPicture,
                         ::testing::Values(CopyCase{"Red", Red, "200"}, CopyCase{"Green", Green, "100"},
                                           CopyCase{"Blue", Blue, "39"}, CopyCase{"Hue", Hue, "15"},
                                           CopyCase{"Saturation", Saturation, "160"},
                                           CopyCase{"Lightness", Lightness, "112"},
                                           CopyCase{"Html", Html, "#C86427"},
                                           CopyCase{"System", System, "2581704"},
                                           CopyCase{"Hex", Hex, "C86427"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A copy picture acts on a release inside it after a press inside it: a press that is
// dragged off before the release copies nothing; dragged back on, it copies.
TEST(CopyPictureClick, APressMovedOffBeforeTheReleaseCopiesNothing) {
    const auto program = startLockedOnMidColour();
    ASSERT_TRUE(program) << "the program did not start or lock";
    Ui ui(program->id());
    const Accessible picture = ui.copyPictureBeside(Hex);
    const Accessible later = ui.copyPictureBeside(Html);
    ASSERT_TRUE(picture && later);
    const Point on = picture.extents().centre();
    const Point off = ui.field(View::Extended, Hex).extents().centre();

    ASSERT_TRUE(setClipboardText(sentinel));
    ClipboardOwnerChanges copies;
    ASSERT_TRUE(copies.watching()) << "the X server has no XFixes";
    movePointer(on);
    pressButton();
    movePointer(off);
    releaseButton();
    // The program handles input in order: once a later click has copied, the release
    // before it has been handled too, and it must not have copied anything.
    clickOn(later);
    ASSERT_TRUE(clipboardHolds("#C86427"));
    EXPECT_EQ(copies.count(), 1) << "the press dragged off the picture copied too";

    movePointer(on);
    pressButton();
    movePointer(off);
    movePointer(on);
    releaseButton();
    EXPECT_TRUE(clipboardHolds("C86427"));
}

TEST(CopyTypedText, ALockedFieldIsCopiedAsTheUserTypedIt) {
    const auto program = startLockedOnMidColour();
    ASSERT_TRUE(program) << "the program did not start or lock";
    Ui ui(program->id());
    const Accessible field = ui.field(View::Extended, Hex);
    clickOn(field);
    ASSERT_TRUE(pollUntil([&] { return field.has(ATSPI_STATE_FOCUSED); }));
    pressKey(XK_End);
    pressKey(XK_Home, Shift);
    pressKey(XK_x);
    pressKey(XK_7);
    ASSERT_EQ(eventually([&] { return field.text(); }, std::string("x7")), "x7");

    ASSERT_TRUE(setClipboardText(sentinel));
    clickOn(ui.copyPictureBeside(Hex));
    EXPECT_TRUE(clipboardHolds("x7"));
}

struct BulkCase {
    const char* name;
    const char* frame;
    std::array<const char*, 3> marks;
    std::array<const char*, 3> copied;
};

void PrintTo(const BulkCase& c, std::ostream* out) {
    *out << c.name;
}

class BulkCopy : public ::testing::TestWithParam<BulkCase> {};

// "Kopírovat hromadně" puts three values on the clipboard one after another, three
// seconds apart, and marks each step in its progress label. The program's processor
// time during the nine seconds of waiting is printed.
TEST_P(BulkCopy, CopiesThreeValuesThreeSecondsApartMarkingEachStep) {
    const auto program = startLockedOnMidColour();
    ASSERT_TRUE(program) << "the program did not start or lock";
    const Ui ui(program->id());
    ASSERT_TRUE(ui.frame(View::Extended, GetParam().frame)) << "no frame " << GetParam().frame;
    const Accessible button = ui.inFrame(View::Extended, GetParam().frame, [](const Accessible& node) {
        return node.role() == ATSPI_ROLE_PUSH_BUTTON && node.name() == "Kopírovat hromadně";
    });
    ASSERT_TRUE(button) << "no bulk-copy button in the frame";
    ASSERT_TRUE(button.enabled());
    // Both progress labels are hidden until their first bulk copy.
    const auto progressLabels = ui.window(View::Extended).findAll([](const Accessible& node) {
        return node.role() == ATSPI_ROLE_LABEL && node.name() == "3 s";
    });
    EXPECT_EQ(progressLabels.size(), 2u);
    for (const Accessible& label : progressLabels)
        EXPECT_FALSE(label.shown());
    ASSERT_TRUE(setClipboardText(sentinel));

    const double cpuBefore = program->cpuSeconds();
    const auto started = Clock::now();
    clickOn(button);
    auto stepStart = Clock::now();
    // The label that shows "---" now is this frame's progress label.
    Accessible progress;
    ASSERT_TRUE(pollUntil(
        [&] {
            return static_cast<bool>(
                progress = ui.inFrame(View::Extended, GetParam().frame, [](const Accessible& node) {
                    return node.role() == ATSPI_ROLE_LABEL && node.name() == "---";
                }));
        },
        1s))
        << "no progress label \"---\" shown in the frame";

    for (int step = 0; step < 3; ++step) {
        const std::string mark = GetParam().marks[step];
        SCOPED_TRACE(mark);
        ASSERT_EQ(eventually([&] { return progress.name(); }, mark, 6s), mark);
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stepStart);
        stepStart = Clock::now();
        EXPECT_GE(waited.count(), 2800) << "a step came early";
        // The mark is set right after the copy.
        EXPECT_TRUE(clipboardHolds(GetParam().copied[step], 1s));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    const double cpu = program->cpuSeconds() - cpuBefore;
    std::printf(
        "[ figures  ] program processor time during the bulk copy: %.2f s in %.1f s (%.1f %% of a core)\n",
        cpu, seconds, 100.0 * cpu / seconds);
    // Only a sanity bound: the wait must not spin a whole core.
    EXPECT_LT(cpu / seconds, 0.5) << "the wait keeps a core busy";
    EXPECT_TRUE(holdsFor([&] { return progress.name() == GetParam().marks[2] && progress.shown(); }, 300ms));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, BulkCopy,
    ::testing::Values(BulkCase{"Rgb", "Složky RGB", {"R--", "RG-", "RGB"}, {"200", "100", "39"}},
                      BulkCase{"Hsl", "Složky HSL", {"H--", "HS-", "HSL"}, {"15", "160", "112"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbinka::linux_e2e
