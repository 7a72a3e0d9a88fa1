#include "color/ColorText.h"

#include "color/PackedText.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace zorbinka {

// Every operation here reads only the low 24 bits of a colour. A value with a non-zero
// top byte (GetPixel's all-ones failure value) thus reads as the colour in its low bits,
// so all the texts of one tick agree and none of them can outgrow its six digits.

namespace {

// One byte per nibble of the colour's six hex digits, most significant first, each
// already its character: zeros where the value has fewer digits.
std::uint64_t sixHexDigits(ColorValue color) {
    const std::uint64_t value = color & maxColorValue;
    const std::uint64_t bytePairs = (value >> 16) | ((value & 0xFF00) << 8) | ((value & 0xFF) << 32);
    const std::uint64_t nibbleMask = 0x0000000F000F000Full;
    const std::uint64_t nibbles = ((bytePairs >> 4) & nibbleMask) | ((bytePairs & nibbleMask) << 8);
    // A nibble of 10 or more becomes a letter: 'A' lies 7 codes above '9' + 1.
    const std::uint64_t ones = 0x0000010101010101ull;
    const std::uint64_t isLetter = ((nibbles + 6 * ones) >> 4) & ones;
    return nibbles + '0' * ones + 7 * isLetter;
}

// The hex text of the colour right-aligned in six characters, `fill` left of it. Built
// in one word without a branch: the digit count of successive colours is unpredictable.
PackedText alignedHexText(ColorValue color, char fill) {
    const int digitCount = std::max(1, (static_cast<int>(std::bit_width(color & maxColorValue)) + 3) / 4);
    const std::uint64_t fillMask = (std::uint64_t{1} << (8 * (6 - digitCount))) - 1;
    const std::uint64_t fillChars = static_cast<unsigned char>(fill) * 0x0000010101010101ull;
    return {(sixHexDigits(color) & ~fillMask) | (fillChars & fillMask), 6};
}

// " 255": one space, then the component's digits.
PackedText componentText(std::int16_t value) {
    const PackedText& digits = smallDecimals[static_cast<std::uint8_t>(value)];
    return {' ' | (digits.chars << 8), digits.length + 1};
}

// A ColorValue (below 10^8) in decimal, without a chain of eight divisions: the value is
// split into two halves of four digits, each half into two pairs, each pair into its two
// digits, every part in its own lane of one word. Leading zero digits are then cut off.
PackedText colorDecimal(std::uint32_t value) {
    const std::uint64_t halves = (value / 10000) | (std::uint64_t{value % 10000} << 32);
    // n / 100 = (n * 5243) >> 19 for n below 10^4; n / 10 = (n * 103) >> 10 below 100.
    const std::uint64_t hundreds = ((halves * 5243) >> 19) & 0x0000007F0000007Full;
    const std::uint64_t quarters = hundreds | ((halves - hundreds * 100) << 16);
    const std::uint64_t tens = ((quarters * 103) >> 10) & 0x000F000F000F000Full;
    const std::uint64_t digits = tens | ((quarters - tens * 10) << 8);

    const int leadingZeros = std::min(7, std::countr_zero(digits) / 8);
    return {(digits + 0x3030303030303030ull) >> (8 * leadingZeros),
            static_cast<std::size_t>(8 - leadingZeros)};
}

// The six digits red, green, blue: the hex text (blue first) with zeros in front up to
// six digits, which are the six nibbles of the value, then its pairs taken from positions
// 5, 3 and 1 in that order.
PackedText hexColorDigits(ColorValue color) {
    const std::uint64_t padded = sixHexDigits(color);
    const std::uint64_t pair1 = padded & 0xFFFF;
    const std::uint64_t pair3 = (padded >> 16) & 0xFFFF;
    const std::uint64_t pair5 = (padded >> 32) & 0xFFFF;
    return {pair5 | (pair3 << 16) | (pair1 << 32), 6};
}

} // namespace

std::array<char, 6> ComponentField(ColorValue color) {
    char buffer[8];
    alignedHexText(color, ' ').storeTo(buffer);
    std::array<char, 6> field;
    std::copy_n(buffer, field.size(), field.begin());
    return field;
}

namespace {

// The value of every character code: 0-9 for "0".."9", 10-15 for "A".."F", else 0.
constexpr std::array<std::int8_t, 256> hexDigitValues = [] {
    std::array<std::int8_t, 256> values{};
    for (int code = '0'; code <= '9'; ++code) {
        values[static_cast<std::size_t>(code)] = static_cast<std::int8_t>(code - '0');
    }
    for (int code = 'A'; code <= 'F'; ++code) {
        values[static_cast<std::size_t>(code)] = static_cast<std::int8_t>(code - 55);
    }
    return values;
}();

} // namespace

std::int16_t HexDigitValue(std::string_view digit) {
    // Only the first character is read; an empty text reads as 0 like any other non-digit.
    // A table look-up rather than the two range tests: the digits of successive colours
    // are unpredictable, and it gives the same value for every character code.
    if (digit.empty()) {
        return 0;
    }
    return hexDigitValues[static_cast<unsigned char>(digit.front())];
}

std::string ComponentTexts::gfnLongToRGBString(const ColorValue& color) {
    char field[8];
    alignedHexText(color, ' ').storeTo(field);
    // A space left of the hex digits reads as the digit 0.
    const auto pairValue = [&field](std::size_t first) {
        return static_cast<std::int16_t>(16 * HexDigitValue(std::string_view(&field[first], 1)) +
                                         HexDigitValue(std::string_view(&field[first + 1], 1)));
    };
    const std::int16_t blue = pairValue(0);
    const std::int16_t green = pairValue(2);
    const std::int16_t red = pairValue(4);

    const PackedText redText = componentText(red);
    const PackedText greenText = componentText(green);
    const PackedText blueText = componentText(blue);
    redText.assignTo(RedText);
    greenText.assignTo(GreenText);
    blueText.assignTo(BlueText);

    // Joined: at most " 255 255 255", twelve characters, built in two words (blue may
    // straddle them) and stored with one write each. Blue starts at 4 to 8 characters in,
    // so the shifts below stay within 0..64 bits; the shift by up to 64 is made in two.
    const std::size_t blueAt = redText.length + greenText.length;
    std::uint64_t words[2];
    words[0] = redText.chars | (greenText.chars << (8 * redText.length)) |
               ((blueText.chars << (8 * blueAt - 8)) << 8);
    words[1] = blueText.chars >> (64 - 8 * blueAt);
    constexpr std::size_t maxJoined = 12;
    char joined[sizeof words];
    std::memcpy(joined, words, sizeof words);
    std::string text(joined, maxJoined);
    text.resize(blueAt + blueText.length);
    return text;
}

std::string DecimalColorText(ColorValue color) {
    return colorDecimal(color & maxColorValue).toString();
}

std::string HexColorText(ColorValue color) {
    return hexColorDigits(color).toString();
}

std::string HtmlColorText(ColorValue color) {
    const PackedText hex = hexColorDigits(color);
    return PackedText{'#' | (hex.chars << 8), hex.length + 1}.toString();
}

namespace {

std::string withoutSpaces(std::string_view text) {
    std::string result;
    for (const char c : text) {
        if (c != ' ') {
            result.push_back(c);
        }
    }
    return result;
}

} // namespace

std::string ComponentFieldText(std::string_view componentText) {
    // Component texts have at most four characters; anything longer than a word is
    // handled the plain way.
    if (componentText.size() > 8) {
        return withoutSpaces(componentText);
    }
    PackedText text;
    for (const char c : componentText) {
        const std::uint64_t keep = c != ' ' ? ~std::uint64_t{0} : 0;
        text.chars |= (std::uint64_t{static_cast<unsigned char>(c)} << (8 * text.length)) & keep;
        text.length += keep & 1;
    }
    return text.toString();
}

} // namespace zorbinka
