#include "PixelArt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zorbinka::pixelart {
namespace {

std::uint32_t ReadU32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 |
           static_cast<std::uint32_t>(bytes.at(at + 3)) << 24;
}

std::uint16_t ReadU16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

Picture Parse(const std::string& text) {
    auto result = ParseArt(text);
    EXPECT_TRUE(result.ok()) << result.error;
    return result.picture;
}

struct BadArt {
    const char* what;
    const char* text;
    const char* error; // expected to appear in the message
};

class PixelArtRejects : public testing::TestWithParam<BadArt> {};

TEST_P(PixelArtRejects, NamesTheLineAndTheFault) {
    const auto result = ParseArt(GetParam().text);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find(GetParam().error), std::string::npos) << result.error;
}

INSTANTIATE_TEST_SUITE_P(
    Art, PixelArtRejects,
    testing::Values(
        BadArt{"NoHeader", "image 2x1\n..\n", "line 1: expected 'icon"},
        BadArt{"EmptyFile", "# nothing\n", "no 'icon' or 'cursor' line"},
        BadArt{"IconNamedCur", "icon a.cur\n", "ending in .ico"},
        BadArt{"CursorNamedIco", "cursor a.ico\n", "ending in .cur"},
        BadArt{"NameWithFolder", "icon art/a.ico\n", "plain name"},
        BadArt{"NoImage", "icon a.ico\n", "no image"},
        BadArt{"RowBeforeImage", "icon a.ico\n..\n", "line 2: expected an image line"},
        BadArt{"BadSize", "icon a.ico\nimage 2by2\n", "expected 'image <width>x<height>'"},
        BadArt{"ZeroSide", "icon a.ico\nimage 0x2\n", "1 to 256"},
        BadArt{"TooLarge", "icon a.ico\nimage 257x1\n", "1 to 256"},
        BadArt{"RowTooShort", "icon a.ico\nimage 3x2\n...\n..\n",
               "line 4: a row of 2 pixels in an image 3 wide"},
        BadArt{"UnknownCharacter", "icon a.ico\nimage 2x1\n.Z\n", "unknown pixel character 'Z'"},
        BadArt{"MissingRows", "icon a.ico\nimage 2x3\n..\n..\n", "has 2 of its 3 rows"},
        BadArt{"ExtraRow", "icon a.ico\nimage 2x1\n..\n..\n", "line 4: more rows than the image is high"},
        BadArt{"SameSizeTwice", "icon a.ico\nimage 1x1\n.\nimage 1x1\n.\n", "second image of the same size"},
        BadArt{"IconWithHotspot", "icon a.ico\nimage 2x2 hotspot 0,0\n", "only its size"},
        BadArt{"CursorWithoutHotspot", "cursor a.cur\nimage 2x2\n", "needs 'hotspot"},
        BadArt{"HotspotOutside", "cursor a.cur\nimage 2x2 hotspot 2,0\n", "outside the image"},
        BadArt{"NegativeHotspot", "cursor a.cur\nimage 2x2 hotspot 0,-1\n", "outside the image"}),
    [](const testing::TestParamInfo<BadArt>& info) { return info.param.what; });

TEST(PixelArt, ReadsPixelsIgnoringCommentsBlankLinesAndWindowsLineEnds) {
    const auto picture = Parse("# a comment\r\n\r\ncursor hand.cur\r\n"
                               "image 3x2 hotspot 2,1\r\n"
                               "  KrW  \r\n"
                               "# between rows\r\n"
                               ".sd\r\n"
                               "image 1x1 hotspot 0,0\n"
                               "C");
    EXPECT_EQ(picture.kind, PictureKind::Cursor);
    EXPECT_EQ(picture.fileName, "hand.cur");
    ASSERT_EQ(picture.images.size(), 2u);
    const auto& image = picture.images[0];
    EXPECT_EQ(image.hotspotX, 2);
    EXPECT_EQ(image.hotspotY, 1);
    EXPECT_EQ(image.pixels, (std::vector<int>{0, 1, 15, kTransparent, 7, 8}));
    EXPECT_EQ(picture.images[1].pixels, std::vector<int>{14});
}

TEST(PixelArt, EveryPaletteColourHasItsOwnCharacter) {
    for (int index = 0; index < 16; ++index) {
        EXPECT_EQ(PixelValue(kPixelCharacters[static_cast<std::size_t>(index)]), index);
    }
    EXPECT_EQ(PixelValue('.'), kTransparent);
    EXPECT_LT(PixelValue(' '), kTransparent);
}

// Three pixels wide so both bitmaps need row padding; the rows differ so a
// top-down bitmap or swapped nibbles show.
constexpr const char* kSmallIcon = "icon small.ico\n"
                                   "image 3x2\n"
                                   "R.W\n"
                                   "bK.\n";

TEST(PixelArtIcon, DirectoryDescribesA4BitImage) {
    const auto bytes = EncodeIconFile(Parse(kSmallIcon));
    constexpr std::size_t kDib = 6 + 16;
    constexpr std::size_t kDibSize = 40 + 16 * 4 + 2 * 4 + 2 * 4; // header, palette, two padded rows each
    ASSERT_EQ(bytes.size(), kDib + kDibSize);

    EXPECT_EQ(ReadU16(bytes, 0), 0);
    EXPECT_EQ(ReadU16(bytes, 2), 1); // icon
    EXPECT_EQ(ReadU16(bytes, 4), 1); // one image
    EXPECT_EQ(bytes[6], 3);
    EXPECT_EQ(bytes[7], 2);
    EXPECT_EQ(bytes[8], 16);
    EXPECT_EQ(ReadU16(bytes, 10), 1); // planes
    EXPECT_EQ(ReadU16(bytes, 12), 4); // bits per pixel
    EXPECT_EQ(ReadU32(bytes, 14), kDibSize);
    EXPECT_EQ(ReadU32(bytes, 18), kDib);

    EXPECT_EQ(ReadU32(bytes, kDib), 40u);
    EXPECT_EQ(ReadU32(bytes, kDib + 4), 3u);
    EXPECT_EQ(ReadU32(bytes, kDib + 8), 4u); // colour bitmap and mask together
    EXPECT_EQ(ReadU16(bytes, kDib + 14), 4);
    // Palette entries are blue, green, red, 0: light grey and dark grey must not swap.
    EXPECT_EQ(ReadU32(bytes, kDib + 40 + 7 * 4), 0x00C0C0C0u);
    EXPECT_EQ(ReadU32(bytes, kDib + 40 + 8 * 4), 0x00808080u);
    EXPECT_EQ(ReadU32(bytes, kDib + 40 + 9 * 4), 0x00FF0000u);
    EXPECT_EQ(ReadU32(bytes, kDib + 40 + 4 * 4), 0x00000080u);
}

TEST(PixelArtIcon, BitmapsRunBottomUpWithTransparencyInTheMask) {
    const auto bytes = EncodeIconFile(Parse(kSmallIcon));
    const std::size_t colour = 6 + 16 + 40 + 64;
    const std::size_t mask = colour + 2 * 4;
    // Bottom row "bK." first: dark blue, black, then transparent as black.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + colour, bytes.begin() + colour + 4),
              (std::vector<std::uint8_t>{0x40, 0x00, 0, 0}));
    // Top row "R.W": red, transparent as black, white.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + colour + 4, bytes.begin() + colour + 8),
              (std::vector<std::uint8_t>{0x90, 0xF0, 0, 0}));
    // Mask bits from the most significant, one 32-bit row each.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + mask, bytes.end()),
              (std::vector<std::uint8_t>{0x20, 0, 0, 0, 0x40, 0, 0, 0}));
}

std::string BlankImage(int width, int height, const std::string& extra = "") {
    std::string text = "image " + std::to_string(width) + "x" + std::to_string(height) + extra + "\n";
    for (int y = 0; y < height; ++y) {
        text += std::string(static_cast<std::size_t>(width), '.') + "\n";
    }
    return text;
}

TEST(PixelArtIcon, ImagesFollowTheDirectoryInOrder) {
    const auto bytes = EncodeIconFile(Parse("icon two.ico\n" + BlankImage(32, 32) + BlankImage(16, 16)));
    // 16 x 16: 8-byte colour rows, and 2-byte mask rows padded to 4.
    constexpr std::uint32_t kLarge = 40 + 64 + 32 * 16 + 32 * 4;
    constexpr std::uint32_t kSmall = 40 + 64 + 16 * 8 + 16 * 4;
    ASSERT_EQ(bytes.size(), 6 + 2 * 16 + kLarge + kSmall);
    EXPECT_EQ(ReadU16(bytes, 4), 2);
    EXPECT_EQ(bytes[6], 32);
    EXPECT_EQ(ReadU32(bytes, 6 + 8), kLarge);
    EXPECT_EQ(ReadU32(bytes, 6 + 12), 38u);
    EXPECT_EQ(bytes[22], 16);
    EXPECT_EQ(ReadU32(bytes, 22 + 8), kSmall);
    EXPECT_EQ(ReadU32(bytes, 22 + 12), 38u + kLarge);
    EXPECT_EQ(ReadU32(bytes, 38u + kLarge + 4), 16u);
}

TEST(PixelArtIcon, SideOf256IsStoredAsZero) {
    const auto bytes = EncodeIconFile(Parse("icon big.ico\n" + BlankImage(256, 1)));
    EXPECT_EQ(bytes[6], 0);
    EXPECT_EQ(bytes[7], 1);
}

TEST(PixelArtCursor, KeepsItsHotSpotInTheDirectory) {
    const auto bytes = EncodeIconFile(Parse("cursor hand.cur\n" + BlankImage(32, 32, " hotspot 12,1")));
    EXPECT_EQ(ReadU16(bytes, 2), 2); // cursor
    EXPECT_EQ(ReadU16(bytes, 10), 12);
    EXPECT_EQ(ReadU16(bytes, 12), 1);
    EXPECT_EQ(ReadU16(bytes, 22 + 14), 4); // the image itself is still 4-bit
}

TEST(PixelArtPreview, IsAPngOfAllImagesSideBySide) {
    const auto picture = Parse("icon two.ico\n" + BlankImage(4, 3) + BlankImage(2, 2));
    const auto png = EncodePreviewPng(picture, 5);
    const std::vector<std::uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8), signature);
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    const auto bigEndian = [&](std::size_t at) {
        return static_cast<std::uint32_t>(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    };
    EXPECT_EQ(bigEndian(16), (4u + 1u + 2u) * 5u); // one scaled pixel between the images
    EXPECT_EQ(bigEndian(20), 3u * 5u);
}

} // namespace
} // namespace zorbinka::pixelart
