// Faults around the view-mode file and the program's folder: a read-only file, a folder
// in the file's place, a file deleted between switches, a folder name with Czech
// letters, and a program folder the user cannot write to, where the file lives in the
// XDG folder instead. The program shows nothing and goes on working in every case.

#include "linux-e2e/Poll.h"
#include "linux-e2e/Session.h"
#include "linux-e2e/Steps.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zorbinka::linux_e2e {
namespace {

namespace fs = std::filesystem;

const std::optional<std::string> advFile = "Adv\r\n";
const std::optional<std::string> stdFile = "Std\r\n";

TEST(FileFaults, ReadOnlyFileKeepsItsBytesAndTheSwitchesGoOn) {
    Program program(withViewModeFile(stdFile));
    ASSERT_TRUE(program.installed());
    fs::permissions(program.viewModePath(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ASSERT_TRUE(program.start()) << "the program did not start";
    Ui ui(program.id());
    ASSERT_EQ(shownView(ui), View::Standard);

    ASSERT_TRUE(switchViews(ui));
    EXPECT_EQ(program.viewModeFile(), stdFile);
    ASSERT_TRUE(switchViews(ui));
    EXPECT_EQ(program.viewModeFile(), stdFile);
    EXPECT_FALSE(program.xdgViewModeFile()) << "the program folder is writable: no XDG file";
    EXPECT_TRUE(followsPointer(ui));
}

TEST(FileFaults, FolderInTheFilesPlaceStaysAndTheSwitchesGoOn) {
    Program program;
    ASSERT_TRUE(program.installed());
    fs::create_directory(program.viewModePath());
    ASSERT_TRUE(program.start()) << "the program did not start";
    Ui ui(program.id());
    ASSERT_EQ(shownView(ui), View::Standard);
    ASSERT_TRUE(switchViews(ui));
    ASSERT_TRUE(switchViews(ui));
    EXPECT_TRUE(fs::is_directory(program.viewModePath()));
    EXPECT_TRUE(followsPointer(ui));
}

TEST(FileFaults, FileDeletedBetweenSwitchesIsWrittenAfresh) {
    Program program;
    ASSERT_TRUE(program.start()) << "the program did not start";
    Ui ui(program.id());
    ASSERT_TRUE(switchViews(ui));
    ASSERT_EQ(program.viewModeFile(), advFile);
    fs::remove(program.viewModePath());
    ASSERT_TRUE(switchViews(ui));
    EXPECT_EQ(program.viewModeFile(), stdFile);
}

TEST(FileFaults, FolderNameWithCzechLettersKeepsTheFileBesideTheProgram) {
    ProgramSetup setup = withViewModeFile(advFile);
    setup.folderName = "Barvička ěščřžýáíé";
    Program program(setup);
    ASSERT_TRUE(program.start()) << "the program did not start";
    Ui ui(program.id());
    EXPECT_EQ(shownView(ui), View::Extended) << "the file in the folder was not read";
    ASSERT_TRUE(switchViews(ui));
    EXPECT_EQ(program.viewModeFile(), stdFile);
    EXPECT_FALSE(program.xdgViewModeFile());
}

// Where the program's folder is not writable (an installed program), the file lives in
// $XDG_CONFIG_HOME/zorbinka/, and reading follows the same choice.
struct FolderCase {
    const char* name;
    bool folderWritable;
    std::optional<std::string> besideProgram;
    std::optional<std::string> inXdgFolder;
    View startsIn;
};

void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ProgramFolder, TheFileIsReadAndWrittenInOnePlace) {
    ProgramSetup setup = withViewModeFile(GetParam().besideProgram);
    setup.xdgViewModeFile = GetParam().inXdgFolder;
    Program program(setup);
    ASSERT_TRUE(program.installed());
    ASSERT_TRUE(program.setFolderWritable(GetParam().folderWritable));
    ASSERT_TRUE(program.start()) << "the program did not start";
    Ui ui(program.id());
    ASSERT_TRUE(pollUntil([&] { return shownView(ui).has_value(); }));
    EXPECT_EQ(shownView(ui), GetParam().startsIn);

    // Two switches: the second is back in the view it started in.
    ASSERT_TRUE(switchViews(ui));
    const auto written = [&] {
        return GetParam().folderWritable ? program.viewModeFile() : program.xdgViewModeFile();
    };
    const auto other = [&] {
        return GetParam().folderWritable ? program.xdgViewModeFile() : program.viewModeFile();
    };
    const std::optional<std::string> afterFirst = GetParam().startsIn == View::Standard ? advFile : stdFile;
    EXPECT_EQ(written(), afterFirst);
    ASSERT_TRUE(switchViews(ui));
    EXPECT_EQ(written(), GetParam().startsIn == View::Standard ? stdFile : advFile);
    EXPECT_EQ(other(), GetParam().folderWritable ? GetParam().inXdgFolder : GetParam().besideProgram)
        << "the file in the other place was touched";
    EXPECT_TRUE(followsPointer(ui));
}

INSTANTIATE_TEST_SUITE_P(
    Places, ProgramFolder,
    ::testing::Values(
        FolderCase{"ReadOnlyFolderNoFile", false, std::nullopt, std::nullopt, View::Standard},
        FolderCase{"ReadOnlyFolderXdgAdv", false, std::nullopt, advFile, View::Extended},
        FolderCase{"ReadOnlyFolderAdvBesideIsNotRead", false, advFile, std::nullopt, View::Standard},
        FolderCase{"WritableFolderXdgAdvIsNotRead", true, std::nullopt, advFile, View::Standard}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbinka::linux_e2e
