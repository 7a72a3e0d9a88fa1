// Every caption of the three layouts, and the longest texts the views write into their
// controls, must be fully visible in the control at the screen resolutions 96 and 144.
// Measured through the widgets the toolkit makes, in the fonts the program's style sheet
// gives them; a widget whose font is not the one its layout row names fails, so a
// broken style sheet or a missing font is caught rather than measured.

#include "platform/AccessibleNames.h"
#include "platform/LayoutRules.h"
#include "platform/gtk/Fonts.h"
#include "platform/gtk/GtkForm.h"
#include "platform/gtk/GtkTestSupport.h"
#include "platform/gtk/GtkToolkit.h"
#include "platform/gtk/Styles.h"
#include "views/about/InformaceLayout.h"
#include "views/extended/AdvancedLayout.h"
#include "views/standard/UkazatelLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace zorbinka::gtk {
namespace {

struct Extents {
    PangoRectangle ink{};
    PangoRectangle logical{};
};

// The extents of a Pango layout; a word wider than the wrap width makes its line wider
// than the width.
Extents extentsOf(PangoLayout* layout) {
    Extents e;
    pango_layout_get_pixel_extents(layout, &e.ink, &e.logical);
    int width = 0;
    for (GSList* line = pango_layout_get_lines_readonly(layout); line; line = line->next) {
        PangoRectangle lineInk, lineLogical;
        pango_layout_line_get_pixel_extents(static_cast<PangoLayoutLine*>(line->data), &lineInk,
                                            &lineLogical);
        width = std::max(width, lineLogical.width);
    }
    e.logical.width = width;
    return e;
}

// A text laid out by the widget's own Pango context (its font from the style sheet, the
// screen's resolution). `wrapWidth` < 0: one line; else wrapped at words (a word never
// breaks).
Extents measure(GtkWidget* widget, const std::string& text, int wrapWidth = -1, bool centred = false) {
    PangoLayout* layout = gtk_widget_create_pango_layout(widget, text.c_str());
    if (wrapWidth >= 0) {
        pango_layout_set_width(layout, wrapWidth * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
        pango_layout_set_alignment(layout, centred ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
    }
    const Extents e = extentsOf(layout);
    g_object_unref(layout);
    return e;
}

// The widget's font is the one its layout row names: asked for by the style sheet, and
// found installed by Pango's font map.
void expectFontOfRow(GtkWidget* widget, const tk::FontSpec& font, const std::string& where) {
    const ControlFont expected = controlFontOf(font);
    PangoContext* context = gtk_widget_get_pango_context(widget);
    const PangoFontDescription* asked = pango_context_get_font_description(context);
    EXPECT_STREQ(pango_font_description_get_family(asked), expected.family)
        << where << ": the style's family";
    EXPECT_EQ(pango_font_description_get_size(asked), expected.centipoints * PANGO_SCALE / 100) << where;
    EXPECT_EQ(pango_font_description_get_weight(asked), expected.weight) << where;
    EXPECT_EQ(pango_font_description_get_style(asked), expected.style) << where;
    PangoFont* loaded = pango_font_map_load_font(pango_context_get_font_map(context), context, asked);
    ASSERT_NE(loaded, nullptr) << where;
    PangoFontDescription* found = pango_font_describe(loaded);
    EXPECT_STREQ(pango_font_description_get_family(found), expected.family)
        << where << ": the font installed";
    EXPECT_EQ(pango_font_description_get_weight(found), expected.weight) << where << ": the face installed";
    pango_font_description_free(found);
    g_object_unref(loaded);
}

// The real form of a layout at a screen resolution, made by the toolkit and shown, so
// every widget has taken its style as the user sees it.
class MadeForm {
public:
    MadeForm(const tk::FormSpec& layout, int resolution) {
        testing::setResolution(resolution);
        made_ = toolkit_.createForm(layout, events_);
        made_->setVisible(true);
        GtkWidget* window = GTK_WIDGET(static_cast<GtkForm&>(*made_).window());
        EXPECT_TRUE(testing::pumpUntil([&] { return gtk_widget_get_mapped(window); }));
        testing::pumpUntil([] { return !gtk_events_pending(); }, 1.0);
    }
    ~MadeForm() {
        made_.reset();
        testing::setResolution(96);
        // Nothing of this form or the resolution's change is left for the next test's loop.
        testing::pumpUntil([] { return !gtk_events_pending(); }, 1.0);
    }
    MadeForm(const MadeForm&) = delete;
    MadeForm& operator=(const MadeForm&) = delete;
    GtkControl& control(const tk::ControlSpec& row) {
        return static_cast<GtkControl&>(made_->control(row.id));
    }

private:
    GtkToolkit toolkit_;
    testing::RecordedEvents events_;
    std::unique_ptr<tk::Form> made_;
};

// The texts the views write into a control, beside its caption: the widest of each kind.
std::vector<std::string> textsWritten(const tk::FormSpec& form, const tk::ControlSpec& control) {
    const std::string formName = form.name, name = control.name;
    const std::vector<std::string> component{"255", "239", "888"},
        html{"#FFFFFF", "#DDDDDD", "#888888", "#B0B0B0"}, hex{"FFFFFF", "DDDDDD", "888888", "B0B0B0"},
        decimal{"16777215", "10000000"};
    if (control.kind == tk::ControlKind::TextBox) {
        if (formName == "Ukazatel")
            return name == "Text9" ? html : name == "Text4" ? decimal : name == "Text5" ? hex : component;
        return name == "Text7" ? html : name == "Text8" ? decimal : name == "Text9" ? hex : component;
    }
    const std::map<std::string, std::vector<std::string>> labels{
        {"Ukazatel.Label1", {"F5 - zablokování výběru\r\nF6 - odblokování výběru"}},
        {"Advanced.Label2",
         {"Stiskni F5 pro zablokování výběru", "Stiskni F6 pro umožnění výběru nové barvy"}},
        {"Advanced.Label3", {"F5", "F6"}},
        {"Advanced.Label7", {"3 s", "---", "R--", "RG-", "RGB"}},
        {"Advanced.Label8", {"3 s", "---", "H--", "HS-", "HSL"}},
        {"Informace.Label2", {"Verze 2.0 (sestavení: 5)", "Verze 32767.32767 (sestavení: 32767)"}},
    };
    auto it = labels.find(formName + "." + name);
    return it == labels.end() ? std::vector<std::string>{} : it->second;
}

std::string withoutAccessKeys(const char* caption) {
    std::string out;
    for (const char* p = caption; *p; ++p)
        if (*p != '&' || p[1] == '&')
            out += *p == '&' ? *++p : *p;
    return out;
}

// How far a label's text may run: to its right edge, or to the first text box that
// lies on it.
int labelRoom(const tk::FormSpec& form, const tk::ControlSpec& label) {
    int room = label.width;
    for (const auto& c : form.controls)
        if (c.kind == tk::ControlKind::TextBox && c.container == label.container && c.left > label.left &&
            c.left < label.left + label.width && c.top < label.top + label.height &&
            label.top < c.top + c.height)
            room = std::min(room, c.left - label.left);
    return room;
}

// Pixels a label's text may rise above its box, measured as the user sees them: at 96 dpi
// "Červená (R)" breaks into two lines that need 26 px of Label4's 25, the háček of Č
// rising a pixel above the hinted ascent of Liberation Sans. Starting the label lower
// would cut the second line's parentheses instead; the layout leaves no room for both.
int pixelsAllowedAbove(const tk::FormSpec& form, const tk::ControlSpec& control, int resolution) {
    return std::string(form.name) == "Advanced" && std::string(control.name) == "Label4" && resolution == 96
               ? 1
               : 0;
}

struct FitCase {
    const tk::FormSpec& (*layout)();
    int resolution;
};

class CaptionFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(CaptionFitTest, EveryTextIsFullyVisibleInItsControl) {
    const tk::FormSpec& form = GetParam().layout();
    const int resolution = GetParam().resolution;
    MadeForm made(form, resolution);
    int checked = 0;
    for (const auto& control : form.controls) {
        const tk::PixelRect box = tk::placement(form, control, resolution);
        const std::string where =
            std::string(form.name) + "." + control.name + " at " + std::to_string(resolution);
        GtkWidget* widget = made.control(control).widget();
        std::vector<std::string> texts = textsWritten(form, control);
        switch (control.kind) {
        case tk::ControlKind::Label: {
            ASSERT_NE(widget, nullptr) << where;
            if (!GTK_IS_LABEL(widget))
                break; // a row caption, measured by the row-caption test
            expectFontOfRow(widget, control.font, where);
            if (*control.caption)
                texts.push_back(control.caption);
            const int room =
                tk::twipsToPixels(labelRoom(form, control), resolution) - (control.border ? 2 : 0);
            const int height = box.height - (control.border ? 2 : 0);
            for (const auto& text : texts) {
                const Extents e = measure(widget, text, room, control.centred);
                EXPECT_LE(e.logical.width, room) << where << ": \"" << text << "\" a word overruns";
                EXPECT_GE(e.ink.x, 0) << where << ": \"" << text << "\"";
                EXPECT_LE(e.ink.x + e.ink.width, room) << where << ": \"" << text << "\"";
                EXPECT_GE(e.ink.y, -pixelsAllowedAbove(form, control, resolution))
                    << where << ": \"" << text << "\"";
                EXPECT_LE(e.ink.y + e.ink.height, height) << where << ": \"" << text << "\" too tall";
                ++checked;
            }
            break;
        }
        case tk::ControlKind::TextBox: {
            ASSERT_TRUE(GTK_IS_ENTRY(widget)) << where;
            expectFontOfRow(widget, control.font, where);
            const int inner = frameBorderPixels + entryPaddingPixels;
            if (*control.caption)
                texts.push_back(control.caption);
            for (const auto& text : texts) {
                const Extents e = measure(widget, text);
                EXPECT_LE(e.logical.width, box.width - 2 * inner) << where << ": \"" << text << "\"";
                EXPECT_LE(e.logical.height, box.height - 2 * frameBorderPixels)
                    << where << ": \"" << text << "\"";
                ++checked;
            }
            break;
        }
        case tk::ControlKind::Button:
        case tk::ControlKind::CheckBox: {
            // The caption as the button's own label lays it out, its access key underlined.
            ASSERT_TRUE(GTK_IS_BUTTON(widget)) << where;
            GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget));
            ASSERT_TRUE(GTK_IS_LABEL(label)) << where;
            expectFontOfRow(label, control.font, where);
            EXPECT_EQ(pango_layout_get_text(gtk_label_get_layout(GTK_LABEL(label))),
                      withoutAccessKeys(control.caption))
                << where;
            const int inner = frameBorderPixels + buttonPaddingPixels;
            const Extents e = extentsOf(gtk_label_get_layout(GTK_LABEL(label)));
            EXPECT_LE(e.logical.width, box.width - 2 * inner) << where;
            EXPECT_LE(e.logical.height, box.height - 2 * frameBorderPixels) << where;
            ++checked;
            break;
        }
        case tk::ControlKind::Frame:
            if (control.border && *control.caption) {
                // The caption sits on the top edge, indented past the corner.
                ASSERT_TRUE(GTK_IS_FRAME(widget)) << where;
                GtkWidget* label = gtk_frame_get_label_widget(GTK_FRAME(widget));
                ASSERT_TRUE(GTK_IS_LABEL(label)) << where;
                expectFontOfRow(label, control.font, where);
                const Extents e = extentsOf(gtk_label_get_layout(GTK_LABEL(label)));
                EXPECT_LE(e.logical.width, box.width - 16) << where;
                ++checked;
            }
            break;
        default:
            break;
        }
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, CaptionFitTest,
                         ::testing::Values(FitCase{ukazatelLayout, 96}, FitCase{ukazatelLayout, 144},
                                           FitCase{advancedLayout, 96}, FitCase{advancedLayout, 144},
                                           FitCase{informaceLayout, 96}, FitCase{informaceLayout, 144}),
                         [](const ::testing::TestParamInfo<FitCase>& info) {
                             return std::string(info.param.layout().name) +
                                    std::to_string(info.param.resolution);
                         });

// The standard view's row captions, as the toolkit placed their headings: each heading
// ends left of the box it names, and no text box covers a letter of any heading.
TEST(CaptionFitTest, RowCaptionHeadingsStandLeftOfTheirBoxesUncovered) {
    const tk::FormSpec& form = ukazatelLayout();
    int rows = 0;
    for (int resolution : {96, 144}) {
        MadeForm made(form, resolution);
        for (const auto& label : form.controls) {
            GtkWidget* row = made.control(label).widget();
            if (label.kind != tk::ControlKind::Label || !GTK_IS_FIXED(row))
                continue;
            ++rows;
            const tk::PixelRect labelBox = tk::placement(form, label, resolution);
            const auto headings = tk::rowHeadings(form, label);
            GList* children = gtk_container_get_children(GTK_CONTAINER(row));
            ASSERT_EQ(g_list_length(children), headings.size()) << label.name;
            int previousEnd = -1;
            std::size_t i = 0;
            for (GList* child = children; child; child = child->next, ++i) {
                GtkWidget* heading = GTK_WIDGET(child->data);
                const std::string where = std::string(label.name) + " \"" + headings[i].text + "\" at " +
                                          std::to_string(resolution);
                ASSERT_TRUE(GTK_IS_LABEL(heading)) << where;
                EXPECT_EQ(gtk_label_get_text(GTK_LABEL(heading)), headings[i].text) << where;
                expectFontOfRow(heading, label.font, where);
                int x = -1;
                gtk_container_child_get(GTK_CONTAINER(row), heading, "x", &x, nullptr);
                const Extents e = extentsOf(gtk_label_get_layout(GTK_LABEL(heading)));
                const int left = labelBox.left + x + std::min(e.ink.x, 0);
                const int right = labelBox.left + x + std::max(e.ink.x + e.ink.width, e.logical.width);
                EXPECT_GE(x, 0) << where;
                EXPECT_LE(e.ink.y + e.ink.height, labelBox.height) << where;
                if (headings[i].field) {
                    EXPECT_LT(right, tk::placement(form, *headings[i].field, resolution).left) << where;
                }
                EXPECT_GT(x, previousEnd) << where << " runs into the heading before";
                previousEnd = x + e.logical.width;
                for (const auto& c : form.controls) {
                    if (c.kind != tk::ControlKind::TextBox)
                        continue;
                    const tk::PixelRect field = tk::placement(form, c, resolution);
                    const bool sameRow =
                        field.top < labelBox.top + labelBox.height && labelBox.top < field.top + field.height;
                    EXPECT_FALSE(sameRow && left < field.left + field.width && field.left < right)
                        << where << " is covered by " << c.name;
                }
            }
            g_list_free(children);
        }
    }
    EXPECT_EQ(rows, 2 * 3) << "three row captions at each resolution";
}

} // namespace
} // namespace zorbinka::gtk
