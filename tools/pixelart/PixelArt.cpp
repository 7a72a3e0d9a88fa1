#include "PixelArt.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <sstream>

namespace zorbinka::pixelart {

namespace {

constexpr int kInvalidPixel = -2;
constexpr int kMaxSide = 256; // the directory stores a side in one byte, 0 meaning 256

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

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

bool ParseInt(std::string_view text, int& value) {
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc{} && result.ptr == end && !text.empty();
}

// "32x32" or "12,1".
bool ParsePair(std::string_view text, char separator, int& first, int& second) {
    const auto at = text.find(separator);
    return at != std::string_view::npos && ParseInt(text.substr(0, at), first) &&
           ParseInt(text.substr(at + 1), second);
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    ParseResult Run() {
        std::size_t at = 0;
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
    void Fail(const std::string& what) {
        std::ostringstream message;
        message << "line " << lineNumber_ << ": " << what;
        result_.error = message.str();
    }

    bool ImageOpen() const { return !picture().images.empty() && rowsRead_ < picture().images.back().height; }
    Picture& picture() { return result_.picture; }
    const Picture& picture() const { return result_.picture; }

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
            Fail(picture().images.empty() ? "expected an image line" : "more rows than the image is high");
        }
    }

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
        image.pixels.reserve(static_cast<std::size_t>(image.width * image.height));
        picture().images.push_back(std::move(image));
        rowsRead_ = 0;
    }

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
    out.U32(static_cast<std::uint32_t>(image.height * 2));
    out.U16(1); // planes
    out.U16(4); // bits per pixel
    out.U32(0); // BI_RGB
    out.U32(static_cast<std::uint32_t>((colourStride + maskStride) * height));
    out.U32(0);
    out.U32(0);
    out.U32(0); // all 16 palette entries are used
    out.U32(0);
    for (const Rgb& colour : kPalette) {
        out.U8(colour.blue);
        out.U8(colour.green);
        out.U8(colour.red);
        out.U8(0);
    }

    std::vector<std::uint8_t> colour(colourStride * height, 0);
    std::vector<std::uint8_t> mask(maskStride * height, 0);
    for (int y = 0; y < image.height; ++y) {
        const auto bottomUp = static_cast<std::size_t>(image.height - 1 - y);
        for (int x = 0; x < image.width; ++x) {
            const int value = image.At(x, y);
            // A transparent pixel is black in the colour bitmap and set in the mask,
            // so the screen shows through unchanged.
            if (value == kTransparent) {
                mask[bottomUp * maskStride + static_cast<std::size_t>(x / 8)] |=
                    static_cast<std::uint8_t>(0x80 >> (x % 8));
            } else {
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

std::uint32_t Adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const auto byte : data) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

void PngChunk(ByteWriter& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
    out.U32BigEndian(static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.Append(typed);
    out.U32BigEndian(Crc32(typed.data(), typed.size()));
}

// A zlib stream of stored (uncompressed) blocks: previews are small and only looked at.
std::vector<std::uint8_t> ZlibStored(const std::vector<std::uint8_t>& data) {
    ByteWriter out;
    out.U8(0x78);
    out.U8(0x01);
    std::size_t at = 0;
    do {
        const std::size_t length = std::min<std::size_t>(data.size() - at, 0xFFFF);
        const bool last = at + length == data.size();
        out.U8(last ? 1 : 0);
        out.U16(static_cast<unsigned>(length));
        out.U16(static_cast<unsigned>(~length & 0xFFFF));
        out.bytes.insert(out.bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                         data.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < data.size());
    out.U32BigEndian(Adler32(data));
    return out.bytes;
}

} // namespace

int PixelValue(char character) {
    if (character == kTransparentCharacter) {
        return kTransparent;
    }
    const auto at = kPixelCharacters.find(character);
    return at == std::string_view::npos ? kInvalidPixel : static_cast<int>(at);
}

ParseResult ParseArt(std::string_view text) {
    return Parser(text).Run();
}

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
        left += (image.width + 1) * scale;
    }

    std::vector<std::uint8_t> scanlines;
    scanlines.reserve(static_cast<std::size_t>((width * 3 + 1) * height));
    for (int y = 0; y < height; ++y) {
        scanlines.push_back(0); // filter: none
        for (int x = 0; x < width; ++x) {
            const Rgb& pixel = canvas[static_cast<std::size_t>(y * width + x)];
            scanlines.insert(scanlines.end(), {pixel.red, pixel.green, pixel.blue});
        }
    }

    ByteWriter header;
    header.U32BigEndian(static_cast<std::uint32_t>(width));
    header.U32BigEndian(static_cast<std::uint32_t>(height));
    header.bytes.insert(header.bytes.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, no interlace

    ByteWriter out;
    out.bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PngChunk(out, "IHDR", header.bytes);
    PngChunk(out, "IDAT", ZlibStored(scanlines));
    PngChunk(out, "IEND", {});
    return out.bytes;
}

} // namespace zorbinka::pixelart
