#pragma once

// One run of the real zorbinka.exe: a copy of it in a fresh folder of its own (the
// view-mode file lives beside the program), started as a user would start it, ended
// and cleaned away when the object goes.

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace zorbinka::e2e {

// A file the run needs: the path in the environment variable `variable` (a Windows
// path, or a Unix path that Wine reaches through drive Z:), else `name` beside the
// test program.
std::filesystem::path testFile(const wchar_t* variable, const wchar_t* name);
// Where zorbinka.exe is: ZORBINKA_EXE, else beside the test program.
std::filesystem::path programUnderTest();

// A program started as a user starts it: by its full path, with `workingFolder` as its
// current folder. Its first thread's handle is closed; `process` is null when it did
// not start.
struct StartedProcess {
    HANDLE process = nullptr;
    DWORD processId = 0;
    DWORD threadId = 0;
};
StartedProcess startProcess(const std::filesystem::path& exe, const std::filesystem::path& workingFolder);
bool stillRunning(HANDLE process);
// Ends the process if it still runs and closes its handle.
void endProcess(HANDLE process);

class Program {
public:
    // Starts the program; `viewModeFile` is what nastaveni.dat holds before the start,
    // nothing for no file at all.
    explicit Program(std::optional<std::string> viewModeFile = std::nullopt);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return process_ != nullptr; }
    DWORD id() const { return processId_; }
    bool running() const;
    // True once the process has ended within `timeout`.
    bool exits(std::chrono::milliseconds timeout) const;

    // The bytes of nastaveni.dat now, nothing while there is no file.
    std::optional<std::string> viewModeFile() const;
    FILETIME viewModeFileTime() const;

    // The program's windows, null while there is none.
    HWND standardView() const;
    HWND extendedView() const;
    HWND aboutWindow() const;

    // True while one of the program's menus is open.
    bool menuShown() const;

    // Waits until the program shows a window after its start.
    bool waitForFirstWindow() const;

private:
    std::filesystem::path folder_;
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
};

} // namespace zorbinka::e2e
