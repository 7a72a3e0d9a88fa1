/*
 * Builds the loupe's layout table once: a square magnifier that takes the focus first and a
 * centred status label beneath it. They sit in a fixed, topmost window with no taskbar button,
 * which opens beside its owner.
 */
#include "views/loupe/LupaLayout.h"

namespace zorbinka {

const tk::FormSpec& lupaLayout() {
    // Both controls are centred in the 2400-wide client area: 375 + 1650 + 375 and 120 + 2160 +
    // 120 each make 2400.
    static const tk::ControlSpec controls[] = {
        {.id = Lupa_Picture1,
         .name = "Picture1",
         .kind = tk::ControlKind::Magnifier,
         .left = 375,
         .top = 120,
         .width = 1650,
         .height = 1650,
         .tabIndex = 0},
        {.id = Lupa_Label1,
         .name = "Label1",
         .kind = tk::ControlKind::Label,
         .left = 120,
         .top = 1860,
         .width = 2160,
         .height = 465,
         .caption = "",
         .centred = true},
    };

    // keyPreview lets Form_KeyDown see the arrows and zoom keys while the magnifier has the focus.
    static const tk::FormSpec layout{
        .name = "Lupa",
        .caption = "Lupa",
        .clientWidth = 2400,
        .clientHeight = 2400,
        .border = tk::BorderStyle::FixedSingle,
        .controlBox = true,
        .minButton = false,
        .maxButton = false,
        .taskbarButton = false,
        .keyPreview = true,
        .icon = tk::Picture::Crayon,
        .topmost = true,
        .startPosition = tk::StartPosition::BesideOwner,
        .controls = controls,
    };
    return layout;
}

} // namespace zorbinka
