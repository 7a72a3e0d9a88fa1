/*
 * Tests the extended view's timed bulk copy, where Command1 or Command2 runs three waits and after
 * each one beeps, copies one field to the clipboard and writes a progress mark to Label7 or
 * Label8. It also tests the single-copy pictures and the info pictures. Every test starts from the
 * fixture's locked view with a value of its own in each field. The waits pass through tk.onWait,
 * so a hook can act in the middle of a sequence: unlocking, typing, leaving the view, ending the
 * program or starting a second sequence. Assertions read the fake toolkit's event log, clipboard
 * history, beep and wait counts and recorded writes.
 */
#include "views/extended/Advanced.h"

#include "views/extended/AdvancedFixture.h"

#include <array>

namespace zorbinka::testing {
namespace {

using Strings = std::vector<std::string>;

// The extended view locked, with a value of its own typed into every field.
class BulkCopyTest : public AdvancedFixture {
protected:
    // Clearing the writes after typing leaves only the writes made during the test itself, so
    // takeAdvancedWrites in the unload test sees just the label writes the sequence made.
    BulkCopyTest() {
        lock();
        for (const auto& [id, text] : values)
            field(id).type(text);
        tk.writes.clear();
        // Progress marks go into the event log beside beeps and copies, to show their order.
        tk.onWrite = [this](const WriteRecord& w) {
            // Only text writes to the two progress labels are logged, so Label7's visible write
            // stays out of events and each expected log starts with the "---" mark.
            if (w.property == "text" && (w.control == "Label7" || w.control == "Label8"))
                tk.events.push_back(w.control + " " + w.value);
        };
    }

    // Runs `action` at the given wait (0 = the first), letting the clock reach each
    // deadline in one step.
    void atWait(int index, std::function<void()> action) {
        // calls lives inside this lambda, so each atWait call starts counting afresh and replaces
        // any earlier hook. The action runs before the clock moves, while the sequence is still
        // waiting. Then now is raised to the deadline, never lowered, so the wait ends on this one
        // call.
        tk.onWait = [this, index, action, calls = 0](double deadline) mutable {
            if (calls++ == index)
                action();
            tk.now = std::max(tk.now, deadline);
        };
    }

    // Each field gets a distinct value so a copy shows which field it read. The rows follow copy
    // order: Command1 reads Text1, Text2 and Text3 (255, 128, 7), and Command2 reads Text6, Text5
    // and Text4 (160, 201, 99), as the sequence cases expect.
    static constexpr std::pair<AdvancedId, const char*> values[] = {
        {Advanced_Text1, "255"},     {Advanced_Text2, "128"},    {Advanced_Text3, "7"},
        {Advanced_Text6, "160"},     {Advanced_Text5, "201"},    {Advanced_Text4, "99"},
        {Advanced_Text7, "#FF8007"}, {Advanced_Text8, "491775"}, {Advanced_Text9, "FF8007"},
    };
};

struct SequenceCase {
    const char* name;
    friend void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }
    AdvancedId button;
    AdvancedId label;
    // Ten entries: the starting mark, then a beep, a copy and a new mark for each of the three
    // steps, so indices 3 and 6 hold the first two marks.
    Strings events;
};

class BulkCopySequenceTest : public BulkCopyTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(BulkCopySequenceTest, BeepsCopiesAndMarksEveryThreeSeconds) {
    const SequenceCase& c = GetParam();
    FakeControl& label = field(c.label);
    std::vector<double> deadlines;
    Strings labelWhileWaiting;
    // Each wait advances the clock by only one second, so every three-second deadline is met on
    // its third wait: nine waits in all, three per deadline, with the label sampled on each.
    tk.onWait = [&](double deadline) {
        deadlines.push_back(deadline);
        labelWhileWaiting.push_back(label.text());
        tk.now += 1; // an event every second wakes the wait early
    };

    advForm().click(c.button);

    EXPECT_EQ(tk.events, c.events);
    EXPECT_EQ(deadlines, (std::vector<double>{1003, 1003, 1003, 1006, 1006, 1006, 1009, 1009, 1009}));
    // substr(7) drops the label name and the space, so "Label7 R--" becomes "R--". During the
    // waits for 1006 the label already shows the first step's mark, and during those for 1009 the
    // second step's mark.
    const Strings marks = {c.events[3].substr(7), c.events[6].substr(7)};
    EXPECT_EQ(labelWhileWaiting,
              (Strings{"---", "---", "---", marks[0], marks[0], marks[0], marks[1], marks[1], marks[1]}));
    EXPECT_TRUE(label.visible());
    // The clipboard holds the last of exactly three copies.
    EXPECT_EQ(tk.clipboard, tk.clipboardHistory.back());
    EXPECT_EQ(tk.clipboardHistory.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, BulkCopySequenceTest,
    ::testing::Values(SequenceCase{"Rgb",
                                   Advanced_Command1,
                                   Advanced_Label7,
                                   {"Label7 ---", "beep", "clipboard 255", "Label7 R--", "beep",
                                    "clipboard 128", "Label7 RG-", "beep", "clipboard 7", "Label7 RGB"}},
                      SequenceCase{"Hsl",
                                   Advanced_Command2,
                                   Advanced_Label8,
                                   {"Label8 ---", "beep", "clipboard 160", "Label8 H--", "beep",
                                    "clipboard 201", "Label8 HS-", "beep", "clipboard 99", "Label8 HSL"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BulkCopyTest, UnlockHalfWayDisablesTheButtonsAndLaterStepsCopyLiveValues) {
    // On the second wait, between the first and second copies, F6 unlocks the extended view and
    // new values are typed into the standard view's Text2 and Text3. Firing the extended view's
    // timer then lets it take those values up before the sequence goes on.
    atWait(1, [this] {
        advForm().pressKey(tk::keyF6);
        stdForm().fake(Ukazatel_Text2).type("64");
        stdForm().fake(Ukazatel_Text3).type("32");
        advForm().fireTimer(Advanced_Timer1);
    });

    advForm().click(Advanced_Command1);

    // Only the first copy keeps the locked value; the later two read the live 64 and 32. The marks
    // still reach "RGB", and unlocking leaves both buttons disabled.
    EXPECT_EQ(tk.clipboardHistory, (Strings{"255", "64", "32"}));
    EXPECT_EQ(field(Advanced_Label7).text(), "RGB");
    EXPECT_FALSE(field(Advanced_Command1).enabled());
    EXPECT_FALSE(field(Advanced_Command2).enabled());
}

TEST_F(BulkCopyTest, EachFieldIsReadAtItsCopyNotAtTheClick) {
    // The third wait comes just before Text3 is copied, so a change typed then is what gets
    // copied.
    atWait(2, [this] { field(Advanced_Text3).type("typed"); });
    advForm().click(Advanced_Command1);
    EXPECT_EQ(tk.clipboardHistory, (Strings{"255", "128", "typed"}));
}

// Leaving for the standard view during a wait, and even opening a new extended view
// (which destroys the old one), stops the sequence quietly.
class BulkCopyUnloadTest : public BulkCopyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BulkCopyUnloadTest, StopsQuietlyWhenTheWindowGoesDuringAWait) {
    const bool reopen = GetParam();
    // On the second wait Ctrl+A leaves the extended view; with reopen, the standard view's
    // adv_Click also opens a fresh extended view.
    atWait(1, [this, reopen] {
        advForm().pressKey(tk::keyA, tk::shiftMaskCtrl);
        if (reopen)
            standard.adv_Click();
    });

    advForm().click(Advanced_Command1);

    // One beep, one copy and two waits: once the view has gone during a wait, the sequence neither
    // copies nor waits again.
    EXPECT_EQ(tk.beeps, 1);
    EXPECT_EQ(tk.clipboardHistory, Strings{"255"});
    EXPECT_EQ(tk.waits, 2);
    // The only recorded writes are the label being shown, the start mark and the first step's
    // mark.
    EXPECT_EQ(takeAdvancedWrites(), (std::vector<WriteRecord>{{"Advanced", "Label7", "visible", "1"},
                                                              {"Advanced", "Label7", "text", "---"},
                                                              {"Advanced", "Label7", "text", "R--"}}));
    EXPECT_FALSE(tk.ended);
    // The view-mode file names the view left open: "Adv" when a new extended view was opened,
    // "Std" when only the standard view remains.
    if (reopen) {
        EXPECT_FALSE(field(Advanced_Label7).visible());
        EXPECT_EQ(fileContent(), "Adv\r\n");
    } else {
        EXPECT_TRUE(standard.visible());
        EXPECT_EQ(fileContent(), "Std\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Unload, BulkCopyUnloadTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AndReopen" : "Only"; });

struct EndCase {
    const char* name;
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
    std::function<void(FakeForm&)> end;
};

class BulkCopyEndTest : public BulkCopyTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(BulkCopyEndTest, EndingTheProgramDuringAWaitStopsAtOnce) {
    FakeControl& label = field(Advanced_Label7);
    // The program ends on the second wait, after the first copy. The sequence neither beeps nor
    // copies again, the label keeps the first step's mark and the mode file still names the
    // extended view.
    atWait(1, [this] { GetParam().end(advForm()); });

    advForm().click(Advanced_Command1);

    EXPECT_TRUE(tk.ended);
    EXPECT_EQ(tk.beeps, 1);
    EXPECT_EQ(tk.clipboardHistory, Strings{"255"});
    EXPECT_EQ(label.text(), "R--");
    EXPECT_EQ(fileContent(), "Adv\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Ends, BulkCopyEndTest,
    ::testing::Values(EndCase{"Konec", [](FakeForm& f) { f.click(Advanced_Command5); }},
                      EndCase{"CtrlX", [](FakeForm& f) { f.pressKey(tk::keyX, tk::shiftMaskCtrl); }},
                      EndCase{"CloseBox", [](FakeForm& f) { f.closeBox(); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct SecondStartCase {
    const char* name;
    friend void PrintTo(const SecondStartCase& c, std::ostream* os) { *os << c.name; }
    AdvancedId second;
    Strings copies;
    const char* label8;
};

class BulkCopySecondStartTest : public BulkCopyTest, public ::testing::WithParamInterface<SecondStartCase> {};

TEST_P(BulkCopySecondStartTest, RunsToItsEndInsideTheWaitThenTheFirstResumes) {
    const SecondStartCase& c = GetParam();
    // Only the first wait of the first sequence starts the second one, a second after the click.
    // The second sequence's own three waits do not start it again because calls is already past
    // zero, and each of them ends at its deadline.
    tk.onWait = [&, calls = 0](double deadline) mutable {
        if (calls++ == 0) {
            tk.now += 1;
            advForm().click(c.second);
        }
        tk.now = std::max(tk.now, deadline);
    };

    advForm().click(Advanced_Command1);

    // The second run's three copies come first, then the first run's three. With the same button,
    // both runs copy 255, 128 and 7, and Label8 reads "3 s".
    EXPECT_EQ(tk.clipboardHistory, c.copies);
    EXPECT_EQ(tk.beeps, 6);
    // The first sequence's pending wait is long over when it resumes: it copies at once.
    EXPECT_EQ(tk.waits, 1 + 3 + 2);
    EXPECT_EQ(field(Advanced_Label7).text(), "RGB");
    EXPECT_EQ(field(Advanced_Label8).text(), c.label8);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, BulkCopySecondStartTest,
    ::testing::Values(
        SecondStartCase{"OtherButton", Advanced_Command2, {"160", "201", "99", "255", "128", "7"}, "HSL"},
        SecondStartCase{"SameButton", Advanced_Command1, {"255", "128", "7", "255", "128", "7"}, "3 s"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BulkCopyTest, BusyClipboardDoesNotStopTheSequence) {
    // With the clipboard busy, no copy reaches the history, yet all three beeps sound and the
    // marks reach "RGB".
    tk.clipboardBusy = true;
    advForm().click(Advanced_Command1);
    EXPECT_EQ(tk.beeps, 3);
    EXPECT_TRUE(tk.clipboardHistory.empty());
    EXPECT_EQ(field(Advanced_Label7).text(), "RGB");
}

struct PictureCase {
    AdvancedId picture;
    const char* copied;
};

class CopyPictureTest : public BulkCopyTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(CopyPictureTest, CopiesExactlyTheTextOfTheFieldBesideIt) {
    // A picture copies at once: the log gets one clipboard entry with no beep or mark, and the
    // extended form records no writes.
    advForm().click(GetParam().picture);
    EXPECT_EQ(tk.events, Strings{std::string("clipboard ") + GetParam().copied});
    EXPECT_EQ(tk.clipboard, GetParam().copied);
    EXPECT_TRUE(takeAdvancedWrites().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, CopyPictureTest,
    ::testing::Values(PictureCase{Advanced_Image3, "255"}, PictureCase{Advanced_Image4, "128"},
                      PictureCase{Advanced_Image5, "7"}, PictureCase{Advanced_Image10, "160"},
                      PictureCase{Advanced_Image9, "201"}, PictureCase{Advanced_Image8, "99"},
                      PictureCase{Advanced_Image11, "#FF8007"}, PictureCase{Advanced_Image12, "491775"},
                      PictureCase{Advanced_Image13, "FF8007"}));

TEST_F(BulkCopyTest, InfoPicturesExplainTheirOwnBulkCopy) {
    const std::string rgb = "Po stisknutí tlačítka se za 3 sekundy ozve pípnutí. V tu dobu se do schránky "
                            "zkopíruje hodnota R. Za "
                            "další 3 sekundy se ozve další pípnutí a do schránky se zkopíruje hodnota G. Po "
                            "dalších 3 sekundách se "
                            "ozve poslední pípnutí a do schránky se zkopíruje hodnota B. Toto lze využít pro "
                            "vyplňování těchto hodnot "
                            "v jiné aplikaci bez nutnosti stále přepínat mezi Zorbinkou a druhou aplikací.";
    const std::string hsl = "Po stisknutí tlačítka se za 3 sekundy ozve pípnutí. V tu dobu se do schránky "
                            "zkopíruje hodnota H. Za "
                            "další 3 sekundy se ozve další pípnutí a do schránky se zkopíruje hodnota S. Po "
                            "dalších 3 sekundách se "
                            "ozve poslední pípnutí a do schránky se zkopíruje hodnota L. Toto lze využít pro "
                            "vyplňování těchto hodnot "
                            "v jiné aplikaci bez nutnosti stále přepínat mezi Zorbinkou a druhou aplikací.";
    const std::string title = "Informace o hromadném kopírování";

    // Image6 and Image7 each open a message owned by the extended form, with the shared title and
    // the RGB or HSL text compared in full. Neither starts a copy or a beep.
    advForm().click(Advanced_Image6);
    advForm().click(Advanced_Image7);

    ASSERT_EQ(tk.messages.size(), 2u);
    EXPECT_EQ(tk.messages[0].owner, "Advanced");
    EXPECT_EQ(tk.messages[0].text, rgb);
    EXPECT_EQ(tk.messages[0].title, title);
    EXPECT_EQ(tk.messages[1].owner, "Advanced");
    EXPECT_EQ(tk.messages[1].text, hsl);
    EXPECT_EQ(tk.messages[1].title, title);
    EXPECT_TRUE(tk.clipboardHistory.empty());
    EXPECT_EQ(tk.beeps, 0);
}

} // namespace
} // namespace zorbinka::testing
