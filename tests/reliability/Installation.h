#pragma once

// A copy of zorbinka.exe in a folder the test names, so the folder and nastaveni.dat can
// be prepared (or broken) before the program starts. The copy is started as a user
// starts it and is ended and cleared away with the object.

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zorbinka::reliability {

class Installation {
public:
    // A fresh folder of this name in the temp folder, holding a copy of the program.
    explicit Installation(const std::wstring& folderName);
    ~Installation();
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    bool installed() const { return installed_; }
    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path viewModePath() const { return folder_ / L"nastaveni.dat"; }

    // Puts these bytes in nastaveni.dat (replacing what is there).
    bool writeViewMode(const std::string& bytes) const;
    // The bytes of nastaveni.dat, nothing when there is no such file or it cannot be read.
    std::optional<std::string> viewModeBytes() const;

    // Starts the program and waits up to `timeout` for its first window on screen; the
    // time that took is kept in startTime().
    bool start(std::chrono::milliseconds timeout = std::chrono::seconds(15));
    std::chrono::milliseconds startTime() const { return startTime_; }
    DWORD id() const { return processId_; }
    HANDLE process() const { return process_; }
    bool running() const;

    HWND standardView() const;
    HWND extendedView() const;
    HWND aboutWindow() const;
    // The message boxes and other dialogs the program shows.
    std::vector<HWND> dialogs() const;

private:
    std::filesystem::path folder_;
    bool installed_ = false;
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
    std::chrono::milliseconds startTime_{0};
};

} // namespace zorbinka::reliability
