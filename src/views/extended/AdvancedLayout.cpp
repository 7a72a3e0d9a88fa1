/*
 * Describes the extended view as a static table of control specs plus a form spec, built on the
 * first call to advancedLayout and shared by every window opened afterwards. Small constexpr
 * helpers stamp out the repeated kinds: fields, their labels, copy pictures, bulk-copy buttons,
 * info pictures, progress labels, frames and side buttons. As a result, each row differs only in
 * id, name, container, position and a few values. Controls with a container are positioned
 * relative to that frame. The header title is built at run time from the build's version numbers
 * and kept in a static string, so the table can point at its characters.
 */
#include "views/extended/AdvancedLayout.h"

#include "BuildInfo.h"

#include <string>

namespace zorbinka {

namespace {

using tk::ControlKind;
using tk::Picture;

// Fonts shared across rows; each helper bakes one in, so changing it here restyles every control
// that helper builds.
constexpr tk::FontSpec verdana{.face = "Verdana", .points = 8.25};
constexpr tk::FontSpec verdanaBold{.face = "Verdana", .points = 8.25, .bold = true};
constexpr tk::FontSpec arialBlack{.face = "Arial Black", .points = 14.25};

// Background of the header frame; the header labels are transparent so that they show it.
constexpr ColorValue white = 0x00FFFFFF;

// One tooltip text for all nine copy pictures, and the info tooltip and caption shared by both
// info pictures and both bulk buttons.
constexpr const char* copyTip = "Zkopírovat tuto hodnotu do schránky";
constexpr const char* bulkInfoTip = "Zobrazí informace o hromadném kopírování";
constexpr const char* bulkCaption = "Kopírovat hromadně";

// The header title carries the version, which lives in the project's version alone.
const std::string& headerTitle() {
    // The static string lives for the whole program because the Label1 row keeps only its c_str
    // pointer; a temporary would leave that caption dangling. With version 2.0 the title reads
    // "Zorbinka, 2.0".
    static const std::string title =
        "Zorbinka, " + std::to_string(build::versionMajor) + "." + std::to_string(build::versionMinor);
    return title;
}

// A field beside its label: editable, starts at "0", bold, in its own text colour.
constexpr tk::ControlSpec field(AdvancedId id, const char* name, int container, int left, int top, int width,
                                ColorValue color, int tabIndex) {
    // Every field is 285 high; widths differ, with 495 for the six component fields and 1095 for
    // the three format fields.
    return {.id = id,
            .name = name,
            .kind = ControlKind::TextBox,
            .container = container,
            .left = left,
            .top = top,
            .width = width,
            .height = 285,
            .caption = "0",
            .font = verdanaBold,
            .foreColor = color,
            .tabIndex = tabIndex};
}

// Labels are always 735 wide; height is passed because the component labels use 375 and the format
// labels 255.
constexpr tk::ControlSpec fieldLabel(AdvancedId id, const char* name, int container, int left, int top,
                                     int height, const char* caption) {
    return {.id = id,
            .name = name,
            .kind = ControlKind::Label,
            .container = container,
            .left = left,
            .top = top,
            .width = 735,
            .height = height,
            .caption = caption,
            .font = verdana,
            .centred = true};
}

// A 240 by 240 tick with a hand pointer; Advanced::onClick sends its id through fieldCopiedBy to
// copyPicture_Click.
constexpr tk::ControlSpec copyPicture(AdvancedId id, const char* name, int container, int left, int top) {
    return {.id = id,
            .name = name,
            .kind = ControlKind::Image,
            .container = container,
            .left = left,
            .top = top,
            .width = 240,
            .height = 240,
            .tooltip = copyTip,
            .picture = Picture::CopyTick,
            .handPointer = true};
}

// Both info pictures take the same spot in their own frame, right of the bulk button; only the
// container and id tell them apart.
constexpr tk::ControlSpec infoPicture(AdvancedId id, const char* name, int container) {
    return {.id = id,
            .name = name,
            .kind = ControlKind::Image,
            .container = container,
            .left = 2520,
            .top = 840,
            .width = 435,
            .height = 360,
            .tooltip = bulkInfoTip,
            .picture = Picture::InfoBubble,
            .handPointer = true};
}

// Starts disabled, matching the unlocked start. lock() enables both bulk buttons and unlock()
// disables them, so bulk copy is offered only while sampling is locked.
constexpr tk::ControlSpec bulkButton(AdvancedId id, const char* name, int container, int tabIndex) {
    return {.id = id,
            .name = name,
            .kind = ControlKind::Button,
            .container = container,
            .left = 120,
            .top = 840,
            .width = 2175,
            .height = 300,
            .caption = bulkCaption,
            .font = verdana,
            .tabIndex = tabIndex,
            .enabled = false};
}

// Starts hidden with the caption "3 s", right of the info picture: that picture ends at 2520 + 435
// = 2955, before this label's left edge of 3240.
constexpr tk::ControlSpec progressLabel(AdvancedId id, const char* name, int container) {
    return {.id = id,
            .name = name,
            .kind = ControlKind::Label,
            .container = container,
            .left = 3240,
            .top = 880,
            .width = 375,
            .height = 255,
            .caption = "3 s",
            .font = verdanaBold,
            .visible = false};
}

// The three component frames share left 1560 and width 5295, ending at 6855 inside the 6990-wide
// client area; only top, height and caption differ.
constexpr tk::ControlSpec frame(AdvancedId id, const char* name, int top, int height, const char* caption) {
    return {.id = id,
            .name = name,
            .kind = ControlKind::Frame,
            .left = 1560,
            .top = top,
            .width = 5295,
            .height = height,
            .caption = caption,
            .font = verdana,
            .border = true};
}

// Left-column control 1335 wide, as wide as Shape2 around the swatch. kind lets the pin checkbox
// share the buttons' geometry and font handling.
constexpr tk::ControlSpec sideButton(AdvancedId id, const char* name, ControlKind kind, int top,
                                     const char* caption, const tk::FontSpec& font, const char* tooltip,
                                     int tabIndex) {
    return {.id = id,
            .name = name,
            .kind = kind,
            .left = 120,
            .top = top,
            .width = 1335,
            .height = 300,
            .caption = caption,
            .font = font,
            .tabIndex = tabIndex,
            .tooltip = tooltip};
}

} // namespace

// The table starts in the state unlock() sets: Image2's open padlock shows while Image1's closed
// one is hidden at the same spot, Label3 reads F5 and Timer1 runs. A fresh window therefore starts
// unlocked without a call, and lock() and unlock() must stay consistent with these rows.
const tk::FormSpec& advancedLayout() {
    // The frame ids as int, the type the helpers' container parameter takes, so each row can name
    // its frame briefly.
    constexpr int frame1 = Advanced_Frame1;
    constexpr int frame2 = Advanced_Frame2;
    constexpr int frame3 = Advanced_Frame3;
    constexpr int frame4 = Advanced_Frame4;

    // Rows come in stacking order, the topmost first: each outline follows what it frames.
    static const tk::ControlSpec controls[] = {
        // White header with the title, the help line, the key hint and the padlock.
        {.id = Advanced_Frame1,
         .name = "Frame1",
         .kind = ControlKind::Frame,
         .width = 6975,
         .height = 855,
         .backColor = white,
         .border = false},
        {.id = Advanced_Label1,
         .name = "Label1",
         .kind = ControlKind::Label,
         .container = frame1,
         .left = 240,
         .top = 160,
         .width = 6495,
         .height = 255,
         .caption = headerTitle().c_str(),
         .font = verdanaBold,
         .transparent = true},
        {.id = Advanced_Label2,
         .name = "Label2",
         .kind = ControlKind::Label,
         .container = frame1,
         .left = 240,
         .top = 420,
         .width = 6495,
         .height = 255,
         .caption = "Stiskni F5 pro zablokování výběru",
         .font = verdana,
         .transparent = true},
        {.id = Advanced_Label3,
         .name = "Label3",
         .kind = ControlKind::Label,
         .container = frame1,
         .left = 5520,
         .top = 240,
         .width = 495,
         .height = 375,
         .caption = "F5",
         .font = arialBlack,
         .centred = true,
         .transparent = true},
        {.id = Advanced_Image2,
         .name = "Image2",
         .kind = ControlKind::Image,
         .container = frame1,
         .left = 6240,
         .top = 180,
         .width = 480,
         .height = 480,
         .picture = Picture::PadlockOpen},
        {.id = Advanced_Image1,
         .name = "Image1",
         .kind = ControlKind::Image,
         .container = frame1,
         .left = 6240,
         .top = 180,
         .width = 480,
         .height = 480,
         .visible = false,
         .picture = Picture::PadlockClosed},
        {.id = Advanced_Shape1,
         .name = "Shape1",
         .kind = ControlKind::Shape,
         .container = frame1,
         .left = 120,
         .top = 120,
         .width = 6735,
         .height = 615},

        // Left column: the swatch and the window's commands.
        {.id = Advanced_Picture1,
         .name = "Picture1",
         .kind = ControlKind::PictureBox,
         .left = 140,
         .top = 980,
         .width = 1215,
         .height = 1095,
         .tabIndex = 0,
         .border = false},
        {.id = Advanced_Shape2,
         .name = "Shape2",
         .kind = ControlKind::Shape,
         .left = 80,
         .top = 920,
         .width = 1335,
         .height = 1215},
        sideButton(Advanced_Command3, "Command3", ControlKind::Button, 2280, "Základní", verdanaBold,
                   "Zpět do základního vzhledu (CTRL + A)", 12),
        sideButton(Advanced_Check1, "Check1", ControlKind::CheckBox, 2640, "Přichytit", verdana,
                   "Přichytí okno Zorbinky tak, aby zůstávalo vždy navrchu. (CTRL + Q)", 13),
        sideButton(Advanced_Command4, "Command4", ControlKind::Button, 3000, "Informace", verdana,
                   "Zobrazí informace o programu (F1)", 14),
        sideButton(Advanced_Command5, "Command5", ControlKind::Button, 3360, "Konec", verdana,
                   "Ukončí Zorbinku (CTRL + X)", 15),
        {.id = Advanced_Image14,
         .name = "Image14",
         .kind = ControlKind::Image,
         .left = 480,
         .top = 3840,
         .width = 480,
         .height = 480,
         .picture = Picture::Crayon},
        {.id = Advanced_Timer1,
         .name = "Timer1",
         .kind = ControlKind::Timer,
         .enabled = true,
         .interval = mirrorIntervalMs,
         // The mirror has something new to show only when the standard view has.
         .pace = tk::TimerPace::ControlChanges},

        frame(Advanced_Frame2, "Frame2", 960, 1215, "Složky RGB"),
        frame(Advanced_Frame3, "Frame3", 2160, 1215, "Složky HSL"),
        frame(Advanced_Frame4, "Frame4", 3360, 975, "Další formáty"),

        // RGB components.
        fieldLabel(Advanced_Label4, "Label4", frame2, 120, 320, 375, "Červená (R)"),
        field(Advanced_Text1, "Text1", frame2, 1080, 360, 495, 0x000000C0, 1),
        copyPicture(Advanced_Image3, "Image3", frame2, 1560, 480),
        fieldLabel(Advanced_Label5, "Label5", frame2, 1920, 320, 375, "Zelená (G)"),
        field(Advanced_Text2, "Text2", frame2, 2880, 360, 495, 0x00008000, 2),
        copyPicture(Advanced_Image4, "Image4", frame2, 3360, 480),
        fieldLabel(Advanced_Label6, "Label6", frame2, 3720, 315, 375, "Modrá (B)"),
        field(Advanced_Text3, "Text3", frame2, 4560, 360, 495, 0x00FF0000, 3),
        copyPicture(Advanced_Image5, "Image5", frame2, 5040, 480),
        bulkButton(Advanced_Command1, "Command1", frame2, 4),
        infoPicture(Advanced_Image6, "Image6", frame2),
        progressLabel(Advanced_Label7, "Label7", frame2),

        // HSL components.
        fieldLabel(Advanced_Label11, "Label11", frame3, 120, 320, 375, "Odstín (H)"),
        field(Advanced_Text6, "Text6", frame3, 1080, 360, 495, 0x00404080, 8),
        copyPicture(Advanced_Image10, "Image10", frame3, 1560, 480),
        fieldLabel(Advanced_Label10, "Label10", frame3, 1920, 320, 375, "Sytost (S)"),
        field(Advanced_Text5, "Text5", frame3, 2880, 360, 495, 0x00000000, 7),
        copyPicture(Advanced_Image9, "Image9", frame3, 3360, 480),
        fieldLabel(Advanced_Label9, "Label9", frame3, 3720, 315, 375, "Světlost (L)"),
        field(Advanced_Text4, "Text4", frame3, 4560, 360, 495, 0x00808080, 6),
        copyPicture(Advanced_Image8, "Image8", frame3, 5040, 480),
        bulkButton(Advanced_Command2, "Command2", frame3, 5),
        infoPicture(Advanced_Image7, "Image7", frame3),
        progressLabel(Advanced_Label8, "Label8", frame3),

        // Further formats.
        fieldLabel(Advanced_Label12, "Label12", frame4, 120, 315, 255, "HTML:"),
        field(Advanced_Text7, "Text7", frame4, 840, 280, 1095, 0x00800080, 9),
        copyPicture(Advanced_Image11, "Image11", frame4, 1920, 360),
        fieldLabel(Advanced_Label13, "Label13", frame4, 2880, 315, 255, "Systém:"),
        field(Advanced_Text8, "Text8", frame4, 3720, 280, 1095, 0x00808000, 10),
        copyPicture(Advanced_Image12, "Image12", frame4, 4800, 360),
        fieldLabel(Advanced_Label14, "Label14", frame4, 120, 675, 255, "HEXA:"),
        field(Advanced_Text9, "Text9", frame4, 840, 645, 1095, 0x00008080, 11),
        copyPicture(Advanced_Image13, "Image13", frame4, 1920, 720),
    };

    // Key preview is on so that Form_KeyDown sees F5, F6, F1 and the Ctrl shortcuts before the
    // focused control does; the About window leaves it off. Unlike the About window, this form is
    // sizable, has a control box and a minimize button, and appears on the taskbar.
    static const tk::FormSpec layout{
        .name = "Advanced",
        .caption = "Zorbinka",
        .clientWidth = 6990,
        .clientHeight = 4395,
        .border = tk::BorderStyle::Sizable,
        .controlBox = true,
        .minButton = true,
        .maxButton = false,
        .taskbarButton = true,
        .keyPreview = true,
        .icon = Picture::Crayon,
        .startPosition = tk::StartPosition::CenterOwner,
        .controls = controls,
    };
    // Advanced's constructor passes this same spec to createForm on every opening, so a change
    // here affects each new extended window.
    return layout;
}

} // namespace zorbinka
