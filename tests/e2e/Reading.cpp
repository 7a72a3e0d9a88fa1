#include "e2e/Reading.h"

#include "e2e/WindowQuery.h"
#include "views/extended/AdvancedLayout.h"
#include "views/standard/UkazatelLayout.h"

namespace zorbinka::e2e {

void PrintTo(const Reading& r, std::ostream* out) {
    *out << "{R " << r.red << ", G " << r.green << ", B " << r.blue << ", H " << r.hue << ", S "
         << r.saturation << ", L " << r.lightness << ", system " << r.system << ", HEX " << r.hex << ", HTML "
         << r.html << "}";
}

Reading expectedReading(Patch patch) {
    switch (patch) {
    case RedPatch:
        return {"255", "0", "0", "0", "239", "119", "255", "FF0000", "#FF0000"};
    case BlackPatch:
        return {"0", "0", "0", "0", "0", "0", "0", "000000", "#000000"};
    case WhitePatch:
        return {"255", "255", "255", "0", "0", "239", "16777215", "FFFFFF", "#FFFFFF"};
    case BluePatch:
        return {"0", "0", "255", "159", "239", "119", "16711680", "0000FF", "#0000FF"};
    // 200,100,39: the saturation lands just below 161 in single precision and is cut to 160.
    case MidPatch:
        return {"200", "100", "39", "15", "160", "112", "2581704", "C86427", "#C86427"};
    case GreenPatch:
        return {"0", "255", "0", "79", "239", "119", "65280", "00FF00", "#00FF00"};
    case patchCount:
        break;
    }
    return {};
}

std::string nameOfPatch(Patch patch) {
    constexpr const char* names[] = {"Red", "Black", "White", "Blue", "Mid200_100_39", "Green"};
    return patch >= 0 && patch < patchCount ? names[patch] : "Unknown";
}

Reading standardReading(HWND view) {
    auto field = [view](int id) { return textOf(controlOf(view, id)); };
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
    return screenPixel(centreOf(controlOf(view, Ukazatel_Picture1)));
}

COLORREF extendedSwatch(HWND view) {
    return screenPixel(centreOf(controlOf(view, Advanced_Picture1)));
}

} // namespace zorbinka::e2e
