/*
 * Tests how the view-mode word is stored in nastaveni.dat inside a given folder. Each test gets a
 * new randomly named temporary folder, which is removed again with permission bits loosened first.
 * Writes must leave exactly the word and CR LF, replacing whatever was there. Reads return the
 * first line, capped at ViewModeFile::readLimit bytes, without touching the file. The remaining
 * tests cover a missing or unusable folder or file, read-only permissions, and turning UTF-8
 * folder text into a native path.
 */
#include "settings/ViewModeFile.h"

#include "support/NoPermissionOverride.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

namespace zorbinka {
namespace {

namespace fs = std::filesystem;

// An ASSERT inside a void helper ends only this helper, not the calling test.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << file;
}

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Binary mode and stream iterators keep every byte, including CR and NUL, exactly as stored.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh folder of its own for every test, removed afterwards.
class ViewModeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device entropy;
        // Two random numbers make a clash with another run unlikely. If the folder already exists,
        // create_directory returns false and setup fails rather than reusing it.
        folder = fs::temp_directory_path() /
                 ("zorbinka-viewmode-" + std::to_string(entropy()) + "-" + std::to_string(entropy()));
        ASSERT_TRUE(fs::create_directory(folder)) << folder;
    }

    void TearDown() override {
        // Read-only entries would stop the removal on Windows.
        std::error_code ec;
        // Owner rights are restored on the folder first so its entries can be listed and removed
        // after tests that strip them. The error_code overloads keep teardown from throwing.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
        for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ec);
        fs::remove_all(folder, ec);
    }

    fs::path file() const { return folder / "nastaveni.dat"; }

    fs::path folder;
};

TEST_F(ViewModeFileTest, WritesExactlyTheWordAndCrLf) {
    const ViewModeFile settings(folder);
    EXPECT_EQ(settings.path(), file());

    EXPECT_TRUE(settings.WriteViewMode("Adv"));
    // Checked byte for byte and by size: the word plus CR LF and nothing more.
    EXPECT_EQ(readBytes(file()), std::string("\x41\x64\x76\x0D\x0A"));
    EXPECT_EQ(fs::file_size(file()), 5u);

    EXPECT_TRUE(settings.WriteViewMode("Std"));
    EXPECT_EQ(readBytes(file()), "Std\r\n");
    EXPECT_EQ(fs::file_size(file()), 5u);
}

// The existing content is longer than what gets written, so the write must truncate rather than
// overwrite in place.
TEST_F(ViewModeFileTest, WriteReplacesLongerContent) {
    writeBytes(file(),
               "Adv\r\nsomething a previous version or the user left here\r\n" + std::string(200, 'x'));
    const ViewModeFile settings(folder);

    EXPECT_TRUE(settings.WriteViewMode("Std"));
    EXPECT_EQ(readBytes(file()), "Std\r\n");
    EXPECT_EQ(settings.ReadViewMode(), "Std");
}

struct ReadCase {
    const char* name;
    std::string content;
    std::string firstLine;
};

class ViewModeFileReadTest : public ViewModeFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ViewModeFileReadTest, GivesTheFirstLineAndLeavesTheFileAlone) {
    writeBytes(file(), GetParam().content);

    // A new object does the read, so the result comes from the file and not from any state left by
    // a write.
    EXPECT_EQ(ViewModeFile(folder).ReadViewMode(), GetParam().firstLine);
    EXPECT_EQ(readBytes(file()), GetParam().content);
}

using namespace std::string_literals;

// Only CR LF or a lone LF ends the line. A lone CR, spaces, letter case, NUL and high bytes are
// all kept. The "s" literals keep embedded NULs, which a plain const char* would cut off.
INSTANTIATE_TEST_SUITE_P(
    Contents, ViewModeFileReadTest,
    ::testing::Values(
        ReadCase{"AdvWritten", "Adv\r\n", "Adv"}, ReadCase{"StdWritten", "Std\r\n", "Std"},
        ReadCase{"NoLineEnd", "Adv", "Adv"}, ReadCase{"FurtherLines", "Adv\r\nStd\r\n", "Adv"},
        ReadCase{"LowerCase", "adv\r\n", "adv"}, ReadCase{"LeadingSpace", " Adv\r\n", " Adv"},
        ReadCase{"TrailingSpace", "Adv \r\n", "Adv "}, ReadCase{"Empty", "", ""},
        ReadCase{"EmptyFirstLine", "\r\nAdv\r\n", ""}, ReadCase{"LoneLfEndsTheLine", "Adv\nStd", "Adv"},
        ReadCase{"LoneCrIsKept", "Adv\rStd\r\n", "Adv\rStd"}, ReadCase{"CrBeforeCrLf", "Adv\r\r\n", "Adv\r"},
        ReadCase{"TrailingCr", "Adv\r", "Adv\r"}, ReadCase{"NulInLine", "Adv\0\r\n"s, "Adv\0"s},
        ReadCase{"NulFirst", "\0Adv"s, "\0Adv"s}, ReadCase{"HighBytes", "\xE8\x9A\r\nAdv", "\xE8\x9A"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewModeFileTest, ReadOfMissingFileGivesEmptyAndCreatesNothing) {
    EXPECT_EQ(ViewModeFile(folder).ReadViewMode(), "");
    // Reading must not create the file, and the folder stays empty.
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(ViewModeFileTest, ReadStopsAtTheLimitInAHugeFile) {
    const ViewModeFile settings(folder);

    // 4 << 20 is 4 MiB of 'A'. The read yields exactly readLimit of them.
    writeBytes(file(), std::string(4 << 20, 'A'));
    EXPECT_EQ(settings.ReadViewMode(), std::string(ViewModeFile::readLimit, 'A'));

    // A line end beyond the limit is never seen.
    writeBytes(file(), "Adv" + std::string(ViewModeFile::readLimit, '\0') + "\r\n");
    // The first readLimit bytes are "Adv" followed by readLimit - 3 NULs. The CR LF lies past the
    // limit, so it cannot end the line.
    EXPECT_EQ(settings.ReadViewMode(), "Adv" + std::string(ViewModeFile::readLimit - 3, '\0'));
}

#ifdef _WIN32
TEST_F(ViewModeFileTest, WriteFailsWhenTheFolderIsMissing) {
    const fs::path missing = folder / "gone";
    EXPECT_FALSE(ViewModeFile(missing).WriteViewMode("Adv"));
    EXPECT_FALSE(fs::exists(missing));
}
#else
// An installed program's settings folder does not exist until the first write.
TEST_F(ViewModeFileTest, WriteMakesTheMissingFolderWithItsParents) {
    const fs::path missing = folder / "config" / "zorbinka";
    const ViewModeFile settings(missing);
    EXPECT_EQ(settings.ReadViewMode(), "");
    EXPECT_FALSE(fs::exists(missing)) << "reading makes no folder";
    ASSERT_TRUE(settings.WriteViewMode("Adv"));
    EXPECT_EQ(readBytes(missing / "nastaveni.dat"), "Adv\r\n");
    EXPECT_EQ(settings.ReadViewMode(), "Adv");
}

TEST_F(ViewModeFileTest, WriteFailsSilentlyWhenTheFolderCannotBeMade) {
    // A file where a parent folder should be: no folder can be made beneath it.
    writeBytes(folder / "blocker", "x");
    const fs::path impossible = folder / "blocker" / "zorbinka";
    EXPECT_FALSE(ViewModeFile(impossible).WriteViewMode("Std"));
    EXPECT_EQ(readBytes(folder / "blocker"), "x");
}
#endif

TEST_F(ViewModeFileTest, WriteAndReadFailWhenThePathIsAFolder) {
    // A folder sits where the file should be, so both operations fail without removing it.
    fs::create_directory(file());
    const ViewModeFile settings(folder);

    EXPECT_FALSE(settings.WriteViewMode("Adv"));
    EXPECT_EQ(settings.ReadViewMode(), "");
    EXPECT_TRUE(fs::is_directory(file()));
}

TEST_F(ViewModeFileTest, WriteToReadOnlyFileFailsAndKeepsTheContent) {
    const test::NoPermissionOverride asAUser;
    writeBytes(file(), "Std\r\n");
    fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Opening in append mode as a probe does not change the content. If the open succeeds anyway,
    // the permission bits are not enforced and the test is skipped.
    if (std::ofstream(file(), std::ios::app))
        GTEST_SKIP() << "permission bits do not stop this user from writing";

    EXPECT_FALSE(ViewModeFile(folder).WriteViewMode("Adv"));
    EXPECT_EQ(readBytes(file()), "Std\r\n");
}

TEST_F(ViewModeFileTest, WriteToUnwritableFolderFails) {
    const test::NoPermissionOverride asAUser;
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    // This probe creates a file only if the folder is writable despite its bits, and in that case
    // the test is skipped.
    if (std::ofstream(folder / "probe"))
        GTEST_SKIP() << "folder permission bits do not stop this user from creating files";

    EXPECT_FALSE(ViewModeFile(folder).WriteViewMode("Adv"));
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(ViewModeFileTest, FolderWithCzechLettersFromUtf8) {
    const std::string name = "Příliš žluťoučký kůň";
    const fs::path czech = folder / pathFromUtf8(name);
    ASSERT_TRUE(fs::create_directory(czech));
    // The toolkit reports folders as UTF-8 text.
    const std::u8string czechText = czech.u8string();
    // The cast is needed because u8string holds char8_t and inFolder takes char text.
    const ViewModeFile settings = ViewModeFile::inFolder(reinterpret_cast<const char*>(czechText.c_str()));

    EXPECT_TRUE(settings.WriteViewMode("Adv"));
    EXPECT_EQ(settings.ReadViewMode(), "Adv");

    // The letters reached the file system as they are, not through a narrower code page.
    const fs::directory_entry entry = *fs::directory_iterator(folder);
    const std::u8string listed = entry.path().filename().u8string();
    EXPECT_EQ(std::string(listed.begin(), listed.end()), name);
    EXPECT_EQ(readBytes(entry.path() / "nastaveni.dat"), "Adv\r\n");
}

TEST(ViewModeFilePath, Utf8FolderTextBecomesNativeTextLetterForLetter) {
    // Czech letters, a letter outside the basic plane, and malformed bytes.
    const std::string text = "Barvi\xC4\x8Dka \xC4\x9B\xC5\xA1\xC4\x8D \xF0\x9F\x8E\xA8 \xC3";
    const auto native = nativePathFromUtf8(text);
#ifdef _WIN32
    EXPECT_EQ(native, std::wstring(L"Barvi\u010Dka \u011B\u0161\u010D \U0001F3A8 \uFFFD"));
#else
    EXPECT_EQ(native, text);
#endif
    // An empty folder text gives the bare file name, relative to the current directory.
    EXPECT_EQ(ViewModeFile::inFolder("").path(), fs::path("nastaveni.dat"));
}

TEST(ViewModeFilePath, JoinsTheNameOnceWhateverTheFolderEndsWith) {
    const fs::path folder = fs::path("programs") / "picker";
    EXPECT_EQ(ViewModeFile(folder).path(), folder / "nastaveni.dat");
    // A trailing separator on the folder must not produce a doubled separator or an empty path
    // element.
    EXPECT_EQ(ViewModeFile(folder / "").path(), folder / "nastaveni.dat");
#ifdef _WIN32
    EXPECT_EQ(ViewModeFile("C:\\").path().native(), L"C:\\nastaveni.dat");
    // A bare drive letter still gets a separator before the file name.
    EXPECT_EQ(ViewModeFile("C:").path().native(), L"C:\\nastaveni.dat");
#else
    EXPECT_EQ(ViewModeFile("/").path().native(), "/nastaveni.dat");
#endif
}

} // namespace
} // namespace zorbinka
