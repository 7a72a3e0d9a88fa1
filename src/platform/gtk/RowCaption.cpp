#include "platform/gtk/RowCaption.h"

#include "platform/AccessibleNames.h"
#include "platform/LayoutRules.h"

namespace zorbinka::gtk {

namespace {

// The room left between a heading and its box, as much as a narrow space.
constexpr int headingGapTwips = 45;

} // namespace

std::vector<PlacedHeading> placeRowHeadings(const tk::FormSpec& form, const tk::ControlSpec& label,
                                            int resolution,
                                            const std::function<int(const std::string&)>& widthOf) {
    const std::vector<tk::RowHeading> headings = tk::rowHeadings(form, label);
    if (headings.size() < 2)
        return {};
    const int labelLeft = tk::placement(form, label, resolution).left;
    const int gap = tk::twipsToPixels(headingGapTwips, resolution);
    std::vector<PlacedHeading> placed;
    int next = 0; // where a heading without a box may start
    for (const auto& heading : headings) {
        PlacedHeading p{heading.text, next, widthOf(heading.text)};
        // The first heading starts the label, as the caption starts it.
        if (heading.field && !placed.empty())
            p.x = tk::placement(form, *heading.field, resolution).left - labelLeft - gap - p.width;
        next = p.x + p.width + gap;
        placed.push_back(p);
    }
    return placed;
}

} // namespace zorbinka::gtk
