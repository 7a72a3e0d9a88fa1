// Another program holding the clipboard open: the extended view's copies wait for it
// only a moment and are then given up, while the window goes on answering, and the next
// copy works once the clipboard is free.

#include "e2e/Clipboard.h"
#include "e2e/Input.h"
#include "e2e/Poll.h"
#include "e2e/Reading.h"
#include "e2e/Steps.h"
#include "e2e/WindowQuery.h"
#include "reliability/Checks.h"
#include "reliability/Installation.h"
#include "views/extended/AdvancedLayout.h"

#include <gtest/gtest.h>

#include <memory>

namespace zorbinka::reliability {
namespace {

using namespace e2e;

const std::string sentinel = "held by another program";

// The test process keeps the clipboard open, as a slow clipboard tool would.
class ClipboardHold {
public:
    ClipboardHold() : held_(pollUntil([] { return OpenClipboard(nullptr) != FALSE; }, 2s)) {}
    ~ClipboardHold() { release(); }
    ClipboardHold(const ClipboardHold&) = delete;
    ClipboardHold& operator=(const ClipboardHold&) = delete;
    bool held() const { return held_; }
    void release() {
        if (held_)
            CloseClipboard();
        held_ = false;
    }

private:
    bool held_;
};

// The extended view locked on the colour 200,100,39.
std::unique_ptr<Installation> startLockedOnMidColour(const std::wstring& folder) {
    auto program = std::make_unique<Installation>(folder);
    if (!program->writeViewMode("Adv\r\n") || !program->start() ||
        !lockExtendedViewOn(program->extendedView(), board(), MidPatch))
        return nullptr;
    return program;
}

// F6 and F5 change the padlock's hint at once.
void expectLockKeysWork(HWND view) {
    const HWND hint = controlOf(view, Advanced_Label3);
    pressKey(VK_F6);
    EXPECT_EQ(eventually([&] { return textOf(hint); }, std::string("F5"), 2s), "F5") << "F6 was not handled";
    pressKey(VK_F5);
    EXPECT_EQ(eventually([&] { return textOf(hint); }, std::string("F6"), 2s), "F6") << "F5 was not handled";
}

TEST(ClipboardHeld, OneClickCopyIsGivenUpWhileTheWindowAnswersAndTheNextCopyWorks) {
    const auto program = startLockedOnMidColour(L"clipboard one click");
    ASSERT_TRUE(program) << "the program did not start or lock";
    const HWND view = program->extendedView();
    const HWND picture = controlOf(view, Advanced_Image13);
    ASSERT_TRUE(setClipboardText(sentinel));
    {
        ClipboardHold hold;
        ASSERT_TRUE(hold.held());
        clickCentreOf(picture);
        expectLockKeysWork(view);
        EXPECT_TRUE(holdsFor([&] { return answers(view, 250ms); }, 800ms)) << "the window stopped answering";
    }
    // Held for about a second: the copy was given up, not kept for later.
    EXPECT_TRUE(holdsFor([] { return clipboardText() == sentinel; }, 700ms)) << "the copy came through late";

    const std::string hex = textOf(controlOf(view, Advanced_Text9));
    clickCentreOf(picture);
    EXPECT_EQ(eventually(clipboardText, std::optional(hex)), hex) << "the copy after the clipboard was free";
    EXPECT_TRUE(program->running());
    EXPECT_TRUE(program->dialogs().empty()) << "the program showed a message";
}

TEST(ClipboardHeld, ClipboardBusyForAMomentIsWaitedFor) {
    const auto program = startLockedOnMidColour(L"clipboard moment");
    ASSERT_TRUE(program) << "the program did not start or lock";
    const HWND view = program->extendedView();
    ASSERT_TRUE(setClipboardText(sentinel));
    {
        ClipboardHold hold;
        ASSERT_TRUE(hold.held());
        clickCentreOf(controlOf(view, Advanced_Image13));
        // Released after a quarter of a second, before the program may give up.
        EXPECT_TRUE(holdsFor([&] { return answers(view, 100ms); }, 250ms));
    }
    EXPECT_EQ(eventually(clipboardText, std::optional<std::string>("C86427")), "C86427");
}

TEST(ClipboardHeld, BulkCopyGoesOnAndItsLaterStepsCopyOnceTheClipboardIsFree) {
    const auto program = startLockedOnMidColour(L"clipboard bulk");
    ASSERT_TRUE(program) << "the program did not start or lock";
    const HWND view = program->extendedView();
    const HWND progress = controlOf(view, Advanced_Label7);
    ASSERT_TRUE(setClipboardText(sentinel));
    clickCentreOf(controlOf(view, Advanced_Command1));
    // An unlock during the wait then shows the same colour.
    movePointer(board().centreOf(MidPatch));
    ASSERT_EQ(eventually([&] { return textOf(progress); }, std::string("---"), 2s), "---");
    {
        ClipboardHold hold;
        ASSERT_TRUE(hold.held());
        expectLockKeysWork(view);
        // The first step's copy falls while the clipboard is held; the sequence goes on.
        ASSERT_EQ(eventually([&] { return textOf(progress); }, std::string("R--"), 6s), "R--");
        EXPECT_TRUE(holdsFor([&] { return answers(view, 250ms); }, 800ms)) << "the window stopped answering";
    }
    EXPECT_TRUE(holdsFor([] { return clipboardText() == sentinel; }, 500ms))
        << "the first copy came through late";
    ASSERT_EQ(eventually([&] { return textOf(progress); }, std::string("RG-"), 5s), "RG-");
    EXPECT_EQ(eventually(clipboardText, std::optional<std::string>("100"), 1s), "100");
    ASSERT_EQ(eventually([&] { return textOf(progress); }, std::string("RGB"), 5s), "RGB");
    EXPECT_EQ(eventually(clipboardText, std::optional<std::string>("39"), 1s), "39");
    EXPECT_TRUE(program->dialogs().empty()) << "the program showed a message";
}

} // namespace
} // namespace zorbinka::reliability
