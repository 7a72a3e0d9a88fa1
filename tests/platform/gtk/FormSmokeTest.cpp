// The three real layouts made as GTK forms: every control where its twips put it, in
// logical pixels at the screen's resolution (also on a screen GTK doubles, GDK_SCALE=2),
// no control grown past its size, and the names a screen reader gives the controls.

#include "platform/LayoutRules.h"
#include "platform/gtk/GtkForm.h"
#include "platform/gtk/GtkTestSupport.h"
#include "platform/gtk/GtkToolkit.h"
#include "views/about/InformaceLayout.h"
#include "views/extended/AdvancedLayout.h"
#include "views/standard/UkazatelLayout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace zorbinka::gtk {
namespace {

using testing::RecordedEvents;

struct SmokeCase {
    const tk::FormSpec& (*layout)();
    int resolution;
};

// Each case runs at its own resolution.
class FormSmokeTest : public ::testing::TestWithParam<SmokeCase> {
protected:
    // Resetting here rather than at the end of the test body still runs when an ASSERT leaves the
    // body early, so the next case starts at 96.
    void TearDown() override { testing::setResolution(96); }
};

TEST_P(FormSmokeTest, ControlsStandWhereTheirTwipsPutThem) {
    const tk::FormSpec& layout = GetParam().layout();
    const int resolution = GetParam().resolution;
    testing::setResolution(resolution);
    // The toolkit must read back the resolution just set, or every placement below would be
    // checked against the wrong scale.
    ASSERT_EQ(GtkToolkit::screenResolution(), resolution);

    GtkToolkit toolkit;
    RecordedEvents events;
    auto made = toolkit.createForm(layout, events);
    auto& form = static_cast<GtkForm&>(*made);
    ASSERT_TRUE(form.loaded());
    // The native handle is the GtkWindow pointer itself.
    EXPECT_EQ(form.hWnd(), reinterpret_cast<tk::NativeHandle>(form.window()));
    EXPECT_STREQ(gtk_window_get_title(form.window()), layout.caption);
    EXPECT_FALSE(form.visible()) << "made hidden";

    // Hidden: each control is put at its place with its size asked for.
    for (const auto& row : layout.controls) {
        auto& control = static_cast<GtkControl&>(form.control(row.id));
        // Rows with no outer widget have no place in the content container and are skipped.
        if (!control.outer())
            continue;
        const tk::PixelRect expected = tk::placement(layout, row, resolution);
        int x = -1, y = -1, width = -1, height = -1;
        // The position comes from the container's x and y child properties and the size from the
        // size request, because a hidden widget has no allocation yet.
        gtk_container_child_get(GTK_CONTAINER(form.content()), control.outer(), "x", &x, "y", &y, nullptr);
        gtk_widget_get_size_request(control.outer(), &width, &height);
        EXPECT_EQ((tk::PixelRect{x, y, width, height}), expected) << row.name;
    }

    // Shown: GTK gives each control exactly that, and the window's scale is the screen's.
    form.setVisible(true);
    // Allocations are only real once the window is mapped and its pending events have been
    // handled.
    ASSERT_TRUE(testing::pumpUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(form.window())); }));
    testing::pumpUntil([] { return !gtk_events_pending(); }, 1.0);
    // The scale factor is the one the screen is set up with, so under GDK_SCALE=2 the logical
    // pixel sizes below must still match.
    EXPECT_EQ(gdk_window_get_scale_factor(gtk_widget_get_window(GTK_WIDGET(form.window()))),
              testing::expectedScale());
    GtkAllocation content{};
    gtk_widget_get_allocation(form.content(), &content);
    // The content area gets exactly the form's client size in logical pixels.
    EXPECT_EQ(content.width, tk::clientSize(layout, resolution).width);
    EXPECT_EQ(content.height, tk::clientSize(layout, resolution).height);
    for (const auto& row : layout.controls) {
        auto& control = static_cast<GtkControl&>(form.control(row.id));
        // Invisible rows have no allocation to compare.
        if (!control.outer() || !row.visible)
            continue;
        const tk::PixelRect expected = tk::placement(layout, row, resolution);
        GtkAllocation a{};
        gtk_widget_get_allocation(control.outer(), &a);
        // Allocations are in the window's coordinates, so the content area's offset is subtracted
        // to compare them with twip placements inside it.
        EXPECT_EQ((tk::PixelRect{a.x - content.x, a.y - content.y, a.width, a.height}), expected) << row.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, FormSmokeTest,
                         ::testing::Values(SmokeCase{ukazatelLayout, 96}, SmokeCase{ukazatelLayout, 144},
                                           SmokeCase{advancedLayout, 96}, SmokeCase{advancedLayout, 144},
                                           SmokeCase{informaceLayout, 96}, SmokeCase{informaceLayout, 144}),
                         [](const ::testing::TestParamInfo<SmokeCase>& info) {
                             // Instance names are the layout's name followed by the resolution,
                             // which keeps them unique across the six cases.
                             return std::string(info.param.layout().name) +
                                    std::to_string(info.param.resolution);
                         });

std::string accessibleName(GtkWidget* widget) {
    const char* name = atk_object_get_name(gtk_widget_get_accessible(widget));
    // A widget with no accessible name gives an empty string, so it shows up as a plain mismatch
    // in the map comparison.
    return name ? name : "";
}

// Maps each text box row's name to its accessible name, so one comparison covers every entry of a
// form.
std::map<std::string, std::string> entryNames(GtkForm& form, const tk::FormSpec& layout) {
    std::map<std::string, std::string> names;
    for (const auto& row : layout.controls)
        if (row.kind == tk::ControlKind::TextBox)
            names[row.name] = accessibleName(static_cast<GtkControl&>(form.control(row.id)).widget());
    return names;
}

TEST(FormAccessibilityTest, EntriesAreNamedByTheirRowsCaption) {
    GtkToolkit toolkit;
    RecordedEvents events;
    auto standard = toolkit.createForm(ukazatelLayout(), events);
    // The names come from each field's row caption; Text8 is H, so the order of the captions does
    // not follow the numbering of the boxes.
    const std::map<std::string, std::string> standardNames{
        {"Text1", "Red:"}, {"Text2", "Green:"}, {"Text3", "Blue:"},        {"Text8", "H:"},
        {"Text7", "S:"},   {"Text6", "L:"},     {"Text9", "HTML formát:"}, {"Text4", "Systémová barva:"},
        {"Text5", "HEX:"},
    };
    EXPECT_EQ(entryNames(static_cast<GtkForm&>(*standard), ukazatelLayout()), standardNames);

    auto extended = toolkit.createForm(advancedLayout(), events);
    const std::map<std::string, std::string> extendedNames{
        {"Text1", "Červená (R)"}, {"Text2", "Zelená (G)"}, {"Text3", "Modrá (B)"},
        {"Text6", "Odstín (H)"},  {"Text5", "Sytost (S)"}, {"Text4", "Světlost (L)"},
        {"Text7", "HTML:"},       {"Text8", "Systém:"},    {"Text9", "HEXA:"},
    };
    auto& form = static_cast<GtkForm&>(*extended);
    EXPECT_EQ(entryNames(form, advancedLayout()), extendedNames);
    // Buttons, the check box and frames are named by their captions; pictures by their tips.
    EXPECT_EQ(accessibleName(form.controlByName("Command3")->widget()), "Základní");
    EXPECT_EQ(accessibleName(form.controlByName("Check1")->widget()), "Přichytit");
    EXPECT_EQ(accessibleName(form.controlByName("Frame2")->widget()), "Složky RGB");
    // An image with a tip takes that tip as its name and reports the image role.
    EXPECT_EQ(accessibleName(form.controlByName("Image3")->widget()), "Zkopírovat tuto hodnotu do schránky");
    EXPECT_EQ(atk_object_get_role(gtk_widget_get_accessible(form.controlByName("Image3")->widget())),
              ATK_ROLE_IMAGE);
}

} // namespace
} // namespace zorbinka::gtk
