#pragma once

// The colour board both platforms' end-to-end tests paint on the screen: its patches,
// their colours, and the nine texts a view must show for each, worked out by hand from
// the conversion rules rather than taken from the program's own code.

#include <ostream>
#include <string>

namespace zorbinka::board {

// The patches, in the order they are laid out.
enum Patch : int { RedPatch, BlackPatch, WhitePatch, BluePatch, MidPatch, GreenPatch, patchCount };

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

inline Rgb patchRgb(Patch patch) {
    constexpr Rgb colours[patchCount] = {{255, 0, 0}, {0, 0, 0},      {255, 255, 255},
                                         {0, 0, 255}, {200, 100, 39}, {0, 255, 0}};
    return patch >= 0 && patch < patchCount ? colours[patch] : Rgb{0, 0, 0};
}

// A name for test case names: "Red", "Mid200_100_39".
inline std::string nameOfPatch(Patch patch) {
    constexpr const char* names[] = {"Red", "Black", "White", "Blue", "Mid200_100_39", "Green"};
    return patch >= 0 && patch < patchCount ? names[patch] : "Unknown";
}

inline void PrintTo(Patch patch, std::ostream* out) {
    *out << nameOfPatch(patch);
}

// The nine results, in this order in both views.
struct Reading {
    std::string red, green, blue, hue, saturation, lightness, system, hex, html;
    bool operator==(const Reading&) const = default;
};

inline void PrintTo(const Reading& r, std::ostream* out) {
    *out << "{R " << r.red << ", G " << r.green << ", B " << r.blue << ", H " << r.hue << ", S "
         << r.saturation << ", L " << r.lightness << ", system " << r.system << ", HEX " << r.hex << ", HTML "
         << r.html << "}";
}

inline Reading expectedReading(Patch patch) {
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

} // namespace zorbinka::board
