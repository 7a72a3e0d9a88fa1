// Every caption of the three layouts, and the longest texts the views write into their
// controls, must be fully visible in the control at the screen resolutions 96 and 144,
// measured with Pango in the fonts the toolkit maps the layouts' faces to.

#include "platform/AccessibleNames.h"
#include "platform/LayoutRules.h"
#include "platform/gtk/Fonts.h"
#include "platform/gtk/RowCaption.h"
#include "platform/gtk/Styles.h"
#include "views/about/InformaceLayout.h"
#include "views/extended/AdvancedLayout.h"
#include "views/standard/UkazatelLayout.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <map>
#include <string>
#include <vector>

namespace zorbinka::gtk {
namespace {

struct Extents {
    PangoRectangle ink{};
    PangoRectangle logical{};
};

class Measure {
public:
    explicit Measure(int resolution) : fontMap_(pango_cairo_font_map_new()) {
        context_ = pango_font_map_create_context(fontMap_);
        pango_cairo_context_set_resolution(context_, resolution);
    }
    ~Measure() {
        g_object_unref(context_);
        g_object_unref(fontMap_);
    }
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;

    // `wrapWidth` < 0: one line; else wrapped at words (a word never breaks).
    Extents text(const tk::FontSpec& font, const std::string& text, int wrapWidth = -1,
                 bool centred = false) {
        PangoLayout* layout = pango_layout_new(context_);
        const FontDescription description = fontDescriptionOf(font);
        pango_layout_set_font_description(layout, description.get());
        pango_layout_set_text(layout, text.c_str(), -1);
        if (wrapWidth >= 0) {
            pango_layout_set_width(layout, wrapWidth * PANGO_SCALE);
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
            pango_layout_set_alignment(layout, centred ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
        }
        Extents e;
        pango_layout_get_pixel_extents(layout, &e.ink, &e.logical);
        // A word wider than the wrap width makes its line wider than the width.
        int width = 0;
        for (GSList* line = pango_layout_get_lines_readonly(layout); line; line = line->next) {
            PangoRectangle lineInk, lineLogical;
            pango_layout_line_get_pixel_extents(static_cast<PangoLayoutLine*>(line->data), &lineInk,
                                                &lineLogical);
            width = std::max(width, lineLogical.width);
        }
        e.logical.width = width;
        g_object_unref(layout);
        return e;
    }

private:
    PangoFontMap* fontMap_;
    PangoContext* context_ = nullptr;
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

struct FitCase {
    const tk::FormSpec& (*layout)();
    int resolution;
};

class CaptionFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(CaptionFitTest, EveryTextIsFullyVisibleInItsControl) {
    const tk::FormSpec& form = GetParam().layout();
    const int resolution = GetParam().resolution;
    Measure measure(resolution);
    int checked = 0;
    for (const auto& control : form.controls) {
        const tk::PixelRect box = tk::placement(form, control, resolution);
        const std::string where =
            std::string(form.name) + "." + control.name + " at " + std::to_string(resolution);
        std::vector<std::string> texts = textsWritten(form, control);
        switch (control.kind) {
        case tk::ControlKind::Label: {
            if (!placeRowHeadings(form, control, 96, [](const std::string&) { return 0; }).empty())
                break; // measured by the row-caption test
            if (*control.caption)
                texts.push_back(control.caption);
            const int room =
                tk::twipsToPixels(labelRoom(form, control), resolution) - (control.border ? 2 : 0);
            const int height = box.height - (control.border ? 2 : 0);
            for (const auto& text : texts) {
                const Extents e = measure.text(control.font, text, room, control.centred);
                EXPECT_LE(e.logical.width, room) << where << ": \"" << text << "\" a word overruns";
                EXPECT_GE(e.ink.x, 0) << where << ": \"" << text << "\"";
                EXPECT_LE(e.ink.x + e.ink.width, room) << where << ": \"" << text << "\"";
                EXPECT_GE(e.ink.y, 0) << where << ": \"" << text << "\"";
                EXPECT_LE(e.ink.y + e.ink.height, height) << where << ": \"" << text << "\" too tall";
                ++checked;
            }
            break;
        }
        case tk::ControlKind::TextBox: {
            const int inner = frameBorderPixels + entryPaddingPixels;
            if (*control.caption)
                texts.push_back(control.caption);
            for (const auto& text : texts) {
                const Extents e = measure.text(control.font, text);
                EXPECT_LE(e.logical.width, box.width - 2 * inner) << where << ": \"" << text << "\"";
                EXPECT_LE(e.logical.height, box.height - 2 * frameBorderPixels)
                    << where << ": \"" << text << "\"";
                ++checked;
            }
            break;
        }
        case tk::ControlKind::Button:
        case tk::ControlKind::CheckBox: {
            const int inner = frameBorderPixels + buttonPaddingPixels;
            const Extents e = measure.text(control.font, withoutAccessKeys(control.caption));
            EXPECT_LE(e.logical.width, box.width - 2 * inner) << where;
            EXPECT_LE(e.logical.height, box.height - 2 * frameBorderPixels) << where;
            ++checked;
            break;
        }
        case tk::ControlKind::Frame:
            if (control.border && *control.caption) {
                // The caption sits on the top edge, indented past the corner.
                const Extents e = measure.text(control.font, control.caption);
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

// The standard view's row captions: each heading ends left of the box it names, and no
// text box covers a letter of any heading.
TEST(CaptionFitTest, RowCaptionHeadingsStandLeftOfTheirBoxesUncovered) {
    const tk::FormSpec& form = ukazatelLayout();
    int rows = 0;
    for (int resolution : {96, 144}) {
        Measure measure(resolution);
        for (const auto& label : form.controls) {
            if (label.kind != tk::ControlKind::Label)
                continue;
            const auto placed = placeRowHeadings(form, label, resolution, [&](const std::string& text) {
                return measure.text(label.font, text).logical.width;
            });
            if (placed.empty())
                continue;
            ++rows;
            const tk::PixelRect labelBox = tk::placement(form, label, resolution);
            const auto headings = tk::rowHeadings(form, label);
            ASSERT_EQ(headings.size(), placed.size());
            for (std::size_t i = 0; i < placed.size(); ++i) {
                const std::string where =
                    std::string(label.name) + " \"" + placed[i].text + "\" at " + std::to_string(resolution);
                const Extents e = measure.text(label.font, placed[i].text);
                const int left = labelBox.left + placed[i].x + std::min(e.ink.x, 0);
                const int right =
                    labelBox.left + placed[i].x + std::max(e.ink.x + e.ink.width, placed[i].width);
                EXPECT_GE(placed[i].x, 0) << where;
                EXPECT_LE(e.ink.y + e.ink.height, labelBox.height) << where;
                if (headings[i].field) {
                    EXPECT_LT(right, tk::placement(form, *headings[i].field, resolution).left) << where;
                }
                if (i > 0) {
                    EXPECT_GT(placed[i].x, placed[i - 1].x + placed[i - 1].width)
                        << where << " runs into the heading before";
                }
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
        }
    }
    EXPECT_EQ(rows, 2 * 3) << "three row captions at each resolution";
}

} // namespace
} // namespace zorbinka::gtk
