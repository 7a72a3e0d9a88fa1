/*
 * Reads what a view shows the way a user sees it. The nine text fields are read into a Reading
 * through window-text queries sent from this process. The swatch colour is read from the screen
 * pixel at the centre of the swatch control.
 */
#include "e2e/Reading.h"

#include "e2e/WindowQuery.h"
#include "views/extended/AdvancedLayout.h"
#include "views/standard/UkazatelLayout.h"

namespace zorbinka::e2e {

Reading standardReading(HWND view) {
    auto field = [view](int id) { return textOf(controlOf(view, id)); };
    // The fields are listed in the order of Reading's members. The two views give the same member
    // different layout ids, so the fourth member comes from Ukazatel_Text8 here but from
    // Advanced_Text6 below.
    return {field(Ukazatel_Text1), field(Ukazatel_Text2), field(Ukazatel_Text3),
            field(Ukazatel_Text8), field(Ukazatel_Text7), field(Ukazatel_Text6),
            field(Ukazatel_Text4), field(Ukazatel_Text5), field(Ukazatel_Text9)};
}

Reading extendedReading(HWND view) {
    auto field = [view](int id) { return textOf(controlOf(view, id)); };
    return {field(Advanced_Text1), field(Advanced_Text2), field(Advanced_Text3),
            field(Advanced_Text6), field(Advanced_Text5), field(Advanced_Text4),
            field(Advanced_Text8), field(Advanced_Text9), field(Advanced_Text7)};
}

COLORREF standardSwatch(HWND view) {
    // This samples the screen rather than the control, so any window over the swatch's centre
    // changes the colour read.
    return screenPixel(centreOf(controlOf(view, Ukazatel_Picture1)));
}

COLORREF extendedSwatch(HWND view) {
    return screenPixel(centreOf(controlOf(view, Advanced_Picture1)));
}

} // namespace zorbinka::e2e
