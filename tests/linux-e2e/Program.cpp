/*
 * Builds and runs the program under test inside a fresh sandbox folder. The constructor puts the
 * program in place and writes any requested view-mode files. It does this by copying the program,
 * extracting the package with dpkg-deb, or running cmake --install. `start()` forks and executes
 * the program with its XDG homes pointed into the sandbox and its stderr sent to a file there.
 * `running()` and `exits()` reap the child and keep its exit code. The /proc readers report CPU
 * time, resident memory and open descriptors. Calls go in order: construct, check `installed()`,
 * `start()`, then query.
 */
#include "linux-e2e/Program.h"

#include "linux-e2e/Accessible.h"
#include "linux-e2e/Poll.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <linux/capability.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

// `start()` copies the test process's environment from here.
extern char** environ;

namespace zorbinka::linux_e2e {

namespace fs = std::filesystem;

namespace {

fs::path freshSandbox() {
    // The process id, together with this per-process counter, gives every `Program` in the process
    // a folder of its own. `remove_all` clears a folder left behind by an earlier process with the
    // same id.
    static std::atomic<int> counter{0};
    // The session's own temporary folder ($TMPDIR), cleared with the session.
    const fs::path folder = fs::temp_directory_path() / ("zorbinka-linux-e2e-" + std::to_string(getpid()) +
                                                         "-" + std::to_string(++counter));
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
    return folder;
}

bool writeBytes(const fs::path& file, const std::string& bytes) {
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    // Binary mode with truncation writes the bytes exactly as given, for example "Adv\r\n".
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

// Gives every folder below `root` its owner's write permission back, so it can go.
void makeRemovable(const fs::path& root) {
    std::error_code ignored;
    // A folder whose write permission was removed, for example by `setFolderWritable(false)`,
    // blocks `remove_all` from deleting its entries.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        if (it->is_directory(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
}

// The fields of /proc/<pid>/stat after the process name: the third field comes first.
std::vector<std::string> statFields(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string line((std::istreambuf_iterator<char>(in)), {});
    // The name in parentheses may itself contain spaces or ')'. Splitting after the last ')' keeps
    // the numbered fields in place.
    const auto close = line.rfind(')');
    std::vector<std::string> fields;
    if (close == std::string::npos)
        return fields;
    std::istringstream rest(line.substr(close + 1));
    for (std::string field; rest >> field;)
        fields.push_back(field);
    return fields;
}

} // namespace

fs::path programUnderTest() {
    const char* path = std::getenv("ZORBINKA_PROGRAM");
    std::error_code ignored;
    // An unset or empty variable, or a path that is not a regular file, gives an empty path.
    if (!path || !*path || !fs::is_regular_file(path, ignored))
        return {};
    return path;
}

fs::path builtPackage() {
    const char* folder = std::getenv("ZORBINKA_PACKAGE_FOLDER");
    if (!folder || !*folder)
        return {};
    std::error_code error;
    fs::path found;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("zorbinka_") && name.ends_with(".deb")) {
            // The result is empty when no `zorbinka_*.deb` is in the folder.
            if (!found.empty())
                return {}; // more than one: which was built is unclear
            found = entry.path();
        }
    }
    return found;
}

std::optional<CmakeInstall> installBuild() {
    const char* cmake = std::getenv("ZORBINKA_CMAKE");
    const char* build = std::getenv("ZORBINKA_BUILD_FOLDER");
    std::error_code ignored;
    // Both variables must be set, to an existing file and an existing folder.
    if (!cmake || !build || !fs::is_regular_file(cmake, ignored) || !fs::is_directory(build, ignored))
        return std::nullopt;
    return CmakeInstall{cmake, build};
}

Program::Program(ProgramSetup setup)
    : sandbox_(freshSandbox()), folder_(sandbox_ / setup.folderName), configHome_(sandbox_ / "config"),
      dataHome_(sandbox_ / "data"), withDisplay_(setup.withDisplay) {
    const fs::path source = programUnderTest();
    std::error_code error;
    fs::create_directories(configHome_, error);
    fs::create_directories(dataHome_, error);
    if (setup.package || setup.cmakeInstall) {
        const fs::path root = sandbox_ / "root";
        // The package and the install both put the program at `root/usr/bin/zorbinka`, in place of
        // `setup.folderName`.
        prefix_ = root / "usr";
        folder_ = prefix_ / "bin";
        std::string command;
        if (setup.package) {
            command = "dpkg-deb -x '" + setup.package->string() + "' '" + root.string() + "'";
        } else if (const auto install = installBuild()) {
            command = "'" + install->cmake.string() + "' --install '" + install->buildFolder.string() +
                      "' --prefix '" + prefix_.string() + "' >/dev/null";
        } else {
            return;
        }
        // A failing command, or one that leaves no program in the bin folder, returns before
        // `installed_` is set.
        if (std::system(command.c_str()) != 0 || !fs::exists(folder_ / "zorbinka"))
            return;
    } else {
        fs::create_directories(folder_, error);
        if (source.empty() || !fs::copy_file(source, folder_ / "zorbinka", error))
            return;
    }
    // `installed_` is assigned only here, so every early return above skips it, and `start()` then
    // refuses to run.
    installed_ = (!setup.viewModeFile || writeBytes(viewModePath(), *setup.viewModeFile)) &&
                 (!setup.xdgViewModeFile || writeBytes(xdgViewModePath(), *setup.xdgViewModeFile));
}

Program::~Program() {
    // The child is killed and waited for, so no zombie process is left behind.
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    // `makeRemovable` must run before `remove_all`, or a folder left read-only stays behind.
    makeRemovable(sandbox_);
    std::error_code ignored;
    fs::remove_all(sandbox_, ignored);
}

bool Program::setFolderWritable(bool writable) const {
    std::error_code error;
    // The write bit is added or removed for owner, group and others together.
    fs::permissions(folder_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    writable ? fs::perm_options::add : fs::perm_options::remove, error);
    return !error;
}

bool Program::start(bool waitForWindow, std::chrono::milliseconds timeout) {
    if (!installed_ || pid_ > 0)
        return false;
    // Everything the child needs is made before the fork.
    const std::string exe = (folder_ / "zorbinka").string();
    const std::string stderrPath = (sandbox_ / "stderr.txt").string();
    std::vector<std::string> environment;
    // The environment is built before the fork. The test process may run other threads, such as a
    // `PixelPattern` painter, and a child of a threaded process should not allocate memory after
    // the fork.
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        // `rfind(…, 0) == 0` tests for a prefix. The XDG homes are replaced by the sandbox
        // folders, and the display variables are dropped when no display is wanted.
        if (entry.rfind("XDG_CONFIG_HOME=", 0) == 0 || entry.rfind("XDG_DATA_HOME=", 0) == 0 ||
            (!withDisplay_ && (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0)))
            continue;
        environment.push_back(entry);
    }
    environment.push_back("XDG_CONFIG_HOME=" + configHome_.string());
    environment.push_back("XDG_DATA_HOME=" + dataHome_.string());
    std::vector<char*> envp;
    // `envp` points into `environment`, which stays alive in this frame until `execve`.
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};

    const auto started = Clock::now();
    pid_ = fork();
    if (pid_ == 0) {
        // As root, give up overriding file permissions (a no-op for other users).
        prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
        prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
        // If the file cannot be opened, the child keeps the inherited stderr.
        const int errorFile = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (errorFile >= 0) {
            dup2(errorFile, STDERR_FILENO);
            close(errorFile);
        }
        // Started from another folder, so the program must find its file beside itself.
        if (chdir(sandbox_.c_str()) != 0)
            _exit(126);
        execve(exe.c_str(), argv, envp.data());
        _exit(127);
    }
    if (pid_ < 0) {
        // After a failed fork, `pid_` is reset to 0 so the destructor sends no signal.
        pid_ = 0;
        return false;
    }
    if (!waitForWindow)
        return true;
    const bool shown = pollUntil(
        [&] {
            // A program that has already ended stops counting as starting. The poll then runs on
            // until its timeout and returns false.
            if (!running())
                return false;
            for (const Accessible& window : applicationOf(pid_).children())
                if (window.shown())
                    return true;
            return false;
        },
        timeout);
    // The start time is kept even when no window was shown. It includes the time spent waiting on
    // the accessibility tree.
    startTime_ = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    return shown;
}

bool Program::running() {
    if (pid_ <= 0 || reaped_)
        return false;
    int status = 0;
    // `WNOHANG` returns 0 while the child runs. Any result other than the child's id counts as
    // still running.
    if (waitpid(pid_, &status, WNOHANG) != pid_)
        return true;
    // `reaped_` prevents a second `waitpid` on an id that has already been reaped.
    reaped_ = true;
    // Only a normal exit sets `exitCode_`, so a death by signal leaves it empty.
    if (WIFEXITED(status))
        exitCode_ = WEXITSTATUS(status);
    return false;
}

bool Program::exits(std::chrono::milliseconds timeout) {
    return pollUntil([this] { return !running(); }, timeout);
}

std::string Program::errorOutput() const {
    // A missing or unreadable file gives an empty string.
    return bytesOf(sandbox_ / "stderr.txt").value_or("");
}

std::optional<std::string> Program::bytesOf(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns the modification time in nanoseconds, or 0 when `stat` fails. For example, 2 s and 5 ns
// give 2000000005.
std::int64_t Program::changeTimeOf(const fs::path& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0)
        return 0;
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

double Program::cpuSeconds() const {
    // An unreadable stat file, for example once the process is gone, gives no fields and 0
    // seconds.
    const auto fields = statFields(pid_);
    // utime and stime are the 14th and 15th fields.
    if (fields.size() < 13)
        return 0;
    // `fields[0]` is field 3, so indexes 11 and 12 are fields 14 and 15. For example, 150 ticks at
    // 100 ticks per second give 1.5 s.
    const double ticks = std::stod(fields[11]) + std::stod(fields[12]);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long Program::residentKB() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

int Program::openDescriptors() const {
    std::error_code error;
    int count = 0;
    // The count stops at the first error, so a process that cannot be read gives 0.
    for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", error);
         !error && it != fs::directory_iterator(); it.increment(error))
        ++count;
    return count;
}

} // namespace zorbinka::linux_e2e
