/*
 * Describes the About window as a static control table and a form spec, built on the first call
 * and returned by reference afterwards. Label3's coordinates are relative to Frame1, its
 * container, not to the form. Label2 has no caption here because Informace::Form_Load writes the
 * version line into it.
 */
#include "views/about/InformaceLayout.h"

#include "BuildInfo.h"

namespace zorbinka {

namespace {

using tk::ControlKind;
using tk::FontSpec;

constexpr FontSpec verdana825{.face = "Verdana", .points = 8.25};

} // namespace

// Both tables are function-local statics: the form spec refers to the controls array, so both must
// live as long as any form created from them.
const tk::FormSpec& informaceLayout() {
    // Labels and the frame take no focus: the button is the window's only tab stop.
    static const tk::ControlSpec controls[] = {
        {.id = Informace_Image1,
         .name = "Image1",
         .kind = ControlKind::Image,
         .left = 240,
         .top = 240,
         .width = 480,
         .height = 480,
         .picture = tk::Picture::Crayon},
        {.id = Informace_Label1,
         .name = "Label1",
         .kind = ControlKind::Label,
         .left = 960,
         .top = 240,
         .width = 3495,
         .height = 255,
         .caption = "Zorbinka",
         .font = {.face = "Arial", .points = 12, .bold = true}},
        {.id = Informace_Label2,
         .name = "Label2",
         .kind = ControlKind::Label,
         .left = 960,
         .top = 520,
         .width = 3615,
         .height = 255,
         .font = verdana825},
        {.id = Informace_Frame1,
         .name = "Frame1",
         .kind = ControlKind::Frame,
         .left = 120,
         .top = 960,
         .width = 4455,
         .height = 615,
         .border = true},
        {.id = Informace_Label3,
         .name = "Label3",
         .kind = ControlKind::Label,
         .container = Informace_Frame1,
         .left = 120,
         .top = 200,
         .width = 4215,
         .height = 375,
         .caption = build::freewareNote},
        {.id = Informace_Label4,
         .name = "Label4",
         .kind = ControlKind::Label,
         .left = 120,
         .top = 1800,
         .width = 4455,
         .height = 255,
         .caption = build::makerCopyright,
         .font = verdana825},
        {.id = Informace_Label5,
         .name = "Label5",
         .kind = ControlKind::Label,
         .left = 120,
         .top = 2040,
         .width = 2415,
         .height = 255,
         .caption = build::makerUrl,
         .font = {.face = "Verdana", .points = 8.25, .underline = true},
         .foreColor = 0x00FF0000,
         .handPointer = true},
        {.id = Informace_Command1,
         .name = "Command1",
         .kind = ControlKind::Button,
         .left = 1920,
         .top = 2640,
         .width = 975,
         .height = 375,
         .caption = "&OK",
         .font = {.face = "Verdana", .points = 8.25, .bold = true},
         .tabIndex = 4,
         .isDefault = true},
    };

    // With no control box and no minimize or maximize buttons, the title bar offers no way to
    // close the window. Command1 is the default button, so Enter presses OK and unloads it. The
    // window opens centred on its owner and stays off the taskbar.
    static const tk::FormSpec layout{
        .name = "Informace",
        .caption = "Informace o programu Zorbinka",
        .clientWidth = 4680,
        .clientHeight = 3090,
        .border = tk::BorderStyle::FixedSingle,
        .controlBox = false,
        .minButton = false,
        .maxButton = false,
        .taskbarButton = false,
        .keyPreview = false,
        .icon = tk::Picture::Crayon,
        .startPosition = tk::StartPosition::CenterOwner,
        .controls = controls,
    };
    return layout;
}

} // namespace zorbinka
