/*
 * Checks the colour-to-text conversions against worked values: the six-place component field, the
 * spaced per-component texts that ComponentTexts keeps from its last call, and the decimal, hex
 * and HTML forms. It also checks the hex digit reader and the space stripper. A colour value holds
 * red in its low byte, green in the next and blue in the third, so the hex and HTML texts list the
 * bytes in the reverse of the value's order. Two broad sweeps check the component grid and confirm
 * that bits above the low 24 are ignored.
 */
#include "color/ColorText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace zorbinka {
namespace {

// One worked colour. field is the value in upper-case hex, right-aligned in six places with
// leading spaces; each component text starts with a space; joined is the three component texts run
// together.
struct NotationCase {
    ColorValue color;
    const char* field;
    const char* red;
    const char* green;
    const char* blue;
    const char* joined;
    const char* decimal;
    const char* hex;
    const char* html;
};

// Worked example, 0x000080FF: red is the low byte FF = 255, green is 0x80 = 128 and blue is 0, so
// the hex text is FF8000 and the decimal is 33023.
const NotationCase notationCases[] = {
    {0x00000000, "     0", " 0", " 0", " 0", " 0 0 0", "0", "000000", "#000000"},
    {0x000000FF, "    FF", " 255", " 0", " 0", " 255 0 0", "255", "FF0000", "#FF0000"},
    {0x0000FF00, "  FF00", " 0", " 255", " 0", " 0 255 0", "65280", "00FF00", "#00FF00"},
    {0x00FF0000, "FF0000", " 0", " 0", " 255", " 0 0 255", "16711680", "0000FF", "#0000FF"},
    {0x00FFFFFF, "FFFFFF", " 255", " 255", " 255", " 255 255 255", "16777215", "FFFFFF", "#FFFFFF"},
    // A space and zeros inside the field all read as 0.
    {0x000A0B0C, " A0B0C", " 12", " 11", " 10", " 12 11 10", "658188", "0C0B0A", "#0C0B0A"},
    // One hex digit.
    {0x00000001, "     1", " 1", " 0", " 0", " 1 0 0", "1", "010000", "#010000"},
    {0x00800080, "800080", " 128", " 0", " 128", " 128 0 128", "8388736", "800080", "#800080"},
    {0x000080FF, "  80FF", " 255", " 128", " 0", " 255 128 0", "33023", "FF8000", "#FF8000"},
};

// Prints a case as &H plus eight hex digits, the same digits the instance name uses.
void PrintTo(const NotationCase& c, std::ostream* os) {
    char text[16];
    std::snprintf(text, sizeof text, "&H%08X", static_cast<unsigned>(c.color));
    *os << text;
}

class NotationTest : public testing::TestWithParam<NotationCase> {};

TEST_P(NotationTest, GivesTheWorkedTexts) {
    const NotationCase& c = GetParam();
    // ComponentField returns a range of characters, which is copied into a string here so it can
    // be compared.
    const auto field = ComponentField(c.color);
    EXPECT_EQ(std::string(field.begin(), field.end()), c.field);

    ComponentTexts texts;
    EXPECT_EQ(texts.gfnLongToRGBString(c.color), c.joined);
    EXPECT_EQ(texts.RedText, c.red);
    EXPECT_EQ(texts.GreenText, c.green);
    EXPECT_EQ(texts.BlueText, c.blue);
    // ComponentFieldText drops the leading space, so each result is compared with the expected
    // text minus its first character.
    EXPECT_EQ(ComponentFieldText(texts.RedText), std::string(c.red).substr(1));
    EXPECT_EQ(ComponentFieldText(texts.GreenText), std::string(c.green).substr(1));
    EXPECT_EQ(ComponentFieldText(texts.BlueText), std::string(c.blue).substr(1));

    EXPECT_EQ(DecimalColorText(c.color), c.decimal);
    EXPECT_EQ(HexColorText(c.color), c.hex);
    EXPECT_EQ(HtmlColorText(c.color), c.html);
}

// Names each instance H plus the colour's eight hex digits, so a failure names its colour.
INSTANTIATE_TEST_SUITE_P(WorkedColours, NotationTest, testing::ValuesIn(notationCases),
                         [](const testing::TestParamInfo<NotationCase>& info) {
                             char name[16];
                             std::snprintf(name, sizeof name, "H%08X",
                                           static_cast<unsigned>(info.param.color));
                             return std::string(name);
                         });

// ComponentTexts keeps state between calls. A second call must overwrite all three texts,
// including blue dropping from 255 back to 0.
TEST(ComponentTextsTest, EachCallReplacesTheTextsOfTheLastOne) {
    ComponentTexts texts;
    texts.gfnLongToRGBString(0x00FFFFFF);
    texts.gfnLongToRGBString(0x00000102);
    EXPECT_EQ(texts.RedText, " 2");
    EXPECT_EQ(texts.GreenText, " 1");
    EXPECT_EQ(texts.BlueText, " 0");
}

struct DigitCase {
    const char* text;
    std::int16_t value;
};

// Only 0-9 and upper-case A-F have a value. Lower case, the characters next to the two ranges, a
// high byte and an empty text all give 0.
TEST(HexDigitValueTest, ReadsUpperCaseHexAndZeroForAnythingElse) {
    const DigitCase cases[] = {
        {"0", 0}, {"5", 5}, {"9", 9}, {"A", 10}, {"C", 12}, {"F", 15}, {" ", 0},    {"a", 0},
        {"f", 0}, {"G", 0}, {"/", 0}, {":", 0},  {"@", 0},  {"Z", 0},  {"\x80", 0}, {"", 0},
    };
    for (const DigitCase& c : cases) {
        EXPECT_EQ(HexDigitValue(c.text), c.value) << '"' << c.text << '"';
    }
}

// Tries every byte value as a one-character view. For A-F the value is the code minus 55, so A,
// code 65, gives 10.
TEST(HexDigitValueTest, EveryCharacterCodeFollowsTheTwoRanges) {
    for (int code = 0; code < 256; ++code) {
        const char c = static_cast<char>(code);
        const int expected = (code >= '0' && code <= '9')   ? code - '0'
                             : (code >= 'A' && code <= 'F') ? code - 55
                                                            : 0;
        EXPECT_EQ(HexDigitValue(std::string_view(&c, 1)), expected) << "code " << code;
    }
}

TEST(ComponentFieldTextTest, DropsEverySpace) {
    EXPECT_EQ(ComponentFieldText(" 255"), "255");
    EXPECT_EQ(ComponentFieldText(" 0"), "0");
    EXPECT_EQ(ComponentFieldText(" 1 2  3 "), "123");
    EXPECT_EQ(ComponentFieldText("   "), "");
    EXPECT_EQ(ComponentFieldText(""), "");
}

// Only the low 24 bits are read, so GetPixel's all-ones failure value reads as white.
TEST(ColorTextTest, ValueWithATopByteReadsAsItsLowBits) {
    // Each value has bits above the low 24, and every text it gives must equal that of the value
    // masked with maxColorValue.
    const ColorValue values[] = {0xFFFFFFFF, 0x01000000, 0xFF0080FF};
    for (const ColorValue value : values) {
        const ColorValue low = value & maxColorValue;
        ComponentTexts outside;
        ComponentTexts inside;
        EXPECT_EQ(outside.gfnLongToRGBString(value), inside.gfnLongToRGBString(low)) << value;
        EXPECT_EQ(outside.RedText, inside.RedText);
        EXPECT_EQ(outside.GreenText, inside.GreenText);
        EXPECT_EQ(outside.BlueText, inside.BlueText);
        EXPECT_EQ(DecimalColorText(value), DecimalColorText(low));
        EXPECT_EQ(HexColorText(value), HexColorText(low));
        EXPECT_EQ(HtmlColorText(value), HtmlColorText(low));
    }
}

// The field parsing must give the plain components for every placement of the spaces
// (they appear only where the higher components are small): every red and green with a
// spread of blues, and every blue with a spread of reds and greens.
TEST(ColorTextTest, ComponentsAndHexMatchTheBitsOfTheColour) {
    // Values on either side of the points where the digit count changes, such as 9 and 10, 15 and
    // 16, and 127 and 160; the spacing in the field changes at these points.
    const int spread[] = {0, 1, 9, 10, 15, 16, 17, 127, 160, 240, 255};
    ComponentTexts texts;
    // Returns false on the first mismatch, so a broken conversion stops the sweep with one failure
    // instead of thousands.
    const auto check = [&texts](int red, int green, int blue) {
        const ColorValue color = makeColor(red, green, blue);
        texts.gfnLongToRGBString(color);
        char expected[8];
        // The expected hex text lists red first, the reverse of the value's bit order.
        std::snprintf(expected, sizeof expected, "%02X%02X%02X", red, green, blue);
        const bool ok = ComponentFieldText(texts.RedText) == std::to_string(red) &&
                        ComponentFieldText(texts.GreenText) == std::to_string(green) &&
                        ComponentFieldText(texts.BlueText) == std::to_string(blue) &&
                        texts.RedText.front() == ' ' && HexColorText(color) == expected &&
                        DecimalColorText(color) == std::to_string(color);
        EXPECT_TRUE(ok) << red << ", " << green << ", " << blue;
        return ok;
    };
    // The first sweep tries all 65536 red and green pairs for each of the 11 blues. The second
    // tries all 256 blues for each of the 121 red and green pairs.
    for (const int blue : spread) {
        for (int green = 0; green < 256; ++green) {
            for (int red = 0; red < 256; ++red) {
                if (!check(red, green, blue)) {
                    return;
                }
            }
        }
    }
    for (const int green : spread) {
        for (const int red : spread) {
            for (int blue = 0; blue < 256; ++blue) {
                if (!check(red, green, blue)) {
                    return;
                }
            }
        }
    }
}

} // namespace
} // namespace zorbinka
