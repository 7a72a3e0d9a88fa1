/*
 * Tests Informace, the about form itself, by calling Form_Load directly and clicking on the fake
 * form. It checks the version line written on load and the link label, which opens the maker
 * address through the shell. It also checks the OK button, which unloads the form.
 */
#include "views/about/Informace.h"

#include "BuildInfo.h"
#include "support/FakeToolkit.h"

#include <gtest/gtest.h>

namespace zorbinka {
namespace {

using testing::FakeForm;
using testing::FakeToolkit;
using testing::FakeWinApi;

class InformaceTest : public ::testing::Test {
protected:
    FakeForm& form() { return static_cast<FakeForm&>(about.form()); }

    FakeToolkit toolkit;
    FakeWinApi api;
    Informace about{toolkit, api};
};

struct VersionCase {
    tk::VersionNumbers version;
    const char* line;
};

TEST_F(InformaceTest, LoadWritesTheVersionInPlainDecimal) {
    // The cases cover all zeros, parts of several digits and a large build number, each expected
    // with no padding or grouping.
    const VersionCase cases[] = {
        {{2, 0, 5}, "Verze 2.0 (sestavení: 5)"},
        {{10, 20, 300}, "Verze 10.20 (sestavení: 300)"},
        {{0, 0, 0}, "Verze 0.0 (sestavení: 0)"},
        {{1, 9, 32767}, "Verze 1.9 (sestavení: 32767)"},
    };
    for (const auto& c : cases) {
        toolkit.version = c.version;
        // Form_Load runs again for each case on the same form, so the label must be rewritten on
        // every load, not only the first.
        about.Form_Load();
        EXPECT_EQ(form().fake(Informace_Label2).text(), c.line);
    }
}

TEST_F(InformaceTest, LinkOpensTheAddressThroughTheShellAndTheWindowStays) {
    about.Form_Load();
    form().show(nullptr);

    // Two clicks must give two shell calls on this form's window, and the form stays loaded and
    // visible afterwards.
    form().click(Informace_Label5);
    form().click(Informace_Label5);

    ASSERT_EQ(api.shellCalls.size(), 2u);
    EXPECT_EQ(api.shellCalls[0].window, form().hWnd());
    EXPECT_EQ(api.shellCalls[0].operation, "OPEN");
    EXPECT_EQ(api.shellCalls[0].file, build::makerUrl);
    EXPECT_TRUE(about.loaded());
    EXPECT_TRUE(form().visible());
}

TEST_F(InformaceTest, OkUnloadsTheWindow) {
    about.Form_Load();
    form().show(nullptr);

    form().click(Informace_Command1);

    EXPECT_FALSE(about.loaded());
    EXPECT_FALSE(form().visible());
    // OK must not open anything through the shell.
    EXPECT_TRUE(api.shellCalls.empty());
}

} // namespace
} // namespace zorbinka
