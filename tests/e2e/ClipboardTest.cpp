// The extended view's clipboard commands, read back as another program reads the
// clipboard: the copy pictures, how a click on one is made, text typed into a locked
// field and the timed bulk copy.

#include "e2e/Clipboard.h"
#include "e2e/Input.h"
#include "e2e/Poll.h"
#include "e2e/Reading.h"
#include "e2e/Session.h"
#include "e2e/Steps.h"
#include "e2e/WindowQuery.h"
#include "views/extended/AdvancedLayout.h"

#include <gtest/gtest.h>

namespace zorbinka::e2e {
namespace {

const std::string sentinel = "nothing copied yet";

// The extended view locked on the colour 200,100,39, so clicks that move the pointer
// over the window leave its fields as they are.
std::unique_ptr<Program> startLockedOnMidColour() {
    auto program = startProgram("Adv\r\n");
    if (!program || !lockExtendedViewOn(program->extendedView(), board(), MidPatch))
        return nullptr;
    return program;
}

struct CopyCase {
    const char* name;
    int picture;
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
    ASSERT_TRUE(setClipboardText(sentinel));
    clickCentreOf(controlOf(program->extendedView(), GetParam().picture));
    // Programs that ask for ANSI text get the same text as those that ask for Unicode.
    const ClipboardTexts copied = bothFormats(GetParam().copied);
    EXPECT_EQ(eventually(clipboardTexts, copied), copied);
}

INSTANTIATE_TEST_SUITE_P(Pictures, CopyPicture,
                         ::testing::Values(CopyCase{"Image3Red", Advanced_Image3, "200"},
                                           CopyCase{"Image4Green", Advanced_Image4, "100"},
                                           CopyCase{"Image5Blue", Advanced_Image5, "39"},
                                           CopyCase{"Image10Hue", Advanced_Image10, "15"},
                                           CopyCase{"Image9Saturation", Advanced_Image9, "160"},
                                           CopyCase{"Image8Lightness", Advanced_Image8, "112"},
                                           CopyCase{"Image11Html", Advanced_Image11, "#C86427"},
                                           CopyCase{"Image12System", Advanced_Image12, "2581704"},
                                           CopyCase{"Image13Hex", Advanced_Image13, "C86427"}),
                         CaseName());

TEST(CopyTypedText, ALockedFieldIsCopiedAsTheUserTypedIt) {
    const auto program = startLockedOnMidColour();
    ASSERT_TRUE(program) << "the program did not start or lock";
    const HWND view = program->extendedView();
    const HWND hexField = controlOf(view, Advanced_Text9);
    clickCentreOf(hexField);
    ASSERT_TRUE(pollUntil([&] { return focusOf(view) == hexField; }));
    pressKey(VK_END);
    pressKey(VK_HOME, Shift);
    typeText(L"žlutá 7");
    ASSERT_EQ(eventually([&] { return textOf(hexField); }, std::string("žlutá 7")), "žlutá 7");

    ASSERT_TRUE(setClipboardText(sentinel));
    clickCentreOf(controlOf(view, Advanced_Image13));
    // "ž" and "á" are in both the Central and the Western European ANSI code page.
    const ClipboardTexts copied = bothFormats("žlutá 7");
    EXPECT_EQ(eventually(clipboardTexts, copied), copied);
}

// A copy picture takes a click as Windows' own controls do: on the release of a press
// that began on it, when the pointer is on it at the release.
class CopyPictureClick : public ::testing::Test {
protected:
    static void SetUpTestSuite() { program = startLockedOnMidColour(); }
    static void TearDownTestSuite() { program.reset(); }

    void SetUp() override {
        ASSERT_TRUE(program && program->running()) << "the program did not start or lock";
        view = program->extendedView();
        ASSERT_TRUE(setClipboardText(sentinel));
    }

    static bool clipboardUntouched() { return clipboardTexts() == bothFormats(sentinel); }

    static inline std::unique_ptr<Program> program;
    HWND view = nullptr;
};

TEST_F(CopyPictureClick, SlidingOffBeforeTheReleaseCopiesNothing) {
    const HWND hexPicture = controlOf(view, Advanced_Image13);
    movePointer(centreOf(hexPicture));
    LeftButtonHold button;
    EXPECT_TRUE(holdsFor(clipboardUntouched, 300ms))
        << "copied on the press: " << ::testing::PrintToString(clipboardTexts());

    // Off the picture onto its own field, still in the window, and let go there.
    movePointer(centreOf(controlOf(view, Advanced_Text9)));
    button.release();
    EXPECT_TRUE(holdsFor(clipboardUntouched, 500ms))
        << "copied: " << ::testing::PrintToString(clipboardTexts());
}

TEST_F(CopyPictureClick, PressMoveWithinAndReleaseOnItCopiesItsField) {
    const RECT htmlPicture = screenRectOf(controlOf(view, Advanced_Image11));
    const POINT centre = centreOf(htmlPicture);
    movePointer(centre);
    LeftButtonHold button;
    // A hand that is not quite still: the pointer stays on the picture.
    movePointer(
        {centre.x + (htmlPicture.right - centre.x) / 2, centre.y + (htmlPicture.bottom - centre.y) / 2});
    button.release();
    const ClipboardTexts copied = bothFormats("#C86427");
    EXPECT_EQ(eventually(clipboardTexts, copied), copied);
}

// "Kopírovat hromadně" puts red, green and blue on the clipboard one after another,
// three seconds apart, and marks each step in its progress label.
TEST(BulkCopy, RgbButtonCopiesRedGreenBlueThreeSecondsApart) {
    const auto program = startLockedOnMidColour();
    ASSERT_TRUE(program) << "the program did not start or lock";
    const HWND view = program->extendedView();
    const HWND progress = controlOf(view, Advanced_Label7);
    ASSERT_FALSE(isShown(progress));
    ASSERT_TRUE(setClipboardText(sentinel));

    clickCentreOf(controlOf(view, Advanced_Command1));
    auto stepStart = Clock::now();
    EXPECT_EQ(eventually([&] { return textOf(progress); }, std::string("---"), 1s), "---");
    EXPECT_TRUE(isShown(progress));

    const struct {
        const char* mark;
        const char* copied;
    } steps[] = {{"R--", "200"}, {"RG-", "100"}, {"RGB", "39"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.mark);
        ASSERT_EQ(eventually([&] { return textOf(progress); }, std::string(step.mark), 6s), step.mark);
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stepStart);
        stepStart = Clock::now();
        EXPECT_GE(waited.count(), 2800) << "a step came early";
        // The mark is set right after the copy.
        EXPECT_EQ(eventually(clipboardText, std::optional<std::string>(step.copied), 1s), step.copied);
    }
    EXPECT_TRUE(holdsFor([&] { return textOf(progress) == "RGB" && isShown(progress); }, 300ms));
}

} // namespace
} // namespace zorbinka::e2e
