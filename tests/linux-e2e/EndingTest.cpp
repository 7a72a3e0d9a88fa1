// Ending at once (Ctrl+X, or the window manager's close of the extended view) on
// desktops with and without a clipboard manager: every window leaves the screen at once,
// whatever the manager does with the hand-over; the copied text outlives the program
// where a manager keeps it; and nothing waits for a manager when the program no longer
// owns the clipboard. The times from the key until the windows are gone and until the
// process has ended are printed.

#include "linux-e2e/Clipboard.h"
#include "linux-e2e/Desktop.h"
#include "linux-e2e/Input.h"
#include "linux-e2e/Poll.h"
#include "linux-e2e/Session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace zorbinka::linux_e2e {
namespace {

namespace fs = std::filesystem;

enum class Manager { None, XfceClipman, Parcellite };

const char* programOf(Manager manager) {
    return manager == Manager::XfceClipman ? "xfce4-clipman" : "parcellite";
}

// A clipboard manager as a new user's desktop starts it: its own program with no
// settings of its own (a fresh home and XDG folders, so no history is carried from one
// case to the next), in this session's X display and D-Bus.
//
// Neither needs more than that here. xfce4-clipman reads its settings through xfconfd,
// which the session bus starts for it; it warns that it cannot register its
// GApplication, and with no notification area to hold its icon it quits 60 s after its
// start, long after a case is over. Parcellite keeps one instance a machine: it looks
// for another process of its name and, finding one, only hands its input over and ends.
class ClipboardManager {
public:
    explicit ClipboardManager(Manager manager) : manager_(manager) {
        if (manager == Manager::None)
            return;
        home_ = fs::temp_directory_path() /
                ("zorbinka-manager-" + std::to_string(getpid()) + "-" + std::to_string(++started_));
        std::error_code ignored;
        fs::remove_all(home_, ignored);
        for (const char* folder : {"config", "cache", "data"})
            fs::create_directories(home_ / folder, ignored);
        std::vector<std::string> environment;
        for (char** variable = environ; *variable; ++variable) {
            const std::string entry = *variable;
            if (!entry.starts_with("HOME=") && !entry.starts_with("XDG_CONFIG_HOME=") &&
                !entry.starts_with("XDG_CACHE_HOME=") && !entry.starts_with("XDG_DATA_HOME="))
                environment.push_back(entry);
        }
        environment.push_back("HOME=" + home_.string());
        environment.push_back("XDG_CONFIG_HOME=" + (home_ / "config").string());
        environment.push_back("XDG_CACHE_HOME=" + (home_ / "cache").string());
        environment.push_back("XDG_DATA_HOME=" + (home_ / "data").string());
        std::vector<char*> envp;
        for (auto& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        const std::string name = programOf(manager);
        const std::string log = (home_ / "output.txt").string();
        char* argv[] = {const_cast<char*>(name.c_str()), nullptr};

        pid_ = fork();
        if (pid_ == 0) {
            // Its warnings go to a file, not the test's output; it reads nothing.
            const int nothing = open("/dev/null", O_RDONLY);
            if (nothing >= 0) {
                dup2(nothing, STDIN_FILENO);
                close(nothing);
            }
            const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (output >= 0) {
                dup2(output, STDOUT_FILENO);
                dup2(output, STDERR_FILENO);
                close(output);
            }
            execvpe(name.c_str(), argv, envp.data());
            _exit(127);
        }
    }
    ~ClipboardManager() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            if (!exited(2s))
                kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        if (!home_.empty())
            fs::remove_all(home_, ignored);
    }
    ClipboardManager(const ClipboardManager&) = delete;
    ClipboardManager& operator=(const ClipboardManager&) = delete;

    bool running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
    std::string output() const { return Program::bytesOf(home_ / "output.txt").value_or(""); }

    // The manager is at work. xfce4-clipman takes the clipboard manager's selection, to
    // which GTK hands the clipboard over. Parcellite takes none: it reads the clipboard
    // twice a second, writes each new text to its history file and, should the
    // clipboard lose its owner, puts the latest text back ("Restore Empty", on from the
    // start); that is checked with a text of the tests' own.
    ::testing::AssertionResult atWork() const {
        if (manager_ == Manager::XfceClipman) {
            if (pollUntil([] { return selectionHasOwner("CLIPBOARD_MANAGER"); }, 10s))
                return ::testing::AssertionSuccess();
            return failure("nobody took CLIPBOARD_MANAGER");
        }
        const std::string text = "kept after its owner went";
        if (!setClipboardText(text))
            return failure("the tests cannot own the clipboard");
        if (!pollUntil([&] { return keeps(text); }, 10s))
            return failure("the tests' text never reached the manager's history");
        releaseClipboard();
        const auto restored = eventually([] { return clipboardText(); }, std::optional(text), 5s);
        if (restored != text)
            return failure("the clipboard holds " + ::testing::PrintToString(restored) +
                           " once its owner went");
        return ::testing::AssertionSuccess();
    }

    // The manager has the text in its keeping before anyone hands it over: parcellite's
    // history file holds it. xfce4-clipman asks for the text at the hand-over.
    bool keeps(const std::string& text) const {
        if (manager_ != Manager::Parcellite)
            return true;
        const auto history = Program::bytesOf(home_ / "data" / "parcellite" / "history");
        return history && history->find(text) != std::string::npos;
    }

private:
    ::testing::AssertionResult failure(const std::string& what) const {
        return ::testing::AssertionFailure() << programOf(manager_) << (running() ? " runs" : " has ended")
                                             << ", but " << what << "; its output:\n"
                                             << output();
    }

    bool exited(Clock::duration timeout) const {
        return pollUntil([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, timeout);
    }

    static inline int started_ = 0;
    Manager manager_;
    fs::path home_;
    pid_t pid_ = 0;
};

const std::string sentinel = "another program's text";

struct EndingCase {
    const char* name;
    Manager manager;
    // How the user ends the program from the extended view.
    void (*end)();
    // The program's copy is still on the clipboard at the end; else another program has
    // taken the clipboard since.
    bool programOwnsClipboard;
    // What the clipboard holds once the program has ended; nothing for no owner.
    std::optional<std::string> clipboardAfter;
    // The longest the process may take to end: GTK waits up to ten seconds for a
    // manager that takes the clipboard manager's selection; otherwise it ends at once.
    Clock::duration exitWithin;
};

void PrintTo(const EndingCase& c, std::ostream* out) {
    *out << c.name;
}

class EndingAtOnce : public ::testing::TestWithParam<EndingCase> {};

TEST_P(EndingAtOnce, EveryWindowLeavesTheScreenAtOnceAndTheClipboardKeepsWhatItShould) {
    const EndingCase& param = GetParam();
    if (param.manager != Manager::None) {
        const std::string program = programOf(param.manager);
        ASSERT_EQ(std::system(("command -v " + program + " >/dev/null").c_str()), 0)
            << program << " is not installed: scripts/install-deps.sh installs it";
    }
    // Whatever an earlier case left on the clipboard goes first.
    ASSERT_TRUE(setClipboardText("before the manager"));
    releaseClipboard();
    ClipboardManager manager(param.manager);
    if (param.manager != Manager::None) {
        ASSERT_TRUE(manager.atWork());
    }

    const auto program = startProgram(withViewModeFile("Adv\r\n"));
    ASSERT_TRUE(program);
    Ui ui(program->id());
    ASSERT_TRUE(lockExtendedViewOn(ui, MidPatch));
    clickOn(ui.copyPictureBeside(7)); // Hex
    ASSERT_EQ(eventually([] { return clipboardText(); }, std::optional<std::string>("C86427")), "C86427");
    ASSERT_TRUE(pollUntil([&] { return manager.keeps("C86427"); }, 10s)) << "the manager never read the copy";
    if (!param.programOwnsClipboard) {
        ASSERT_TRUE(setClipboardText(sentinel));
    }
    ASSERT_TRUE(ui.activate(View::Extended));
    const std::vector<XWindow> windows = shownWindowsAndFrames(program->id());
    ASSERT_FALSE(windows.empty());

    const auto pressed = Clock::now();
    param.end();
    const auto allGone = [&] {
        for (const XWindow window : windows)
            if (viewable(window))
                return false;
        return true;
    };
    const bool gone = pollUntil(allGone, 15s);
    const auto goneAfter = Clock::now() - pressed;
    const bool ended = program->exits(15s);
    const auto endedAfter = Clock::now() - pressed;
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    std::printf("[ figures  ] %s: the end key to every window gone %lld ms, to the process ended %lld ms\n",
                param.name, static_cast<long long>(duration_cast<milliseconds>(goneAfter).count()),
                static_cast<long long>(duration_cast<milliseconds>(endedAfter).count()));

    ASSERT_TRUE(gone) << "a window is still on screen";
    // A bound the user sees: the program must look ended at once.
    EXPECT_LE(goneAfter, 100ms) << "the windows stayed on screen after the key";
    ASSERT_TRUE(ended) << "the program is still running";
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_LE(endedAfter, param.exitWithin) << "the program waited before ending";

    EXPECT_EQ(eventually([] { return clipboardText(); }, param.clipboardAfter, 3s), param.clipboardAfter);
    if (param.manager != Manager::None) {
        EXPECT_TRUE(manager.running()) << "the manager ended: " << manager.output();
    }
}

void ctrlX() {
    pressKey(XK_x, Ctrl);
}

// The window manager's close of the extended view (openbox binds it to Alt+F4) ends the
// program the same way, from within the window's close handler.
void windowManagerClose() {
    pressKey(XK_F4, Alt);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, EndingAtOnce,
    ::testing::Values(
        EndingCase{"XfceClipman", Manager::XfceClipman, ctrlX, true, "C86427", 15s},
        EndingCase{"XfceClipmanWindowManagerClose", Manager::XfceClipman, windowManagerClose, true, "C86427",
                   15s},
        EndingCase{"Parcellite", Manager::Parcellite, ctrlX, true, "C86427", 1s},
        // Nobody keeps the text: it goes with the program.
        EndingCase{"NoManager", Manager::None, ctrlX, true, std::nullopt, 1s},
        EndingCase{"XfceClipmanAnotherProgramsText", Manager::XfceClipman, ctrlX, false, sentinel, 1s},
        EndingCase{"ParcelliteAnotherProgramsText", Manager::Parcellite, ctrlX, false, sentinel, 1s}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbinka::linux_e2e
