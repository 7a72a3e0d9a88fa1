#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace zorbinka {

// A text of at most eight characters held in one 64-bit word, first character in the
// lowest byte. The colour texts are built this way and stored with one write: a copy that
// reads a buffer just written byte by byte stalls until those stores retire, and a tick
// makes a dozen such copies.
static_assert(std::endian::native == std::endian::little, "PackedText stores its word byte for byte");

struct PackedText {
    std::uint64_t chars = 0;
    std::size_t length = 0;

    // Writes all eight bytes of the word; out must have room for them.
    void storeTo(char* out) const { std::memcpy(out, &chars, sizeof chars); }

    // Copying the whole word and then cutting it is cheaper than a copy of variable length.
    void assignTo(std::string& text) const {
        char buffer[sizeof chars];
        storeTo(buffer);
        text.assign(buffer, sizeof buffer);
        text.resize(length);
    }

    std::string toString() const {
        char buffer[sizeof chars];
        storeTo(buffer);
        std::string text(buffer, sizeof buffer);
        text.resize(length);
        return text;
    }
};

// The decimal digits of a value below 10^Digits, without leading zeros ("0" for zero).
template <std::size_t Digits> constexpr PackedText packedDecimal(std::uint32_t value) {
    static_assert(Digits >= 1 && Digits <= 8);
    std::uint64_t chars = 0;
    std::size_t length = 1;
    for (std::size_t fromRight = 0; fromRight < Digits; ++fromRight) {
        chars |= std::uint64_t{'0' + value % 10} << (8 * (Digits - 1 - fromRight));
        value /= 10;
        if (fromRight + 1 < Digits) {
            length += value != 0 ? 1 : 0;
        }
    }
    return {chars >> (8 * (Digits - length)), length};
}

// The digits of 0..255 (components, and hue, saturation and lightness), looked up.
inline constexpr std::array<PackedText, 256> smallDecimals = [] {
    std::array<PackedText, 256> table{};
    for (std::uint32_t value = 0; value < table.size(); ++value) {
        table[value] = packedDecimal<3>(value);
    }
    return table;
}();

} // namespace zorbinka
