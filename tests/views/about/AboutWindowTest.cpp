/*
 * Tests AboutWindow, which keeps at most one about window at a time. The first show() loads a
 * window owned by the given form and shows it. Later calls while it is open only ask for it to
 * come to the front and keep the first owner. Clicking OK unloads it, so the next show() builds a
 * new window. The fake toolkit records owners, show counts and front requests for the checks.
 */
#include "views/about/AboutWindow.h"

#include "support/FakeToolkit.h"
#include "views/about/Informace.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace zorbinka {
namespace {

using testing::FakeForm;
using testing::FakeToolkit;
using testing::FakeWinApi;

// Owner forms need an events sink; this one reacts to nothing.
struct NoEvents final : tk::FormEvents {};

class AboutWindowTest : public ::testing::Test {
protected:
    // Makes a fake form to stand for a caller's window; a deque keeps earlier specs in place as
    // more are added, and the test owns the forms in owners.
    tk::Form& newOwner(const char* name) {
        specs.push_back({.name = name});
        owners.push_back(toolkit.createForm(specs.back(), noEvents));
        return *owners.back();
    }
    // The cast holds because every form in this test comes from FakeToolkit.
    FakeForm& window() { return static_cast<FakeForm&>(about.window()->form()); }

    FakeToolkit toolkit;
    FakeWinApi api;
    NoEvents noEvents;
    std::deque<tk::FormSpec> specs;
    std::vector<std::unique_ptr<tk::Form>> owners;
    // Declared last, so it is built after the toolkit and api it is given and destroyed before
    // them.
    AboutWindow about{toolkit, api};
};

TEST_F(AboutWindowTest, OpeningLoadsAndShowsTheWindowOwnedByTheCaller) {
    auto& owner = newOwner("Owner");
    EXPECT_FALSE(about.isOpen());

    about.show(owner);

    ASSERT_TRUE(about.isOpen());
    EXPECT_TRUE(window().visible());
    EXPECT_EQ(window().owner, &owner);
    EXPECT_EQ(window().fake(Informace_Label2).text(), "Verze 2.0 (sestavení: 5)");
}

TEST_F(AboutWindowTest, OpeningAgainWhileOpenBringsTheSameWindowToTheFront) {
    auto& first = newOwner("First");
    auto& second = newOwner("Second");
    about.show(first);
    const auto handle = window().hWnd();
    // Counting forms before the later calls shows that no second window is made.
    const auto formsBefore = toolkit.forms.size();

    about.show(second);
    about.show(first);

    EXPECT_EQ(toolkit.forms.size(), formsBefore);
    EXPECT_EQ(window().hWnd(), handle);
    // Only the first call showed the window; the next two only asked for the front.
    EXPECT_EQ(window().showCount, 1);
    EXPECT_EQ(window().frontRequests, 2);
    EXPECT_EQ(window().owner, &first);
}

TEST_F(AboutWindowTest, AfterOkTheNextOpeningLoadsAfresh) {
    auto& first = newOwner("First");
    auto& second = newOwner("Second");
    about.show(first);
    const auto handle = window().hWnd();
    window().click(Informace_Command1);
    EXPECT_FALSE(about.isOpen());

    // Changing the version between openings shows the label is written when the new window loads,
    // not kept from the old one.
    toolkit.version = {3, 1, 7};
    about.show(second);

    ASSERT_TRUE(about.isOpen());
    EXPECT_NE(window().hWnd(), handle);
    EXPECT_EQ(window().owner, &second);
    EXPECT_EQ(window().frontRequests, 0);
    EXPECT_EQ(window().fake(Informace_Label2).text(), "Verze 3.1 (sestavení: 7)");
}

} // namespace
} // namespace zorbinka
