/*
 * Checks where the screencast restore token lives and how it is stored and read. The path comes
 * from an absolute state folder, or otherwise from the home folder plus .local/state. Each file
 * test gets its own randomly named folder under the temporary directory, removed afterwards. The
 * token path lies two folders deep there, so the first store must create them. A store replaces
 * the file, an empty token deletes it, and a load yields a token only for a regular file holding a
 * single line with a UUID.
 */
#include "platform/wayland/RestoreToken.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <sys/stat.h>

namespace zorbinka::wayland {
namespace {

namespace fs = std::filesystem;

// With both folders unset, home counts as empty and the result starts with a double slash.
TEST(RestoreTokenTest, LivesInTheStateFolder) {
    struct Case {
        const char* stateHome;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/eva/.st", "/home/eva", "/home/eva/.st/zorbinka/screencast-restore-token"},
        {nullptr, "/home/eva", "/home/eva/.local/state/zorbinka/screencast-restore-token"},
        {"", "/home/eva", "/home/eva/.local/state/zorbinka/screencast-restore-token"},
        // A relative folder is not taken: the folder would depend on where it started.
        {"state", "/home/eva", "/home/eva/.local/state/zorbinka/screencast-restore-token"},
        {nullptr, nullptr, "//.local/state/zorbinka/screencast-restore-token"},
    };
    // The streamed text names the failing inputs, printing unset for a null pointer.
    for (const Case& c : cases)
        EXPECT_EQ(restoreTokenPath(c.stateHome, c.home), c.expected)
            << (c.stateHome ? c.stateHome : "unset") << " " << (c.home ? c.home : "unset");
}

class RestoreTokenFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A random number keeps concurrent runs apart; a clash with an existing folder is not
        // checked for.
        folder_ = fs::temp_directory_path() / ("zorbinka-token-" + std::to_string(std::random_device{}()));
        path_ = (folder_ / "state" / "zorbinka" / "screencast-restore-token").string();
    }
    // remove_all clears the folders and any file, pipe or directory left even after a failed
    // assertion.
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
    std::string path_;
};

TEST_F(RestoreTokenFileTest, EachTokenReplacesTheLastAndOnlyTheUserReadsIt) {
    EXPECT_FALSE(loadRestoreToken(path_));
    ASSERT_TRUE(storeRestoreToken(path_, "8b770368-3896-4f8f-86ed-0ff293242774"));
    EXPECT_EQ(loadRestoreToken(path_), "8b770368-3896-4f8f-86ed-0ff293242774");
    // Masking with perms::all compares only the permission bits: the file must be 0600 and its
    // zorbinka folder 0700.
    EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(fs::path(path_).parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);

    ASSERT_TRUE(storeRestoreToken(path_, "0b1c54f4-5b7e-4b8e-9a43-2f1f6f3b5a10"));
    EXPECT_EQ(loadRestoreToken(path_), "0b1c54f4-5b7e-4b8e-9a43-2f1f6f3b5a10");
    // A start that gave no token leaves none behind.
    ASSERT_TRUE(storeRestoreToken(path_, ""));
    // The store still reports success while leaving no file at all rather than an empty one.
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(RestoreTokenFileTest, AFileOfAnythingButOneLineWithAUuidGivesNoToken) {
    fs::create_directories(fs::path(path_).parent_path());
    const std::string uuid = "8b770368-3896-4f8f-86ed-0ff293242774";
    // Each content is an empty file, a lone newline, two lines, an embedded NUL, a control
    // sequence, a plain word, a cut UUID, a UUID with a second line, leading non-text bytes, or a
    // UUID padded by ten megabytes of spaces.
    for (const std::string& contents :
         {std::string(""), std::string("\n"), std::string("a\nb"), std::string("tok\0en", 6),
          std::string("\x1b[2J"), std::string("second"), uuid.substr(0, 20), uuid + "\nmore",
          std::string("\xff\xfe") + uuid, uuid + std::string(10 * 1024 * 1024, ' ')}) {
        // The temporary stream truncates, writes and closes within the statement, so the load sees
        // the whole contents.
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << contents;
        EXPECT_FALSE(loadRestoreToken(path_)) << contents.size() << " bytes: " << contents.substr(0, 40);
    }
    // A trailing carriage return and newline are accepted and stripped from the token.
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << uuid << "\r\n";
    EXPECT_EQ(loadRestoreToken(path_), uuid);
}

// What is not a regular file is passed over at once: reading a named pipe nobody writes
// to would never end.
TEST_F(RestoreTokenFileTest, ANamedPipeOrAFolderGivesNoTokenWithoutWaiting) {
    fs::create_directories(fs::path(path_).parent_path());
    ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
    EXPECT_FALSE(loadRestoreToken(path_));
    fs::remove(path_);
    // The same path as a directory must also give no token.
    fs::create_directory(path_);
    EXPECT_FALSE(loadRestoreToken(path_));
}

} // namespace
} // namespace zorbinka::wayland
