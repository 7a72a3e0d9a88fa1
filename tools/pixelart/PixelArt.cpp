/*
 * Parses a text pixel-art format into a Picture. The format is one 'icon <name>.ico' or 'cursor
 * <name>.cur' line, then for each image an 'image WxH' line (a cursor also gives 'hotspot x,y')
 * followed by exactly height rows of palette characters. The Picture is then encoded as an ICO or
 * CUR file (a directory, then one 4-bit DIB with an AND mask per image), as an enlarged
 * side-by-side preview PNG, or as a square RGBA PNG at a chosen side. PNG output uses a built-in
 * zlib writer: one fixed-Huffman block that matches only one pixel or one row back, with CRC-32
 * and Adler-32 computed inline. Parsing stops at the first failure, which is reported as "line N:
 * ...".
 */
#include "PixelArt.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <sstream>

namespace zorbinka::pixelart {

namespace {

// PixelValue returns this for a character outside the palette, a value no palette index takes.
constexpr int kInvalidPixel = -2;
constexpr int kMaxSide = 256; // the directory stores a side in one byte, 0 meaning 256

// Strips only spaces and tabs; an all-blank line becomes empty, and Line then skips it.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Splits on runs of spaces and tabs, so "image  32x32" gives two words and no empty words appear.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const auto start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) {
            break;
        }
        const auto end = std::min(line.find_first_of(" \t", start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

// Accepts only a whole decimal number with an optional leading minus. "12a" fails because ptr must
// reach the end, and out-of-range values fail through ec.
bool ParseInt(std::string_view text, int& value) {
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc{} && result.ptr == end && !text.empty();
}

// "32x32" or "12,1".
bool ParsePair(std::string_view text, char separator, int& first, int& second) {
    // Splits at the first separator, so "3x4x5" fails because "4x5" is not an int.
    const auto at = text.find(separator);
    return at != std::string_view::npos && ParseInt(text.substr(0, at), first) &&
           ParseInt(text.substr(at + 1), second);
}

// Walks the text line by line and builds the picture in result_. The first Fail sets the error and
// stops the loop, and Finish then checks that the text did not end early.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    ParseResult Run() {
        std::size_t at = 0;
        // The <= lets a last line without a newline be read; after a trailing newline the loop
        // reads one empty line, which is skipped.
        while (at <= text_.size() && result_.ok()) {
            auto end = text_.find('\n', at);
            if (end == std::string_view::npos) {
                end = text_.size();
            }
            std::string_view line = text_.substr(at, end - at);
            // Art files checked out with Windows line ends read the same.
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            // The count goes up before the line is handled, so Fail reports 1-based line numbers.
            ++lineNumber_;
            Line(line);
            at = end + 1;
        }
        if (result_.ok()) {
            Finish();
        }
        return std::move(result_);
    }

private:
    // Only records the message, so callers return right after; Run stops at its next ok() check.
    void Fail(const std::string& what) {
        std::ostringstream message;
        message << "line " << lineNumber_ << ": " << what;
        result_.error = message.str();
    }

    // True while the last image still wants rows; it is false before any image line.
    bool ImageOpen() const { return !picture().images.empty() && rowsRead_ < picture().images.back().height; }
    Picture& picture() { return result_.picture; }
    const Picture& picture() const { return result_.picture; }

    // A blank line or one starting with '#' is skipped even inside an image. Any other line of an
    // open image is a row, even one that starts with "image".
    void Line(std::string_view line) {
        const auto trimmed = Trim(line);
        if (trimmed.empty() || trimmed.front() == '#') {
            return;
        }
        if (ImageOpen()) {
            Row(trimmed);
            return;
        }
        const auto words = Words(trimmed);
        if (!headerSeen_) {
            Header(words);
        } else if (words[0] == "image") {
            ImageLine(words);
        } else {
            // Once an image is full, a line that is not an image line means too many rows; before
            // the first image it means the image line is missing.
            Fail(picture().images.empty() ? "expected an image line" : "more rows than the image is high");
        }
    }

    // Needs exactly two words. The name must end in the kind's extension with something before it
    // and contain no '/', '\\' or ':'. For example, "cursor arrow.cur" passes and "icon .ico"
    // fails.
    void Header(const std::vector<std::string_view>& words) {
        if (words.size() != 2 || (words[0] != "icon" && words[0] != "cursor")) {
            Fail("expected 'icon <file>.ico' or 'cursor <file>.cur'");
            return;
        }
        const bool cursor = words[0] == "cursor";
        const std::string_view name = words[1];
        const std::string_view extension = cursor ? ".cur" : ".ico";
        if (name.size() <= extension.size() || !name.ends_with(extension) ||
            name.find_first_of("/\\:") != std::string_view::npos) {
            Fail("the file name must be a plain name ending in " + std::string(extension));
            return;
        }
        picture().kind = cursor ? PictureKind::Cursor : PictureKind::Icon;
        picture().fileName = std::string(name);
        headerSeen_ = true;
    }

    // A cursor image needs exactly 'image WxH hotspot x,y' with the hot spot inside the image; an
    // icon image needs exactly 'image WxH'. No two images may share a size. For example, 'image
    // 32x32 hotspot 0,31' passes, while 'hotspot 32,0' fails as outside.
    void ImageLine(const std::vector<std::string_view>& words) {
        Image image;
        const bool cursor = picture().kind == PictureKind::Cursor;
        if (words.size() < 2 || !ParsePair(words[1], 'x', image.width, image.height)) {
            Fail("expected 'image <width>x<height>'");
            return;
        }
        if (image.width < 1 || image.height < 1 || image.width > kMaxSide || image.height > kMaxSide) {
            Fail("an image side must be 1 to 256 pixels");
            return;
        }
        if (cursor) {
            if (words.size() != 4 || words[2] != "hotspot" ||
                !ParsePair(words[3], ',', image.hotspotX, image.hotspotY)) {
                Fail("a cursor image needs 'hotspot <x>,<y>'");
                return;
            }
            if (image.hotspotX < 0 || image.hotspotY < 0 || image.hotspotX >= image.width ||
                image.hotspotY >= image.height) {
                Fail("the hot spot lies outside the image");
                return;
            }
        } else if (words.size() != 2) {
            Fail("an icon image takes only its size");
            return;
        }
        for (const auto& other : picture().images) {
            if (other.width == image.width && other.height == image.height) {
                Fail("a second image of the same size");
                return;
            }
        }
        // Sides are at most 256, so width * height is at most 65536.
        image.pixels.reserve(static_cast<std::size_t>(image.width * image.height));
        picture().images.push_back(std::move(image));
        // Resetting the row count makes ImageOpen true for the new image, so the following lines
        // are read as its rows.
        rowsRead_ = 0;
    }

    // The row was trimmed of surrounding spaces and tabs before its length is compared with the
    // width.
    void Row(std::string_view row) {
        auto& image = picture().images.back();
        if (static_cast<int>(row.size()) != image.width) {
            Fail("a row of " + std::to_string(row.size()) + " pixels in an image " +
                 std::to_string(image.width) + " wide");
            return;
        }
        for (const char character : row) {
            const int value = PixelValue(character);
            if (value == kInvalidPixel) {
                Fail(std::string("unknown pixel character '") + character + "'");
                return;
            }
            image.pixels.push_back(value);
        }
        ++rowsRead_;
    }

    // Runs only if no line failed. It reports a missing header, no image, or a last image that
    // ended short, e.g. "the last image has 30 of its 32 rows".
    void Finish() {
        if (!headerSeen_) {
            Fail("no 'icon' or 'cursor' line");
        } else if (picture().images.empty()) {
            Fail("no image");
        } else if (ImageOpen()) {
            Fail("the last image has " + std::to_string(rowsRead_) + " of its " +
                 std::to_string(picture().images.back().height) + " rows");
        }
    }

    std::string_view text_;
    ParseResult result_;
    int lineNumber_ = 0;
    int rowsRead_ = 0;
    bool headerSeen_ = false;
};

// Writes ICO and CUR structures in little-endian order; U32BigEndian serves PNG lengths and
// checksums.
class ByteWriter {
public:
    void U8(unsigned value) { bytes.push_back(static_cast<std::uint8_t>(value)); }
    void U16(unsigned value) {
        U8(value & 0xFF);
        U8((value >> 8) & 0xFF);
    }
    void U32(std::uint32_t value) {
        U16(value & 0xFFFF);
        U16(value >> 16);
    }
    void U32BigEndian(std::uint32_t value) {
        U8(value >> 24);
        U8((value >> 16) & 0xFF);
        U8((value >> 8) & 0xFF);
        U8(value & 0xFF);
    }
    void Append(const std::vector<std::uint8_t>& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
    }

    std::vector<std::uint8_t> bytes;
};

// Bitmap rows are padded to whole 32-bit words.
std::size_t RowStride(int width, int bitsPerPixel) {
    // Width 5 at 4 bits is 20 bits, rounded up to 32, so 4 bytes; at 1 bit it is also 4 bytes.
    return static_cast<std::size_t>((width * bitsPerPixel + 31) / 32 * 4);
}

constexpr std::uint32_t kBitmapInfoHeaderSize = 40;

// One directory image: BITMAPINFOHEADER, palette, 4-bit colour bitmap, 1-bit AND
// mask. Both bitmaps run bottom-up and together are twice the image's height.
std::vector<std::uint8_t> EncodeDib(const Image& image) {
    const std::size_t colourStride = RowStride(image.width, 4);
    const std::size_t maskStride = RowStride(image.width, 1);
    const auto height = static_cast<std::size_t>(image.height);

    ByteWriter out;
    out.U32(kBitmapInfoHeaderSize);
    out.U32(static_cast<std::uint32_t>(image.width));
    // The stated height is doubled because the colour bitmap and the AND mask are stacked.
    out.U32(static_cast<std::uint32_t>(image.height * 2));
    out.U16(1); // planes
    out.U16(4); // bits per pixel
    out.U32(0); // BI_RGB
    // The size covers both bitmaps; for 32x32 that is (16 + 4) * 32 = 640 bytes.
    out.U32(static_cast<std::uint32_t>((colourStride + maskStride) * height));
    out.U32(0);
    out.U32(0);
    out.U32(0); // all 16 palette entries are used
    out.U32(0);
    // Each palette entry goes out as blue, green, red and a zero byte.
    for (const Rgb& colour : kPalette) {
        out.U8(colour.blue);
        out.U8(colour.green);
        out.U8(colour.red);
        out.U8(0);
    }

    std::vector<std::uint8_t> colour(colourStride * height, 0);
    std::vector<std::uint8_t> mask(maskStride * height, 0);
    for (int y = 0; y < image.height; ++y) {
        // Art row y lands at row height-1-y because DIB rows run bottom-up.
        const auto bottomUp = static_cast<std::size_t>(image.height - 1 - y);
        for (int x = 0; x < image.width; ++x) {
            const int value = image.At(x, y);
            // A transparent pixel is black in the colour bitmap and set in the mask,
            // so the screen shows through unchanged.
            if (value == kTransparent) {
                // Bit 7 of a mask byte is the leftmost pixel, so x = 9 sets 0x40 in byte 1.
                mask[bottomUp * maskStride + static_cast<std::size_t>(x / 8)] |=
                    static_cast<std::uint8_t>(0x80 >> (x % 8));
            } else {
                // Two pixels share a byte and the even x takes the high nibble: values 10 and 11
                // at x 0 and 1 make byte 0 equal 0xAB.
                const int shift = x % 2 == 0 ? 4 : 0;
                colour[bottomUp * colourStride + static_cast<std::size_t>(x / 2)] |=
                    static_cast<std::uint8_t>(value << shift);
            }
        }
    }
    out.Append(colour);
    out.Append(mask);
    return out.bytes;
}

// Bitwise CRC-32 in reflected form with inversion before and after, as PNG chunks use. 0u - (crc &
// 1u) is all ones when the low bit is set, so the XOR is applied without a branch.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

// The Adler-32 trailer for the zlib stream; reducing modulo 65521 after every byte keeps both sums
// far from overflow.
std::uint32_t Adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const auto byte : data) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

// Writes the length, then type and data, then a CRC taken over type and data but not the length.
void PngChunk(ByteWriter& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
    out.U32BigEndian(static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.Append(typed);
    out.U32BigEndian(Crc32(typed.data(), typed.size()));
}

// Bits of a deflate stream go out from the least significant bit of each byte.
class BitWriter {
public:
    // Appends count bits of value, lowest first, and opens a new byte whenever the current one is
    // full; unused high bits of the last byte stay zero.
    void Bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            if (used_ == 0) {
                bytes.push_back(0);
            }
            bytes.back() |= static_cast<std::uint8_t>(((value >> i) & 1u) << used_);
            used_ = (used_ + 1) % 8;
        }
    }
    // Huffman codes are sent from their most significant bit.
    void Code(std::uint32_t code, int length) {
        // Reversing the bits before Bits sends the code's top bit first, e.g. code 0b110 of length
        // 3 goes out as 1, 1, 0.
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) {
            reversed |= ((code >> i) & 1u) << (length - 1 - i);
        }
        Bits(reversed, length);
    }

    std::vector<std::uint8_t> bytes;

private:
    int used_ = 0;
};

// The fixed Huffman code of a literal/length symbol (RFC 1951, 3.2.6).
void FixedSymbol(BitWriter& out, unsigned symbol) {
    // For example, byte 65 goes out as the 8-bit code 0x71, and end-of-block (256) as seven zero
    // bits.
    if (symbol < 144) {
        out.Code(0x30 + symbol, 8);
    } else if (symbol < 256) {
        out.Code(0x190 + symbol - 144, 9);
    } else if (symbol < 280) {
        out.Code(symbol - 256, 7);
    } else {
        out.Code(0xC0 + symbol - 280, 8);
    }
}

// Takes the largest length base not above the length and sends the remainder as extra bits, then
// does the same for the distance with a 5-bit code. Length 12 gives base 11 (symbol 265) with one
// extra bit set; distance 1 is code 0 with no extra bits. The length must be 3 to 258 and the
// distance 1 to 32768.
void FixedMatch(BitWriter& out, unsigned length, unsigned distance) {
    static constexpr std::array<unsigned, 29> kLengthBase{3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                          15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                          67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr std::array<int, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static constexpr std::array<unsigned, 30> kDistanceBase{
        1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static constexpr std::array<int, 30> kDistanceExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    std::size_t code = kLengthBase.size() - 1;
    while (kLengthBase[code] > length) {
        --code;
    }
    FixedSymbol(out, 257 + static_cast<unsigned>(code));
    out.Bits(length - kLengthBase[code], kLengthExtra[code]);
    code = kDistanceBase.size() - 1;
    while (kDistanceBase[code] > distance) {
        --code;
    }
    out.Code(static_cast<std::uint32_t>(code), 5);
    out.Bits(distance - kDistanceBase[code], kDistanceExtra[code]);
}

// A zlib stream of one fixed-Huffman block. Pixel art repeats itself in runs of a pixel
// and in whole rows, so looking back one pixel and one row finds nearly every match;
// a 256 px icon drawn from a 32 px image shrinks to a few kilobytes.
std::vector<std::uint8_t> ZlibCompress(const std::vector<std::uint8_t>& data, std::size_t pixelBytes,
                                       std::size_t rowBytes) {
    constexpr std::size_t kMaxMatch = 258;
    constexpr std::size_t kMaxDistance = 32768;
    BitWriter out;
    out.Bits(0x78, 8); // deflate, 32 KiB window
    out.Bits(0x01, 8); // no dictionary; 0x7801 is a multiple of 31
    out.Bits(1, 1);    // the last block
    out.Bits(1, 2);    // fixed Huffman codes
    std::size_t at = 0;
    while (at < data.size()) {
        std::size_t bestLength = 0;
        std::size_t bestDistance = 0;
        // Only two distances are tried: one pixel back and one scanline back, where a scanline
        // includes its filter byte.
        for (const std::size_t distance : {pixelBytes, rowBytes}) {
            // distance > at keeps a match from reaching before the start of the data.
            if (distance == 0 || distance > at || distance > kMaxDistance) {
                continue;
            }
            std::size_t length = 0;
            // A match may overlap the bytes it produces, so a run of one colour at distance 3
            // keeps matching up to 258 bytes.
            while (length < kMaxMatch && at + length < data.size() &&
                   data[at + length] == data[at + length - distance]) {
                ++length;
            }
            if (length > bestLength) {
                bestLength = length;
                bestDistance = distance;
            }
        }
        // Deflate matches are at least 3 bytes long; anything shorter is sent as a literal.
        if (bestLength >= 3) {
            FixedMatch(out, static_cast<unsigned>(bestLength), static_cast<unsigned>(bestDistance));
            at += bestLength;
        } else {
            FixedSymbol(out, data[at]);
            ++at;
        }
    }
    // The last partial byte stays zero-padded, and the Adler-32 trailer starts on the next whole
    // byte.
    FixedSymbol(out, 256); // end of block
    ByteWriter trailer;
    trailer.U32BigEndian(Adler32(data));
    out.bytes.insert(out.bytes.end(), trailer.bytes.begin(), trailer.bytes.end());
    return out.bytes;
}

// A PNG of 8-bit samples, every row unfiltered.
std::vector<std::uint8_t> EncodePng(int width, int height, int channels,
                                    const std::vector<std::uint8_t>& samples) {
    // Each scanline starts with filter byte 0, so a row takes width*channels+1 bytes; that is also
    // the row distance passed to ZlibCompress.
    const auto rowSamples = static_cast<std::size_t>(width * channels);
    std::vector<std::uint8_t> scanlines;
    scanlines.reserve((rowSamples + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        scanlines.push_back(0); // filter: none
        const auto row =
            samples.begin() + static_cast<std::ptrdiff_t>(rowSamples * static_cast<std::size_t>(y));
        scanlines.insert(scanlines.end(), row, row + static_cast<std::ptrdiff_t>(rowSamples));
    }

    ByteWriter header;
    header.U32BigEndian(static_cast<std::uint32_t>(width));
    header.U32BigEndian(static_cast<std::uint32_t>(height));
    // Only 4 channels is labelled RGBA; any other count is labelled RGB.
    const std::uint8_t colourType = channels == 4 ? 6 : 2;             // RGBA or RGB
    // Bit depth 8, then the compression, filter and interlace methods, all 0.
    header.bytes.insert(header.bytes.end(), {8, colourType, 0, 0, 0}); // no interlace

    ByteWriter out;
    out.bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PngChunk(out, "IHDR", header.bytes);
    PngChunk(out, "IDAT", ZlibCompress(scanlines, static_cast<std::size_t>(channels), rowSamples + 1));
    PngChunk(out, "IEND", {});
    return out.bytes;
}

// The image drawn for a side: the one of that size, else the largest smaller one (growing
// loses nothing), else the smallest.
const Image* ImageForSide(const Picture& picture, int side) {
    // With images of side 16, 32 and 48: side 24 gives 16, side 8 gives 16 as the smallest, and
    // side 256 gives 48. A non-square image is judged by its longer side, and an empty picture
    // gives null.
    const Image* best = nullptr;
    for (const auto& image : picture.images) {
        const int imageSide = std::max(image.width, image.height);
        if (best == nullptr) {
            best = &image;
            continue;
        }
        const int bestSide = std::max(best->width, best->height);
        const bool fits = imageSide <= side;
        const bool bestFits = bestSide <= side;
        if ((fits && (!bestFits || imageSide > bestSide)) || (!fits && !bestFits && imageSide < bestSide)) {
            best = &image;
        }
    }
    return best;
}

} // namespace

// Returns kTransparent for the transparent character, or else the character's index in
// kPixelCharacters, which the encoders use as the kPalette index; any other character gives
// kInvalidPixel.
int PixelValue(char character) {
    if (character == kTransparentCharacter) {
        return kTransparent;
    }
    const auto at = kPixelCharacters.find(character);
    return at == std::string_view::npos ? kInvalidPixel : static_cast<int>(at);
}

// The result holds its own copies of the file name and pixels taken from text.
ParseResult ParseArt(std::string_view text) {
    return Parser(text).Run();
}

// Writes a 6-byte header (reserved, type 1 for an icon or 2 for a cursor, image count), one
// 16-byte entry per image, then the DIBs in the same order. Offsets start after all the entries,
// so with two images the first DIB sits at 6 + 32 = 38.
std::vector<std::uint8_t> EncodeIconFile(const Picture& picture) {
    const bool cursor = picture.kind == PictureKind::Cursor;
    constexpr std::uint32_t kDirectorySize = 6;
    constexpr std::uint32_t kEntrySize = 16;

    std::vector<std::vector<std::uint8_t>> dibs;
    for (const auto& image : picture.images) {
        dibs.push_back(EncodeDib(image));
    }

    ByteWriter out;
    out.U16(0);
    out.U16(cursor ? 2 : 1);
    out.U16(static_cast<unsigned>(picture.images.size()));
    auto offset = static_cast<std::uint32_t>(kDirectorySize + kEntrySize * picture.images.size());
    for (std::size_t i = 0; i < picture.images.size(); ++i) {
        const auto& image = picture.images[i];
        out.U8(static_cast<unsigned>(image.width) & 0xFF); // 256 is stored as 0
        out.U8(static_cast<unsigned>(image.height) & 0xFF);
        // 16 colours, matching the 4-bit DIBs.
        out.U8(16); // colours
        out.U8(0);
        // A cursor keeps its hot spot where an icon keeps planes and bit count.
        out.U16(cursor ? static_cast<unsigned>(image.hotspotX) : 1);
        out.U16(cursor ? static_cast<unsigned>(image.hotspotY) : 4);
        out.U32(static_cast<std::uint32_t>(dibs[i].size()));
        out.U32(offset);
        offset += static_cast<std::uint32_t>(dibs[i].size());
    }
    for (const auto& dib : dibs) {
        out.Append(dib);
    }
    return out.bytes;
}

// Lays the images side by side at scale, one scaled pixel apart and top-aligned, over a grey
// checkerboard. 16x16 and 32x32 at scale 4 give a 196x128 PNG, and a scale below 1 counts as 1.
std::vector<std::uint8_t> EncodePreviewPng(const Picture& picture, int scale) {
    scale = std::max(scale, 1);
    int width = 0;
    int height = 0;
    for (const auto& image : picture.images) {
        width += (width > 0 ? 1 : 0) + image.width; // one scaled pixel between images
        height = std::max(height, image.height);
    }
    width *= scale;
    height *= scale;

    // Checkerboard of 4x4 preview pixels where nothing is drawn.
    std::vector<Rgb> canvas(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool light = ((x / 4) + (y / 4)) % 2 == 0;
            const std::uint8_t grey = light ? 0xE8 : 0xD0;
            canvas[static_cast<std::size_t>(y * width + x)] = {grey, grey, grey};
        }
    }
    int left = 0;
    for (const auto& image : picture.images) {
        for (int y = 0; y < image.height * scale; ++y) {
            for (int x = 0; x < image.width * scale; ++x) {
                const int value = image.At(x / scale, y / scale);
                if (value != kTransparent) {
                    canvas[static_cast<std::size_t>(y * width + left + x)] =
                        kPalette[static_cast<std::size_t>(value)];
                }
            }
        }
        // Moves past the image and the one-pixel gap.
        left += (image.width + 1) * scale;
    }

    std::vector<std::uint8_t> samples;
    samples.reserve(canvas.size() * 3);
    for (const Rgb& pixel : canvas) {
        samples.insert(samples.end(), {pixel.red, pixel.green, pixel.blue});
    }
    return EncodePng(width, height, 3, samples);
}

// Returns empty bytes for a side outside 1 to 256 or for a picture with no images. Otherwise it
// scales the chosen image by nearest neighbour to side x side RGBA, with transparent pixels as
// fully transparent black.
std::vector<std::uint8_t> EncodeIconPng(const Picture& picture, int side) {
    const Image* image = ImageForSide(picture, side);
    if (image == nullptr || side < 1 || side > kMaxSide) {
        return {};
    }
    std::vector<std::uint8_t> samples;
    samples.reserve(static_cast<std::size_t>(side * side * 4));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The source pixel is x*width/side rounded down: a 32 px image at 256 maps x 255 to
            // 31, and a 48 px image at 32 maps x 31 to 46.
            const int value = image->At(x * image->width / side, y * image->height / side);
            if (value == kTransparent) {
                samples.insert(samples.end(), {0, 0, 0, 0});
            } else {
                const Rgb& colour = kPalette[static_cast<std::size_t>(value)];
                samples.insert(samples.end(), {colour.red, colour.green, colour.blue, 0xFF});
            }
        }
    }
    return EncodePng(side, side, 4, samples);
}

} // namespace zorbinka::pixelart
