/*
 * Runs the program's entry point against a fake toolkit and a fake Windows API, with a fresh
 * temporary settings folder for each test. The fake's loop hook records which of the two forms is
 * visible while the message loop runs. Each test then checks the start view, the exit code passed
 * on from the loop, how many loops ran and what the settings file nastaveni.dat holds afterwards.
 */
#include "app/Program.h"

#include "support/FakeToolkit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zorbinka {
namespace {

namespace fs = std::filesystem;
using testing::FakeToolkit;
using testing::FakeWinApi;

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name carries the test's name, so no two tests share a settings file, and
        // removing it first clears anything left from an earlier run.
        folder =
            fs::temp_directory_path() / (std::string("zorbinka-program-") +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        toolkit.folder = folder.string();
        // What is on screen while the loop runs.
        toolkit.onLoop = [this] {
            // A form that was never created counts as not shown.
            auto shown = [this](const char* name) {
                auto* form = toolkit.find(name);
                return form && form->visible();
            };
            standardShown = shown("Ukazatel");
            extendedShown = shown("Advanced");
        };
    }
    void TearDown() override { fs::remove_all(folder); }

    // Reads the whole settings file as raw bytes, so line endings are compared exactly; a missing
    // file gives an empty string.
    std::string fileBytes() const {
        std::ifstream in(folder / "nastaveni.dat", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path folder;
    FakeToolkit toolkit;
    FakeWinApi api;
    bool standardShown = false, extendedShown = false;
};

// With no settings file the program starts in the standard view and writes no file.
TEST_F(ProgramTest, ShowsTheStandardViewAndEndsWithTheLoopsExitCode) {
    toolkit.exitCode = 7;
    EXPECT_EQ(runProgram(toolkit, api), 7);
    EXPECT_EQ(toolkit.loops, 1);
    EXPECT_TRUE(standardShown);
    EXPECT_FALSE(extendedShown);
    EXPECT_FALSE(fs::exists(folder / "nastaveni.dat"));
}

TEST_F(ProgramTest, StartsInTheExtendedViewWhenTheSettingsFolderSaysAdv) {
    // Two lines go in, and after the run the file holds only Adv and its line break.
    std::ofstream(folder / "nastaveni.dat", std::ios::binary) << "Adv\r\nStd\r\n";
    EXPECT_EQ(runProgram(toolkit, api), 0);
    EXPECT_FALSE(standardShown);
    EXPECT_TRUE(extendedShown);
    EXPECT_EQ(fileBytes(), "Adv\r\n");
}

TEST_F(ProgramTest, WithoutItsStartupWindowEndsQuietlyWithAFailureCode) {
    // With window creation failing, the loop never starts, no message is shown and no settings
    // file is written.
    toolkit.failWindows = true;
    EXPECT_EQ(runProgram(toolkit, api), 1);
    EXPECT_EQ(toolkit.loops, 0);
    EXPECT_TRUE(toolkit.messages.empty());
    EXPECT_FALSE(fs::exists(folder / "nastaveni.dat"));
}

} // namespace
} // namespace zorbinka
