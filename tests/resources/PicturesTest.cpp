// The committed .ico and .cur files are the art files' encodings, byte for byte, so
// an edited art file that was not regenerated fails here.

#include "PixelArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace zorbinka::pixelart {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes. Binary mode keeps CR LF pairs and every other byte unchanged, and
// a file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Names of the art files, "crayon.txt" and so on.
std::vector<std::string> ArtFiles() {
    // Only .txt files directly in the folder count. Sorting fixes the order of the parameterised
    // tests, which directory_iterator leaves unspecified.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(ZORBINKA_ART_DIR)) {
        if (entry.path().extension() == ".txt") {
            files.push_back(entry.path().filename().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Every art file, parsed, by the name of the file it is written to.
std::map<std::string, Picture> Pictures() {
    std::map<std::string, Picture> pictures;
    // Art files that fail to parse are left out here; MatchesTheCommittedPicture reports their
    // errors. The map is keyed by the picture's own fileName, not the art file's name, so if two
    // art files name the same output, the later one in sorted order wins.
    for (const auto& file : ArtFiles()) {
        auto parsed = ParseArt(ReadFile(fs::path(ZORBINKA_ART_DIR) / file));
        if (parsed.ok()) {
            pictures[parsed.picture.fileName] = std::move(parsed.picture);
        }
    }
    return pictures;
}

class ArtFile : public testing::TestWithParam<std::string> {};

// Parses the art file, finds the committed file it names in the pictures folder and compares that
// file byte for byte with a fresh encoding, so a change on either side fails the test.
TEST_P(ArtFile, MatchesTheCommittedPicture) {
    const auto parsed = ParseArt(ReadFile(fs::path(ZORBINKA_ART_DIR) / GetParam()));
    ASSERT_TRUE(parsed.ok()) << GetParam() << ": " << parsed.error;
    const fs::path committed = fs::path(ZORBINKA_PICTURES_DIR) / parsed.picture.fileName;
    ASSERT_TRUE(fs::exists(committed)) << committed.filename().string() << " is not committed";

    const std::string text = ReadFile(committed);
    const std::vector<std::uint8_t> actual(text.begin(), text.end());
    EXPECT_TRUE(EncodeIconFile(parsed.picture) == actual)
        << committed.filename().string()
        << " differs from its art file: build the regenerate-pictures target and commit the result";
}

INSTANTIATE_TEST_SUITE_P(Resources, ArtFile, testing::ValuesIn(ArtFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // art file's stem is kept and every other character becomes '_'; for
                             // example 'a-b.txt' gives 'a_b'.
                             std::string name = fs::path(info.param).stem().string();
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

struct Expected {
    const char* fileName;
    PictureKind kind;
    std::vector<int> sides; // square images, in this order
};

// Each listed picture must be written by some art file and have the listed kind. Its images must
// be square, with sides in exactly the listed order, so an extra, missing or reordered image
// fails.
TEST(Pictures, ResourceScriptFindsEveryPictureInItsSizes) {
    const std::vector<Expected> expected{
        {"crayon.ico", PictureKind::Icon, {32, 16}},      {"padlock-open.ico", PictureKind::Icon, {32}},
        {"padlock-closed.ico", PictureKind::Icon, {32}},  {"copy-tick.ico", PictureKind::Icon, {32}},
        {"info-bubble.ico", PictureKind::Icon, {32, 16}}, {"hand.cur", PictureKind::Cursor, {32}},
    };
    const auto pictures = Pictures();
    for (const auto& picture : expected) {
        SCOPED_TRACE(picture.fileName);
        const auto found = pictures.find(picture.fileName);
        ASSERT_NE(found, pictures.end()) << "no art file writes it";
        EXPECT_EQ(found->second.kind, picture.kind);
        std::vector<int> sides;
        for (const auto& image : found->second.images) {
            EXPECT_EQ(image.width, image.height);
            sides.push_back(image.width);
        }
        EXPECT_EQ(sides, picture.sides);
    }
}

TEST(Pictures, HandPointsWithTheFingerTipOnTheHotSpot) {
    const auto pictures = Pictures();
    const auto hand = pictures.find("hand.cur");
    ASSERT_NE(hand, pictures.end());
    // Only the cursor's first image is checked. The hot spot (12,1) must sit on a drawn pixel,
    // with the whole top row empty and the pixels three columns to each side of the tip empty.
    const auto& image = hand->second.images.at(0);
    EXPECT_EQ(image.hotspotX, 12);
    EXPECT_EQ(image.hotspotY, 1);
    // The tip: drawn at the hot spot, nothing above it or beside it on the top row.
    EXPECT_NE(image.At(12, 1), kTransparent);
    for (int x = 0; x < image.width; ++x) {
        EXPECT_EQ(image.At(x, 0), kTransparent) << "x " << x;
    }
    EXPECT_EQ(image.At(9, 1), kTransparent);
    EXPECT_EQ(image.At(15, 1), kTransparent);
}

} // namespace
} // namespace zorbinka::pixelart
