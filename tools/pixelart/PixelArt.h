#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The program's pictures are kept as text, one character per pixel, and turned into
// the .ico and .cur files that the resource script embeds and the PNG icons that the
// Linux program installs.
//
// Art file format (lines starting with '#' and blank lines are ignored):
//
//   icon crayon.ico                  or   cursor hand.cur
//   image 32x32                      or   image 32x32 hotspot 12,1
//   <32 rows of 32 pixel characters>
//   image 16x16
//   <16 rows of 16 pixel characters>
//
// Pixel characters: '.' transparent, then the 16-colour palette in index order
// K r g y b m c s d R G Y B M C W (see kPixelCharacters).
namespace zorbinka::pixelart {

inline constexpr int kTransparent = -1;

// Palette index -> character; index order is the one the 4-bit bitmaps use.
inline constexpr std::string_view kPixelCharacters = "KrgybmcsdRGYBMCW";
inline constexpr char kTransparentCharacter = '.';

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// The standard 16-colour Windows palette: black, dark red, dark green, dark yellow,
// dark blue, dark magenta, dark cyan, light grey, dark grey, red, green, yellow,
// blue, magenta, cyan, white.
inline constexpr std::array<Rgb, 16> kPalette{{
    {0x00, 0x00, 0x00},
    {0x80, 0x00, 0x00},
    {0x00, 0x80, 0x00},
    {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80},
    {0x80, 0x00, 0x80},
    {0x00, 0x80, 0x80},
    {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80},
    {0xFF, 0x00, 0x00},
    {0x00, 0xFF, 0x00},
    {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF},
    {0xFF, 0x00, 0xFF},
    {0x00, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF},
}};

// Palette index of a pixel character, kTransparent for '.', or -2 if it is neither.
int PixelValue(char character);

struct Image {
    int width = 0;
    int height = 0;
    int hotspotX = 0; // cursors only
    int hotspotY = 0;
    std::vector<int> pixels; // row by row from the top; palette index or kTransparent

    int At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

enum class PictureKind { Icon, Cursor };

struct Picture {
    PictureKind kind = PictureKind::Icon;
    std::string fileName; // the file the picture is written to, e.g. "crayon.ico"
    std::vector<Image> images;
};

struct ParseResult {
    Picture picture;
    std::string error; // empty on success; otherwise "line N: what is wrong"

    bool ok() const { return error.empty(); }
};

ParseResult ParseArt(std::string_view text);

// The bytes of a Windows .ico (icons) or .cur (cursors): a directory of 4-bit
// images, each a bottom-up DIB with the 16-colour palette and an AND mask that
// marks the transparent pixels.
std::vector<std::uint8_t> EncodeIconFile(const Picture& picture);

// A PNG for looking at a picture: its images side by side, each pixel scaled up to
// a scale x scale block, transparency shown as a grey checkerboard.
std::vector<std::uint8_t> EncodePreviewPng(const Picture& picture, int scale);

// An RGBA PNG of the picture side x side pixels, for desktops that take PNG icons: the
// image of that size, else the largest smaller image (or the smallest, if all are
// larger), scaled by nearest neighbour; transparent pixels stay fully transparent.
// Empty for a side outside 1 to 256 or a picture without images.
std::vector<std::uint8_t> EncodeIconPng(const Picture& picture, int side);

} // namespace zorbinka::pixelart
