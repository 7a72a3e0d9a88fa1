// Faults around nastaveni.dat and the program's folder: whatever the file system does,
// the program starts, shows no message, switches views, keeps sampling, and leaves the
// file as it should be, or with the right word when the platform let the write through.

#include "e2e/Poll.h"
#include "reliability/Checks.h"
#include "reliability/Installation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>

namespace zorbinka::reliability {
namespace {

using namespace e2e;

// Optional so they compare directly with viewModeBytes, which gives std::nullopt when no file is
// there.
const std::optional<std::string> advFile = "Adv\r\n";
const std::optional<std::string> stdFile = "Std\r\n";

// The program after a fault: running, no message, one view that answers and follows the
// pointer.
void expectWorking(const Installation& program) {
    // An ASSERT in this void helper returns only from the helper, so the calling test carries on
    // after it.
    ASSERT_TRUE(program.running()) << "the program ended";
    EXPECT_TRUE(program.dialogs().empty()) << "the program showed a message";
    const View view = shownView(program);
    // Both views at once, or neither, fails here before formOf would give nullptr.
    ASSERT_TRUE(view == View::Standard || view == View::Extended) << "on screen: " << view;
    const HWND form = formOf(program, view);
    EXPECT_TRUE(answers(form)) << view << " does not answer";
    EXPECT_TRUE(followsPointer(form, view)) << view << " does not follow the pointer";
}

// True when this process can open the file for writing: whether the platform enforces
// what the test set up at all.
bool canWrite(const std::filesystem::path& path) {
    // Shares read and write so the probe does not clash with the program's own handles, and
    // OPEN_EXISTING never creates the file.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

TEST(FileFaults, ReadOnlyFileStaysAsItWasAndTheNextWriteWorksOnceItIsWritable) {
    Installation program(L"read-only");
    ASSERT_TRUE(program.writeViewMode("Adv\r\n"));
    ASSERT_TRUE(SetFileAttributesW(program.viewModePath().c_str(), FILE_ATTRIBUTE_READONLY));
    // Decides the expected bytes below: refused keeps "Adv", let through gives "Std".
    const bool enforced = !canWrite(program.viewModePath());
    std::cout << "[ figures  ] writes to a read-only file are " << (enforced ? "refused" : "let through")
              << " here\n";
    ASSERT_TRUE(program.start()) << "the program did not start";
    EXPECT_EQ(shownView(program), View::Extended) << "a read-only file is still read";

    ASSERT_TRUE(switchViews(program));
    // Started extended, now standard: the file holds "Adv\r\n" when the write was refused and
    // "Std\r\n" when it went through.
    EXPECT_EQ(program.viewModeBytes(), enforced ? advFile : stdFile);
    // The read-only attribute survives either way.
    EXPECT_TRUE(GetFileAttributesW(program.viewModePath().c_str()) & FILE_ATTRIBUTE_READONLY);
    expectWorking(program);

    // Back to extended while still read-only, then the attribute is cleared and the switch to
    // standard must write "Std\r\n", proving one refused write does not stop later ones.
    ASSERT_TRUE(switchViews(program));
    ASSERT_TRUE(SetFileAttributesW(program.viewModePath().c_str(), FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(switchViews(program));
    EXPECT_EQ(program.viewModeBytes(), stdFile) << "a write after a refused one failed";
    expectWorking(program);
}

TEST(FileFaults, FolderThatCannotBeWrittenLeavesNoFile) {
    Installation program(L"read-only folder");
    ASSERT_TRUE(SetFileAttributesW(program.folder().c_str(), FILE_ATTRIBUTE_READONLY));
    const auto probe = program.folder() / L"probe.tmp";
    const HANDLE file =
        CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A new file made inside the folder means it cannot be made unwritable here, so the probe is
    // removed and the test skipped.
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        DeleteFileW(probe.c_str());
        GTEST_SKIP() << "a read-only folder still takes new files here (Wine lets a root user write into any "
                        "folder), so an unwritable folder cannot be made";
    }
    ASSERT_TRUE(program.start()) << "the program did not start";
    ASSERT_TRUE(switchViews(program));
    expectWorking(program);
    ASSERT_TRUE(switchViews(program));
    // After two switches, nothing was created in the folder.
    EXPECT_EQ(program.viewModeBytes(), std::nullopt);
    expectWorking(program);
}

// Another program holds the file open and shares nothing.
class FileHeldOpen {
public:
    // Share mode 0: every other open of the file fails until release().
    explicit FileHeldOpen(const std::filesystem::path& path)
        : handle_(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~FileHeldOpen() { release(); }
    FileHeldOpen(const FileHeldOpen&) = delete;
    FileHeldOpen& operator=(const FileHeldOpen&) = delete;
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
    void release() {
        if (held())
            CloseHandle(handle_);
        // Clearing the handle lets the destructor call release() again after an explicit release
        // without closing twice.
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

TEST(FileFaults, FileHeldWithoutSharingKeepsItsWordAndWritesResumeWhenReleased) {
    Installation program(L"held");
    ASSERT_TRUE(program.writeViewMode("Std\r\n"));
    ASSERT_TRUE(program.start()) << "the program did not start";
    ASSERT_TRUE(switchViews(program));
    // Started standard and switched once, so "Adv\r\n" was written while the file was still free.
    ASSERT_EQ(program.viewModeBytes(), advFile);

    FileHeldOpen hold(program.viewModePath());
    ASSERT_TRUE(hold.held());
    // Three switches while held (standard, extended, standard) must each complete although none
    // can write.
    ASSERT_TRUE(switchViews(program)) << "a locked file stopped the switch to the standard view";
    expectWorking(program);
    ASSERT_TRUE(switchViews(program)) << "a locked file stopped the switch to the extended view";
    ASSERT_TRUE(switchViews(program));
    hold.release();
    // Still the "Adv" written before the hold, not any of the three held switches.
    EXPECT_EQ(program.viewModeBytes(), advFile) << "the locked file was changed";

    ASSERT_TRUE(switchViews(program));
    // Standard to extended writes "Adv", the same as the file already holds, so only the next
    // switch shows whether writing resumed.
    EXPECT_EQ(program.viewModeBytes(), advFile);
    ASSERT_TRUE(switchViews(program));
    EXPECT_EQ(program.viewModeBytes(), stdFile) << "writing did not resume once the file was free";
    expectWorking(program);
}

TEST(FileFaults, FileHeldWithoutSharingAtStartOpensTheStandardView) {
    Installation program(L"held at start");
    ASSERT_TRUE(program.writeViewMode("Adv\r\n"));
    FileHeldOpen hold(program.viewModePath());
    ASSERT_TRUE(hold.held());
    ASSERT_TRUE(program.start()) << "the program did not start";
    std::cout << "[ figures  ] start with the file locked: " << program.startTime().count() << " ms\n";
    // A file that cannot be opened is treated as absent, giving the standard view.
    EXPECT_EQ(shownView(program), View::Standard);
    expectWorking(program);
    hold.release();
    // The start changed nothing in the held file.
    EXPECT_EQ(program.viewModeBytes(), advFile);
}

TEST(FileFaults, FileThatIsAFolderStaysAFolder) {
    Installation program(L"folder as file");
    // A directory stands where the view file would be.
    ASSERT_TRUE(std::filesystem::create_directory(program.viewModePath()));
    ASSERT_TRUE(program.start()) << "the program did not start";
    EXPECT_EQ(shownView(program), View::Standard);
    ASSERT_TRUE(switchViews(program));
    expectWorking(program);
    ASSERT_TRUE(switchViews(program));
    expectWorking(program);
    // Two switches later the directory is still there, neither removed nor replaced.
    EXPECT_TRUE(std::filesystem::is_directory(program.viewModePath()));
}

TEST(FileFaults, HundredMegabytesWithoutALineEndStartQuicklyInTheStandardView) {
    // Measured in its own scope so the plain program is gone before the huge one starts.
    std::chrono::milliseconds plainStart{};
    {
        Installation plain(L"plain");
        ASSERT_TRUE(plain.start()) << "the program did not start";
        plainStart = plain.startTime();
    }
    Installation program(L"huge");
    {
        // "Adv" and then more of the same line: not the word, however long it gets.
        std::ofstream file(program.viewModePath(), std::ios::binary);
        file << "Adv";
        const std::string chunk(1 << 20, 'x');
        // 3 + 100 × 1,048,576 = 104,857,603 bytes, with no line end anywhere.
        for (int i = 0; i < 100; ++i)
            file << chunk;
        ASSERT_TRUE(file);
    }
    // The same deadline as any start once Wine is warm: the size must not show.
    ASSERT_TRUE(program.start(defaultTimeout)) << "no window within " << defaultTimeout.count() << " s";
    std::cout << "[ figures  ] start with no file: " << plainStart.count()
              << " ms; with 100 MB without a line end: " << program.startTime().count() << " ms\n";
    // The file's first line is not exactly "Adv", so the standard view opens.
    EXPECT_EQ(shownView(program), View::Standard);
    expectWorking(program);

    ASSERT_TRUE(switchViews(program));
    // The whole 100 MB file is replaced by exactly five bytes, not just its first line.
    EXPECT_EQ(program.viewModeBytes(), advFile);
    ASSERT_TRUE(switchViews(program));
    EXPECT_EQ(program.viewModeBytes(), stdFile);
}

TEST(FileFaults, FolderNameWithCzechLettersKeepsTheFileBesideTheProgram) {
    // The folder name holds letters outside ASCII.
    Installation program(L"Barvička ěščřžýáíé");
    ASSERT_TRUE(program.writeViewMode("Adv\r\n"));
    ASSERT_TRUE(program.start()) << "the program did not start";
    EXPECT_EQ(shownView(program), View::Extended) << "the file in the folder was not read";
    ASSERT_TRUE(switchViews(program));
    EXPECT_EQ(program.viewModeBytes(), stdFile);
    ASSERT_TRUE(switchViews(program));
    EXPECT_EQ(program.viewModeBytes(), advFile);
    expectWorking(program);
    // Nothing landed beside the folder under a name mangled on its way through a code page.
    std::error_code ignored;
    // The error_code keeps an unreadable parent folder from throwing; any plain file found there
    // fails with its path.
    for (const auto& entry : std::filesystem::directory_iterator(program.folder().parent_path(), ignored))
        EXPECT_TRUE(entry.is_directory()) << entry.path().string();
}

TEST(FileFaults, FileDeletedOrReplacedBetweenSwitchesIsWrittenAfresh) {
    Installation program(L"replaced");
    ASSERT_TRUE(program.start()) << "the program did not start";
    ASSERT_TRUE(switchViews(program));
    // With no file at start the standard view opens, and one switch writes "Adv".
    ASSERT_EQ(program.viewModeBytes(), advFile);

    // The view file is deleted, then the switch to standard must create it again.
    ASSERT_TRUE(DeleteFileW(program.viewModePath().c_str()));
    ASSERT_TRUE(switchViews(program));
    EXPECT_EQ(program.viewModeBytes(), stdFile) << "after the file was deleted";

    const auto other = program.folder() / L"other.tmp";
    // A file with extra lines is moved into place; the switch to extended must replace the whole
    // file with "Adv\r\n".
    std::ofstream(other, std::ios::binary) << "Std\r\nsomething else\r\n";
    ASSERT_TRUE(MoveFileExW(other.c_str(), program.viewModePath().c_str(), MOVEFILE_REPLACE_EXISTING));
    ASSERT_TRUE(switchViews(program));
    EXPECT_EQ(program.viewModeBytes(), advFile) << "after the file was replaced";

    ASSERT_TRUE(DeleteFileW(program.viewModePath().c_str()));
    // A directory put in the file's place survives the switch to standard.
    ASSERT_TRUE(std::filesystem::create_directory(program.viewModePath()));
    ASSERT_TRUE(switchViews(program));
    EXPECT_TRUE(std::filesystem::is_directory(program.viewModePath()));
    ASSERT_TRUE(RemoveDirectoryW(program.viewModePath().c_str()));
    ASSERT_TRUE(switchViews(program));
    // With the directory removed, the switch to extended writes the file again.
    EXPECT_EQ(program.viewModeBytes(), advFile) << "after a folder in the file's place was removed";
    expectWorking(program);
}

} // namespace
} // namespace zorbinka::reliability
