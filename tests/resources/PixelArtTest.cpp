/*
 * Tests the pixel art parser and its three encoders. ParseArt turns text into a Picture, or into
 * an error that names the line: an 'icon' or 'cursor' line, then 'image' lines, each followed by
 * rows of pixel characters. EncodeIconFile writes .ico or .cur bytes, which the tests read back
 * field by field at fixed offsets. EncodePreviewPng and EncodeIconPng write PNGs, which a separate
 * zlib and PNG decoder in this file unpacks so that pixels can be compared with the palette.
 * Parse, BlankImage and IconArt build the art text the tests share.
 */
#include "PixelArt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorbinka::pixelart {
namespace {

// Little-endian read, matching how the icon format stores its fields; at() throws on a read past
// the end. The top byte is widened to 32 bits first, because a byte promoted to int and shifted
// left by 24 can overflow a signed int.
std::uint32_t ReadU32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 |
           static_cast<std::uint32_t>(bytes.at(at + 3)) << 24;
}

// Two-byte little-endian read, used for the directory's type, count, planes and bit-count fields.
std::uint16_t ReadU16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

// A PNG reader for what the encoder writes: chunks with their CRCs, a zlib stream of
// stored or fixed-Huffman blocks with its Adler-32, 8-bit RGB or RGBA rows with filter 0.
// Written from the formats' documents, apart from the encoder, so a fault in one shows.
struct DecodedPng {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    // PNG colour type from IHDR. DecodePng accepts only 2 (RGB, three samples a pixel) and 6
    // (RGBA, four samples a pixel).
    int colourType = 0;
    std::vector<std::uint8_t> samples; // rows without their filter byte
};

// Big-endian read for PNG chunk lengths, IHDR fields and the zlib Adler-32. Only the first byte
// needs the cast; the lower three, shifted by at most 16, stay within int.
std::uint32_t BigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes.at(at)) << 24 | bytes.at(at + 1) << 16 | bytes.at(at + 2) << 8 |
           bytes.at(at + 3);
}

// Bitwise CRC-32 as PNG defines it. The register starts as all ones, and each byte is xored into
// the low bits. For each bit the register shifts right and takes the polynomial when the dropped
// bit was 1, and the result is inverted at the end. DecodePng runs it over a chunk's type and
// data.
std::uint32_t Crc32Of(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
    }
    return ~crc;
}

// Decodes one zlib stream, reading bits through at_ from in_. in_ is held by reference, so the
// input vector must outlive the Inflater. out_ is not cleared between calls, so each object serves
// a single Run.
class Inflater {
public:
    explicit Inflater(const std::vector<std::uint8_t>& stream) : in_(stream) {}

    std::optional<std::vector<std::uint8_t>> Run() {
        // Header checks: the low nibble of the first byte must be 8 (deflate), the two header
        // bytes read as a big-endian number must be a multiple of 31, and the preset-dictionary
        // bit must be clear. Six bytes is the least room for the header plus the Adler-32.
        if (in_.size() < 6 || (in_[0] & 0x0F) != 8 || (in_[0] << 8 | in_[1]) % 31 != 0 ||
            (in_[1] & 0x20) != 0) {
            return std::nullopt;
        }
        // Skips the two header bytes; at_ counts bits, so 16.
        at_ = 16;
        bool last = false;
        while (!last) {
            // Each block starts with its last-block bit, then a two-bit type read low bit first.
            // Types 2 and 3 make the whole decode fail.
            last = Bit() == 1;
            const unsigned type = Bits(2);
            if (type == 0 ? !Stored() : type == 1 ? !Fixed() : true) {
                return std::nullopt;
            }
        }
        // The checksum starts at the next whole byte after the last block, so leftover padding
        // bits are skipped; at_ 83 gives end 11. The stream must end exactly four bytes later, so
        // trailing bytes also fail.
        const std::size_t end = (at_ + 7) / 8;
        // Adler-32 over the decompressed bytes: a starts at 1, b sums each running a, both are
        // taken modulo 65521, and the result packs b in the high half and a in the low half.
        std::uint32_t a = 1;
        std::uint32_t b = 0;
        for (const auto byte : out_) {
            a = (a + byte) % 65521u;
            b = (b + a) % 65521u;
        }
        if (end + 4 != in_.size() || BigEndian32(in_, end) != (b << 16 | a)) {
            return std::nullopt;
        }
        return out_;
    }

private:
    // Reads one bit, least significant first within each byte, as deflate packs its fields. at()
    // throws when a block runs past the input.
    unsigned Bit() {
        const unsigned bit = (in_.at(at_ / 8) >> (at_ % 8)) & 1u;
        ++at_;
        return bit;
    }
    // Multi-bit value with the first bit read as the lowest, used for header fields, stored
    // lengths and extra bits.
    unsigned Bits(int count) {
        unsigned value = 0;
        for (int i = 0; i < count; ++i) {
            value |= Bit() << i;
        }
        return value;
    }
    // Huffman codes are packed most significant bit first, so this builds the value the other way
    // round from Bits.
    unsigned Code(int count) {
        unsigned value = 0;
        for (int i = 0; i < count; ++i) {
            value = value << 1 | Bit();
        }
        return value;
    }

    // A stored block skips to the next whole byte, then reads LEN and its one's complement NLEN. A
    // mismatch fails; otherwise LEN bytes are copied unchanged.
    bool Stored() {
        at_ = (at_ + 7) / 8 * 8;
        const unsigned length = Bits(16);
        if ((Bits(16) ^ 0xFFFFu) != length) {
            return false;
        }
        for (unsigned i = 0; i < length; ++i) {
            out_.push_back(static_cast<std::uint8_t>(Bits(8)));
        }
        return true;
    }

    // Decodes one symbol of the fixed code by widening it a bit at a time. 7-bit codes up to 0x17
    // are symbols 256 to 279. 8-bit codes 0x30 to 0xBF are literals 0 to 143, and 0xC0 to 0xC7 are
    // 280 to 287. The remaining 8-bit codes (0xC8 up) take a ninth bit, so 0x190 becomes 144.
    unsigned FixedSymbol() {
        unsigned code = Code(7);
        if (code <= 0x17) {
            return 256 + code;
        }
        code = code << 1 | Bit();
        if (code >= 0x30 && code <= 0xBF) {
            return code - 0x30;
        }
        if (code >= 0xC0 && code <= 0xC7) {
            return 280 + code - 0xC0;
        }
        return 144 + (code << 1 | Bit()) - 0x190;
    }

    // Decodes fixed-Huffman symbols until symbol 256 ends the block. The tables hold the base
    // length for symbols 257 to 285 and the base distance for codes 0 to 29.
    bool Fixed() {
        static constexpr unsigned kLengthBase[] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                   15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                   67, 83, 99, 115, 131, 163, 195, 227, 258};
        static constexpr unsigned kDistanceBase[] = {
            1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
            193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        for (;;) {
            const unsigned symbol = FixedSymbol();
            if (symbol < 256) {
                out_.push_back(static_cast<std::uint8_t>(symbol));
            } else if (symbol == 256) {
                return true;
            } else if (symbol <= 285) {
                const unsigned index = symbol - 257;
                // Extra length bits: none for symbols 257 to 264 or for 285 (length 258),
                // otherwise index/4-1. Symbol 269 is index 12, base 19, with two extra bits,
                // giving lengths 19 to 22.
                const int lengthExtra = index < 8 || index == 28 ? 0 : static_cast<int>(index / 4 - 1);
                const unsigned length = kLengthBase[index] + Bits(lengthExtra);
                // Fixed blocks code distances as plain 5-bit numbers, most significant bit first;
                // 30 and 31 are not valid.
                const unsigned distanceCode = Code(5);
                if (distanceCode >= 30) {
                    return false;
                }
                // Extra distance bits are code/2-1 from code 4 on. Code 6 has base 9 and two extra
                // bits, giving distances 9 to 12.
                const int distanceExtra = distanceCode < 4 ? 0 : static_cast<int>(distanceCode / 2 - 1);
                const unsigned distance = kDistanceBase[distanceCode] + Bits(distanceExtra);
                // A reference reaching back before the first output byte fails the decode instead
                // of indexing out of range.
                if (distance > out_.size()) {
                    return false;
                }
                // Bytes are copied one at a time so that a length longer than the distance repeats
                // a run: distance 1 with length 5 writes the last byte five more times.
                for (unsigned i = 0; i < length; ++i) {
                    out_.push_back(out_[out_.size() - distance]);
                }
            } else {
                return false;
            }
        }
    }

    const std::vector<std::uint8_t>& in_;
    std::size_t at_ = 0; // in bits
    std::vector<std::uint8_t> out_;
};

// Walks the chunks after the eight-byte signature. Each chunk is a 4-byte big-endian length, a
// 4-byte type, the data and a CRC of type and data, so 12 bytes besides the data. A CRC mismatch,
// or a chunk running past the end, fails at once.
std::optional<DecodedPng> DecodePng(const std::vector<std::uint8_t>& png) {
    const std::vector<std::uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || !std::equal(signature.begin(), signature.end(), png.begin())) {
        return std::nullopt;
    }
    DecodedPng decoded;
    std::vector<std::uint8_t> compressed;
    std::size_t at = 8;
    bool ended = false;
    while (!ended && at + 12 <= png.size()) {
        const std::uint32_t length = BigEndian32(png, at);
        if (at + 12 + length > png.size() ||
            Crc32Of(&png[at + 4], length + 4) != BigEndian32(png, at + 8 + length)) {
            return std::nullopt;
        }
        const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const auto data = png.begin() + static_cast<std::ptrdiff_t>(at + 8);
        // IHDR data holds width and height as 4 bytes each, then bit depth and colour type at data
        // offsets 8 and 9; its other fields are not checked.
        if (type == "IHDR" && length == 13) {
            decoded.width = BigEndian32(png, at + 8);
            decoded.height = BigEndian32(png, at + 12);
            decoded.bitDepth = data[8];
            decoded.colourType = data[9];
        } else if (type == "IDAT") {
            compressed.insert(compressed.end(), data, data + length);
        }
        // Reading stops at IEND, and the check below requires IEND to end the file exactly.
        ended = type == "IEND";
        at += 12 + length;
    }
    const int channels = decoded.colourType == 6 ? 4 : decoded.colourType == 2 ? 3 : 0;
    const auto rows = Inflater(compressed).Run();
    // Each inflated row is a filter byte plus width times channels bytes; a 35 x 15 RGB image
    // needs 15 x 106 = 1590 bytes.
    const std::size_t rowBytes = decoded.width * static_cast<std::size_t>(channels);
    if (!ended || at != png.size() || decoded.bitDepth != 8 || channels == 0 || !rows ||
        rows->size() != (rowBytes + 1) * decoded.height) {
        return std::nullopt;
    }
    // Drops each row's filter byte, leaving the samples packed row after row, top row first.
    for (std::size_t y = 0; y < decoded.height; ++y) {
        const auto row = rows->begin() + static_cast<std::ptrdiff_t>(y * (rowBytes + 1));
        if (*row != 0) {
            return std::nullopt; // the encoder writes rows unfiltered
        }
        decoded.samples.insert(decoded.samples.end(), row + 1,
                               row + 1 + static_cast<std::ptrdiff_t>(rowBytes));
    }
    return decoded;
}

// Parses text the test expects to be valid. A failure is reported, but the test goes on with
// whatever picture came back.
Picture Parse(const std::string& text) {
    auto result = ParseArt(text);
    EXPECT_TRUE(result.ok()) << result.error;
    return result.picture;
}

// One rejected input: what names the test case, and the parser's message must contain error as a
// substring, so wording around it can change.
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

// Comments and blank lines between rows must be skipped, CR before LF dropped, and spaces around a
// row trimmed. A last line without a newline must still be read. Pixels are stored row by row from
// the top, so 'KrW' then '.sd' give the six values in that order.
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

// Round trip over all 16 palette indices: a character's position in kPixelCharacters must be the
// value PixelValue returns for it.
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

// Icon file layout: a 6-byte header (reserved, type, count), one 16-byte directory entry per
// image, then each image as a 40-byte bitmap header, a 16-entry palette of 4 bytes each, 4-bit
// colour rows and 1-bit mask rows, every row padded to 4 bytes. At 3 x 2, each row fits in 2 bytes
// or less and pads to 4, so the image is 120 bytes at offset 22.
TEST(PixelArtIcon, DirectoryDescribesA4BitImage) {
    const auto bytes = EncodeIconFile(Parse(kSmallIcon));
    constexpr std::size_t kDib = 6 + 16;
    constexpr std::size_t kDibSize = 40 + 16 * 4 + 2 * 4 + 2 * 4; // header, palette, two padded rows each
    ASSERT_EQ(bytes.size(), kDib + kDibSize);

    EXPECT_EQ(ReadU16(bytes, 0), 0);
    EXPECT_EQ(ReadU16(bytes, 2), 1); // icon
    EXPECT_EQ(ReadU16(bytes, 4), 1); // one image
    // Directory entry: width, height and colour count as single bytes, then planes, bits per
    // pixel, the image's byte size and its offset from the start of the file.
    EXPECT_EQ(bytes[6], 3);
    EXPECT_EQ(bytes[7], 2);
    EXPECT_EQ(bytes[8], 16);
    EXPECT_EQ(ReadU16(bytes, 10), 1); // planes
    EXPECT_EQ(ReadU16(bytes, 12), 4); // bits per pixel
    EXPECT_EQ(ReadU32(bytes, 14), kDibSize);
    EXPECT_EQ(ReadU32(bytes, 18), kDib);

    EXPECT_EQ(ReadU32(bytes, kDib), 40u);
    EXPECT_EQ(ReadU32(bytes, kDib + 4), 3u);
    // The bitmap header's height is twice the image's, because it counts the colour rows and the
    // mask rows together.
    EXPECT_EQ(ReadU32(bytes, kDib + 8), 4u); // colour bitmap and mask together
    EXPECT_EQ(ReadU16(bytes, kDib + 14), 4);
    // Palette entries are blue, green, red, 0: light grey and dark grey must not swap.
    EXPECT_EQ(ReadU32(bytes, kDib + 40 + 7 * 4), 0x00C0C0C0u);
    EXPECT_EQ(ReadU32(bytes, kDib + 40 + 8 * 4), 0x00808080u);
    EXPECT_EQ(ReadU32(bytes, kDib + 40 + 9 * 4), 0x00FF0000u);
    EXPECT_EQ(ReadU32(bytes, kDib + 40 + 4 * 4), 0x00000080u);
}

// The colour bitmap starts after the header, one entry, the bitmap header and the palette, at 126,
// and the mask 8 bytes later. Two 4-bit pixels share a byte with the left one in the high nibble,
// so 'R.W' packs as 0x90 0xF0. A set mask bit marks transparency: the third pixel of 'bK.' gives
// 0x20, the middle of 'R.W' gives 0x40.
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

// Builds an all-transparent image block of the given size. extra is appended to the image line,
// such as ' hotspot 12,1' for a cursor.
std::string BlankImage(int width, int height, const std::string& extra = "") {
    std::string text = "image " + std::to_string(width) + "x" + std::to_string(height) + extra + "\n";
    for (int y = 0; y < height; ++y) {
        text += std::string(static_cast<std::size_t>(width), '.') + "\n";
    }
    return text;
}

// The directory is 6 + 2 x 16 = 38 bytes, so the 32 px image starts at 38 and the 16 px one
// follows at 38 + 744 = 782. The last check reads the width from the second image's bitmap header.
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

// A directory byte holds sides only up to 255, so 256 is written as 0, while the height of 1 is
// written as it is.
TEST(PixelArtIcon, SideOf256IsStoredAsZero) {
    const auto bytes = EncodeIconFile(Parse("icon big.ico\n" + BlankImage(256, 1)));
    EXPECT_EQ(bytes[6], 0);
    EXPECT_EQ(bytes[7], 1);
}

// In a cursor directory the planes and bit-count fields hold the hot spot's x and y, so 12 and 1
// appear at offsets 10 and 12. The bitmap header at 22 still gives 4 bits per pixel.
TEST(PixelArtCursor, KeepsItsHotSpotInTheDirectory) {
    const auto bytes = EncodeIconFile(Parse("cursor hand.cur\n" + BlankImage(32, 32, " hotspot 12,1")));
    EXPECT_EQ(ReadU16(bytes, 2), 2); // cursor
    EXPECT_EQ(ReadU16(bytes, 10), 12);
    EXPECT_EQ(ReadU16(bytes, 12), 1);
    EXPECT_EQ(ReadU16(bytes, 22 + 14), 4); // the image itself is still 4-bit
}

// The preview lays the images left to right with a one-pixel gap, scales every pixel by 5 and
// takes the tallest image's height. Here that is (4 + 1 + 2) x 5 = 35 wide and 3 x 5 = 15 high.
// The IHDR width and height sit at 16 and 20, after the signature, the length and the type.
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
    const auto decoded = DecodePng(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->colourType, 2);
    // Top left is the checkerboard's light grey, the gap between the images its dark grey.
    EXPECT_EQ(std::vector<std::uint8_t>(decoded->samples.begin(), decoded->samples.begin() + 3),
              (std::vector<std::uint8_t>{0xE8, 0xE8, 0xE8}));
}

// Every row differs from the one above and every pixel from its left neighbour, and the
// 32 px image names each column and row by colour, so a source pixel read from the
// wrong place, a dropped row or a lost transparent pixel shows.
std::string IconArt() {
    // The colour index (x + 3y) mod 16 changes by 1 along a row and by 3 down a column, and the
    // diagonal x == y is transparent. The 16 px image has a transparent top-left pixel, W down the
    // rest of column 0, and R everywhere else.
    std::string text = "icon app.ico\nimage 32x32\n";
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            text += x == y ? '.' : kPixelCharacters[static_cast<std::size_t>((x + 3 * y) % 16)];
        }
        text += '\n';
    }
    text += "image 16x16\n";
    for (int y = 0; y < 16; ++y) {
        text += (y == 0 ? "." : "W") + std::string(15, 'R') + "\n";
    }
    return text;
}

// A pixel as the tests compare it; the defaulted == and the operator<< below let gtest compare it
// and print it in a failure message.
struct RgbaPixel {
    int red;
    int green;
    int blue;
    int alpha;
    bool operator==(const RgbaPixel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RgbaPixel& pixel) {
    return out << "rgba(" << pixel.red << ", " << pixel.green << ", " << pixel.blue << ", " << pixel.alpha
               << ")";
}

// Reads pixel (x, y) from an RGBA decode, at four samples per pixel and width pixels per row; at()
// throws if the pixel lies outside the samples.
RgbaPixel PixelOf(const DecodedPng& png, std::size_t x, std::size_t y) {
    const std::size_t at = (y * png.width + x) * 4;
    return {png.samples.at(at), png.samples.at(at + 1), png.samples.at(at + 2), png.samples.at(at + 3)};
}

// The PNG pixel expected for one source pixel: transparent becomes all zeros, and a palette index
// becomes its colour with alpha 255.
RgbaPixel Expected(const Image& image, int x, int y) {
    const int value = image.At(x, y);
    if (value == kTransparent) {
        return {0, 0, 0, 0};
    }
    const Rgb colour = kPalette[static_cast<std::size_t>(value)];
    return {colour.red, colour.green, colour.blue, 255};
}

class PixelArtIconPng : public testing::TestWithParam<int> {};

// Nearest-neighbour scaling: output (x, y) takes source (x * sourceWidth / side, y * sourceHeight
// / side), rounded down. At side 48 from 32, x = 2 maps to 64 / 48 = 1. ASSERT stops at the first
// wrong pixel so that a bad scale does not flood the log.
TEST_P(PixelArtIconPng, IsAnRgbaPngOfTheNearestScaledImage) {
    const int side = GetParam();
    const auto picture = Parse(IconArt());
    const auto png = DecodePng(EncodeIconPng(picture, side));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, static_cast<std::uint32_t>(side));
    EXPECT_EQ(png->height, static_cast<std::uint32_t>(side));
    EXPECT_EQ(png->colourType, 6);
    // 16 px comes from the 16 px image, every other side from the 32 px one.
    const Image& source = side == 16 ? picture.images[1] : picture.images[0];
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            ASSERT_EQ(PixelOf(*png, static_cast<std::size_t>(x), static_cast<std::size_t>(y)),
                      Expected(source, x * source.width / side, y * source.height / side))
                << "at " << x << "," << y;
        }
    }
}

// Covers both images at their own size and the 32 px image scaled up by 1.5, 2 and 8.
INSTANTIATE_TEST_SUITE_P(HicolorSides, PixelArtIconPng, testing::Values(16, 32, 48, 64, 256));

// Spot checks against the same mapping. At 16 the 16 px image is used unscaled, so (0,0) is its
// transparent corner and (0,1) is W. At 48, (1,1) and (47,47) map to source (0,0) and (31,31),
// both on the transparent diagonal.
TEST(PixelArtIconPngPixels, KnownPixelsAtEachScale) {
    const auto picture = Parse(IconArt());
    const auto small = DecodePng(EncodeIconPng(picture, 16));
    const auto half = DecodePng(EncodeIconPng(picture, 48));
    const auto large = DecodePng(EncodeIconPng(picture, 256));
    ASSERT_TRUE(small && half && large);
    const RgbaPixel clear{0, 0, 0, 0};
    const RgbaPixel red{0xFF, 0, 0, 255};
    EXPECT_EQ(PixelOf(*small, 0, 0), clear);
    EXPECT_EQ(PixelOf(*small, 0, 1), (RgbaPixel{0xFF, 0xFF, 0xFF, 255}));
    EXPECT_EQ(PixelOf(*small, 15, 15), red);
    // 48 from 32: source columns 0 0 1 2 2 3 ..., so pixel (2,0) is source (1,0), dark red.
    EXPECT_EQ(PixelOf(*half, 1, 1), clear);
    EXPECT_EQ(PixelOf(*half, 2, 0), (RgbaPixel{0x80, 0, 0, 255}));
    EXPECT_EQ(PixelOf(*half, 47, 47), clear);
    // 256 from 32: 8 x 8 blocks; the block right of the first diagonal one is source (1,0).
    EXPECT_EQ(PixelOf(*large, 7, 7), clear);
    EXPECT_EQ(PixelOf(*large, 8, 7), (RgbaPixel{0x80, 0, 0, 255}));
    EXPECT_EQ(PixelOf(*large, 8, 8), clear);
}

// Below every image's side the smallest image is scaled down: 8 from 16 takes every second pixel,
// so (0,0) is the 16 px image's transparent corner.
TEST(PixelArtIconPngPixels, SmallerSideThanEveryImageShrinksTheSmallest) {
    const auto png = DecodePng(EncodeIconPng(Parse(IconArt()), 8));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 8u);
    EXPECT_EQ(PixelOf(*png, 0, 0), (RgbaPixel{0, 0, 0, 0}));
    EXPECT_EQ(PixelOf(*png, 0, 1), (RgbaPixel{0xFF, 0xFF, 0xFF, 255})); // source row 2
}

// A side of 0 or 257, or a picture with no images, gives an empty vector instead of a PNG.
TEST(PixelArtIconPngPixels, RefusesSidesOutsideOneTo256) {
    const auto picture = Parse(IconArt());
    EXPECT_TRUE(EncodeIconPng(picture, 0).empty());
    EXPECT_TRUE(EncodeIconPng(picture, 257).empty());
    EXPECT_TRUE(EncodeIconPng(Picture{}, 16).empty());
}

// The bound is one twentieth of the raw rows, 13,120 bytes, while stored blocks alone would take
// more than the raw 262,400.
TEST(PixelArtIconPngPixels, RepeatsCompressSoA256PxIconStaysSmall) {
    // Unfiltered 256 x 256 RGBA rows are 262,400 bytes; runs of a pixel and whole
    // repeated rows must fold into back references.
    const auto png = EncodeIconPng(Parse(IconArt()), 256);
    EXPECT_LT(png.size(), 262400u / 20);
}

} // namespace
} // namespace zorbinka::pixelart
