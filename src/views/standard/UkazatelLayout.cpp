/*
 * Builds the standard window's layout table once: the swatch, a status label, rows of captions
 * with text fields over them, a bottom strip, the sampling timer and two menus. The small builders
 * fix the common text-box height and default the font, so each row is one call. Every table is a
 * function-local static, so the returned reference and the pointers inside it stay valid for as
 * long as the program runs.
 */
#include "views/standard/UkazatelLayout.h"

#include "BuildInfo.h"
#include "sampling/SamplingTick.h"

#include <string>

namespace zorbinka {

namespace {

using tk::ControlKind;
using tk::ControlSpec;
using tk::FontSpec;
using tk::MenuItemSpec;
using tk::Shortcut;

// Captions use 9.75 points; the status label uses 12-point bold italic.
constexpr FontSpec sansSerif975{.face = "MS Sans Serif", .points = 9.75};
constexpr FontSpec sansSerif12BoldItalic{.face = "MS Sans Serif", .points = 12, .bold = true, .italic = true};

// Every text box is 285 high. The component fields pass a maxLength of 3, enough for three digits,
// and the text formats pass 0.
constexpr ControlSpec field(UkazatelId id, const char* name, int left, int top, int width, int tabIndex,
                            int maxLength) {
    return {.id = id,
            .name = name,
            .kind = ControlKind::TextBox,
            .left = left,
            .top = top,
            .width = width,
            .height = 285,
            .tabIndex = tabIndex,
            .maxLength = maxLength};
}

// Labels that need no particular font get an empty FontSpec.
constexpr ControlSpec label(UkazatelId id, const char* name, int left, int top, int width, int height,
                            const char* caption, FontSpec font = {}) {
    return {.id = id,
            .name = name,
            .kind = ControlKind::Label,
            .left = left,
            .top = top,
            .width = width,
            .height = height,
            .caption = caption,
            .font = font};
}

// The bottom strip: the maker's copyright line, then the web address.
const std::string& bottomStrip() {
    // Built once and kept, so the c_str() pointer stored in the controls table keeps pointing into
    // live storage.
    static const std::string text = std::string(build::makerCopyright) + "  " + build::makerUrl;
    return text;
}

} // namespace

// Tab order runs Red, Green and Blue (3-5), system colour and HEX (7, 8), then L, S and H (9-11)
// and HTML (14). The HSL row therefore tabs from right to left: Text8 at left 1440 has index 11,
// and Text6 at 3600 has index 9.
const tk::FormSpec& ukazatelLayout() {
    // The row captions lie beneath the text boxes of their row; the runs of spaces put
    // each heading just left of its field.
    static const ControlSpec controls[] = {
        {.id = Ukazatel_Picture1,
         .name = "Picture1",
         .kind = ControlKind::PictureBox,
         .left = 0,
         .top = 0,
         .width = 975,
         .height = 855,
         .tabIndex = 0,
         .border = true},
        label(Ukazatel_Label1, "Label1", 1200, 120, 3375, 615, "", sansSerif12BoldItalic),
        label(Ukazatel_Label2, "Label2", 120, 1080, 4455, 255,
              "Složky:     Red:            Green:            Blue:", sansSerif975),
        field(Ukazatel_Text1, "Text1", 1440, 1080, 495, 3, 3),
        field(Ukazatel_Text2, "Text2", 2600, 1080, 495, 4, 3),
        field(Ukazatel_Text3, "Text3", 3600, 1080, 495, 5, 3),
        label(Ukazatel_Label4, "Label4", 120, 1440, 4455, 255,
              "Složky:          H:                      S:                  L:", sansSerif975),
        field(Ukazatel_Text8, "Text8", 1440, 1440, 495, 11, 3),
        field(Ukazatel_Text7, "Text7", 2595, 1440, 495, 10, 3),
        field(Ukazatel_Text6, "Text6", 3600, 1440, 495, 9, 3),
        label(Ukazatel_Label5, "Label5", 120, 1800, 4455, 255, "(H - Odstín; S - Sytost; L - Jas)"),
        label(Ukazatel_Label6, "Label6", 120, 2160, 4455, 255, "HTML formát:", sansSerif975),
        field(Ukazatel_Text9, "Text9", 1920, 2160, 1095, 14, 0),
        label(Ukazatel_Label3, "Label3", 120, 2520, 4455, 255,
              "Systémová barva:                              HEX:", sansSerif975),
        field(Ukazatel_Text4, "Text4", 1920, 2520, 1095, 7, 0),
        field(Ukazatel_Text5, "Text5", 3600, 2520, 1095, 8, 0),
        {.id = Ukazatel_Label7,
         .name = "Label7",
         .kind = ControlKind::Label,
         .left = 0,
         .top = 3000,
         .width = 4815,
         .height = 255,
         .caption = bottomStrip().c_str(),
         .border = true,
         .centred = true},
        {.id = Ukazatel_Timer1,
         .name = "Timer1",
         .kind = ControlKind::Timer,
         .enabled = true,
         .interval = samplingIntervalMs,
         // What the tick reads can change only when the pointer moves or the screen does.
         .pace = tk::TimerPace::ScreenChanges},
    };

    // Each item names its parent by id, so rows need not be grouped; od3 and lupa still join the
    // first menu although they come after the second one.
    static const MenuItemSpec menu[] = {
        {Ukazatel_zorbinka, "zorbinka", tk::menuBar, "&Zorbinka"},
        {Ukazatel_zablok, "zablok", Ukazatel_zorbinka, "&Zablokování výběru", Shortcut{tk::keyF5}},
        {Ukazatel_odblok, "odblok", Ukazatel_zorbinka, "&Odblokování výběru", Shortcut{tk::keyF6}},
        {Ukazatel_od1, "od1", Ukazatel_zorbinka, "-"},
        {Ukazatel_info, "info", Ukazatel_zorbinka, "I&nformace", Shortcut{tk::keyF1}},
        {Ukazatel_od2, "od2", Ukazatel_zorbinka, "-"},
        {Ukazatel_exit, "exit", Ukazatel_zorbinka, "&Konec", Shortcut{tk::keyX, true}},
        {Ukazatel_vzhled, "vzhled", tk::menuBar, "&Vzhled"},
        {Ukazatel_adv, "adv", Ukazatel_vzhled, "&Rozšířený vzhled", Shortcut{tk::keyA, true}},
        // The loupe, after the first menu's own items.
        {Ukazatel_od3, "od3", Ukazatel_zorbinka, "-"},
        {Ukazatel_lupa, "lupa", Ukazatel_zorbinka, "&Lupa", Shortcut{tk::keyL, true}},
    };

    // A sizable window with only a minimize button and a taskbar button, unlike the loupe.
    // keyPreview passes F5 and F6 to Form_KeyDown even while a text box has the focus.
    static const tk::FormSpec layout{
        .name = "Ukazatel",
        .caption = "Zorbinka",
        .clientWidth = 4815,
        .clientHeight = 3255,
        .border = tk::BorderStyle::Sizable,
        .controlBox = true,
        .minButton = true,
        .maxButton = false,
        .taskbarButton = true,
        .keyPreview = true,
        .icon = tk::Picture::Crayon,
        .startPosition = tk::StartPosition::SystemDefault,
        .controls = controls,
        .menu = menu,
    };
    // The same object is returned on every call, so callers may keep the reference.
    return layout;
}

} // namespace zorbinka
