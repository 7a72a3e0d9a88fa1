#pragma once

// One run of the real program: a copy of the executable in a fresh folder of its own
// (the view-mode file lives beside the executable), or the program installed into a
// fresh prefix, with XDG folders of its own, started as a user would start it and ended
// and cleared away when the object goes.
//
// When the tests run as root, the program runs without the capabilities that let root
// ignore file permissions, so read-only files and folders stop it as they stop a user.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace zorbinka::linux_e2e {

// The executable under test: $ZORBINKA_PROGRAM; empty when that names no file.
std::filesystem::path programUnderTest();

struct ProgramSetup {
    // What nastaveni.dat holds beside the program before the start; nothing for no file.
    std::optional<std::string> viewModeFile;
    // The same for the file in the XDG folder ($XDG_CONFIG_HOME/zorbinka/).
    std::optional<std::string> xdgViewModeFile;
    // The folder's name: a folder with Czech letters in its name is a case of its own.
    std::string folderName = "zorbinka";
    bool withDisplay = true;
    // The program as a user installs it: this Debian package unpacked into a root of its
    // own, run in place from its bin folder, which its user may write to.
    std::optional<std::filesystem::path> package;
    // Or as `cmake --install` puts it into a prefix of its own, from the build folder of
    // installBuild(), run in place the same way.
    bool cmakeInstall = false;
};

// The Debian package the build made: the one zorbinka_*.deb in $ZORBINKA_PACKAGE_FOLDER;
// empty when there is none.
std::filesystem::path builtPackage();

// How to install the build: $ZORBINKA_CMAKE and $ZORBINKA_BUILD_FOLDER; empty when either
// names nothing.
struct CmakeInstall {
    std::filesystem::path cmake;
    std::filesystem::path buildFolder;
};
std::optional<CmakeInstall> installBuild();

// The usual setup with nastaveni.dat beside the program holding these bytes.
inline ProgramSetup withViewModeFile(std::optional<std::string> bytes) {
    ProgramSetup setup;
    setup.viewModeFile = std::move(bytes);
    return setup;
}

class Program {
public:
    explicit Program(ProgramSetup setup = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The copy is in place and the files are written.
    bool installed() const { return installed_; }
    const std::filesystem::path& folder() const { return folder_; }
    // The prefix an installed program lives under (<root>/usr); empty for a copy.
    const std::filesystem::path& prefix() const { return prefix_; }
    std::filesystem::path viewModePath() const { return folder_ / "nastaveni.dat"; }
    std::filesystem::path xdgViewModePath() const { return configHome_ / "zorbinka" / "nastaveni.dat"; }
    const std::filesystem::path& configHome() const { return configHome_; }
    const std::filesystem::path& dataHome() const { return dataHome_; }
    // Makes the program's folder read-only (or writable again) before or during the run.
    bool setFolderWritable(bool writable) const;

    // Starts the program; when `waitForWindow`, waits until it shows a window through the
    // accessibility tree and keeps how long that took.
    bool start(bool waitForWindow = true, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    std::chrono::milliseconds startTime() const { return startTime_; }

    pid_t id() const { return pid_; }
    bool running();
    // True once the process has ended within `timeout`.
    bool exits(std::chrono::milliseconds timeout);
    // The exit code once it has ended on its own; nothing while it runs or after a signal.
    std::optional<int> exitCode() const { return exitCode_; }
    // What it wrote on its standard error output so far.
    std::string errorOutput() const;

    // The bytes of a file now, nothing while there is no file (or it cannot be read).
    static std::optional<std::string> bytesOf(const std::filesystem::path& file);
    std::optional<std::string> viewModeFile() const { return bytesOf(viewModePath()); }
    std::optional<std::string> xdgViewModeFile() const { return bytesOf(xdgViewModePath()); }
    // The file's last change in nanoseconds; 0 when there is none.
    static std::int64_t changeTimeOf(const std::filesystem::path& file);

    // The process's figures from /proc: processor time (user + system) in seconds,
    // resident memory in KiB and open file descriptors.
    double cpuSeconds() const;
    long residentKB() const;
    int openDescriptors() const;

private:
    std::filesystem::path sandbox_;
    std::filesystem::path folder_;
    std::filesystem::path prefix_;
    std::filesystem::path configHome_;
    std::filesystem::path dataHome_;
    bool installed_ = false;
    bool withDisplay_ = true;
    pid_t pid_ = 0;
    bool reaped_ = false;
    std::optional<int> exitCode_;
    std::chrono::milliseconds startTime_{0};
};

} // namespace zorbinka::linux_e2e
