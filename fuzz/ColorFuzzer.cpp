// The colour texts and RGB to HSL over arbitrary inputs: every 32-bit value, the top
// byte included, and any 16-bit components. Nothing may crash; the texts stay well
// formed and agree with one another, and valid colours give their exact values.

#include "color/ColorText.h"
#include "color/Hsl.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using namespace zorbinka;

// Aborts so the fuzzer records the input as a crash, with the broken rule named on stderr.
void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

bool isUpperHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Expects a character that isUpperHex accepts.
int hexValue(char c) {
    return c <= '9' ? c - '0' : c - 'A' + 10;
}

bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Plain decimal digits of 0..255 with no leading zero: what a component field shows.
int componentValue(std::string_view text) {
    require(isDigits(text) && text.size() <= 3, "a component is not 1 to 3 digits");
    require(text.size() == 1 || text.front() != '0', "a component has a leading zero");
    const int value = std::stoi(std::string(text));
    require(value <= 255, "a component is above 255");
    return value;
}

// Records each text the HSL conversion writes, requiring each write's index to equal the count so
// far, so a skipped, repeated or reordered field aborts.
struct Fields final : HslTextTarget {
    std::string texts[3];
    int written = 0;
    void setHueText(std::string_view text) override { write(0, text); }
    void setSaturationText(std::string_view text) override { write(1, text); }
    void setLightnessText(std::string_view text) override { write(2, text); }
    void write(int index, std::string_view text) {
        require(written == index, "hue, saturation and lightness are not written in that order");
        texts[index] = std::string(text);
        ++written;
    }
};

// Checks every text form of one colour value against the others: HEX is six upper-case digits and
// HTML adds "#", the decimal text has no leading zero, and each component text is one space before
// a field text matching the HEX pair at its position.
void checkColor(ColorValue color) {
    const std::string hex = HexColorText(color);
    require(hex.size() == 6 && std::all_of(hex.begin(), hex.end(), isUpperHex), "HEX is not 6 hex digits");
    require(HtmlColorText(color) == "#" + hex, "HTML is not # and HEX");

    const std::string decimal = DecimalColorText(color);
    require(isDigits(decimal) && decimal.size() <= 10, "the decimal text is not plain digits");
    require(decimal.size() == 1 || decimal.front() != '0', "the decimal text has a leading zero");

    ComponentTexts components;
    const std::string joined = components.gfnLongToRGBString(color);
    require(joined == components.RedText + components.GreenText + components.BlueText,
            "the returned text is not the three component texts joined");
    const std::string* texts[] = {&components.RedText, &components.GreenText, &components.BlueText};
    int values[3];
    for (int i = 0; i < 3; ++i) {
        const std::string& text = *texts[i];
        require(text.size() >= 2 && text.front() == ' ', "a component text lacks its one leading space");
        values[i] = componentValue(std::string_view(text).substr(1));
        require(ComponentFieldText(text) == text.substr(1),
                "the field text is not the text without its space");
        // Whatever the value, one tick's fields agree: HEX names the same components.
        require(16 * hexValue(hex[2 * i]) + hexValue(hex[2 * i + 1]) == values[i],
                "HEX and the components disagree");
    }

    const auto field = ComponentField(color);
    const auto firstDigit = std::find_if(field.begin(), field.end(), [](char c) { return c != ' '; });
    require(firstDigit != field.end(), "the component field is all spaces");
    // Leading spaces may pad the field, but from the first non-space on every character must be a
    // hex digit.
    require(std::all_of(firstDigit, field.end(), isUpperHex),
            "the component field holds a non-digit right of a digit");

    // Exact values are checked only up to maxColorValue; above it only agreement between the texts
    // holds. For 0xFF8040 red is 0x40, green 0x80 and blue 0xFF.
    if (color <= maxColorValue) {
        require(values[0] == static_cast<int>(color & 0xFF) &&
                    values[1] == static_cast<int>((color >> 8) & 0xFF) &&
                    values[2] == static_cast<int>(color >> 16),
                "the components are not the colour's bytes");
        require(decimal == std::to_string(color), "the decimal text is not the colour's value");
        char expected[8];
        // "%6X" pads with spaces to six characters, so 0x1A compares as "    1A".
        std::snprintf(expected, sizeof expected, "%6X", color);
        require(std::memcmp(field.data(), expected, field.size()) == 0,
                "the component field is not the hex text right-aligned");
        const HSLColor hsl =
            RGBToHSL(static_cast<std::int16_t>(values[0]), static_cast<std::int16_t>(values[1]),
                     static_cast<std::int16_t>(values[2]));
        // Neither a hue of 200 nor a saturation of 238 may come from these components.
        require(hsl.H != 200 && hsl.S != 238, "a hue of 200 or a saturation of 238");
    }
}

// Runs both forms of RGBToHSL on one triple, which may be negative or above 255: they must agree,
// the text form must write H, S and L as plain decimals, and each stays within 0..239. The rules
// on colours apply only inside 0..255.
void checkHsl(std::int16_t R, std::int16_t G, std::int16_t B) {
    Fields fields;
    const HSLColor hsl = RGBToHSL(R, G, B, fields);
    require(hsl == RGBToHSL(R, G, B), "the two forms of RGBToHSL disagree");
    require(fields.written == 3, "not all three fields were written");
    const std::int16_t scaled[] = {hsl.H, hsl.S, hsl.L};
    for (int i = 0; i < 3; ++i) {
        require(scaled[i] >= 0 && scaled[i] <= 239, "H, S or L outside 0..239");
        require(fields.texts[i] == std::to_string(scaled[i]), "a field shows another number than the record");
    }
    const bool inRange = std::min({R, G, B}) >= 0 && std::max({R, G, B}) <= 255;
    if (inRange) {
        require(hsl.H != 200 && hsl.S != 238, "a hue of 200 or a saturation of 238");
        const bool grey = R == G && G == B;
        // A grey has hue and saturation 0, and lightness 239 comes from white and from nothing
        // else.
        require(!grey || (hsl.H == 0 && hsl.S == 0), "a grey with a hue or a saturation");
        require((hsl.L == 239) == (R == 255 && G == 255 && B == 255),
                "a lightness of 239 from another colour than white");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first ten bytes: a colour and three components; missing bytes read as zero.
    unsigned char head[10] = {};
    // Short inputs leave the rest of head zero, so an empty input checks colour 0 and components
    // 0, 0, 0.
    std::memcpy(head, data, std::min(size, sizeof head));
    ColorValue color;
    std::int16_t components[3];
    std::memcpy(&color, head, sizeof color);
    // The components are the bytes right after the colour, read in host byte order like the colour
    // itself.
    std::memcpy(components, head + sizeof color, sizeof components);

    checkColor(color);
    // Masking keeps the value within maxColorValue, so the exact-value checks run for every input
    // too.
    checkColor(color & maxColorValue);
    checkHsl(components[0], components[1], components[2]);
    // Keeping each component's low byte gives 0..255, so the in-range HSL rules also run on every
    // input.
    checkHsl(static_cast<std::int16_t>(components[0] & 0xFF), static_cast<std::int16_t>(components[1] & 0xFF),
             static_cast<std::int16_t>(components[2] & 0xFF));

    // The rest: any text as a component text, and its first byte as a hex digit.
    const std::string_view rest(reinterpret_cast<const char*>(data) + std::min(size, sizeof head),
                                size - std::min(size, sizeof head));
    std::string withoutSpaces(rest);
    std::erase(withoutSpaces, ' ');
    // Dropping every space and nothing else must hold for any bytes, not only digits.
    require(ComponentFieldText(rest) == withoutSpaces, "the field text is not the text without spaces");
    // An empty rest passes an empty view; the value must stay within 0..15 either way, and is
    // checked exactly only for an upper-case hex digit.
    const std::int16_t digit = HexDigitValue(rest.substr(0, 1));
    require(digit >= 0 && digit <= 15, "a hex digit value outside 0..15");
    if (!rest.empty() && isUpperHex(rest.front()))
        require(digit == hexValue(rest.front()), "a hex digit with the wrong value");
    return 0;
}
