/*
 * Builds a throwaway copy of the program in the temp folder and clears it away with the object.
 * The constructor empties any leftover folder, recreates it and copies the program in; start
 * launches that copy only if the copy succeeded, then waits for a visible form and records how
 * long that took. The nastaveni.dat helpers read and write the file in that folder. The window
 * queries look up by the stored process id, which stays 0 until start has launched the process.
 */
#include "reliability/Installation.h"

#include "e2e/Poll.h"
#include "e2e/Program.h"
#include "e2e/WindowQuery.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace zorbinka::reliability {

using namespace e2e;

namespace {

// Read-only attributes the test set would stop the folder from being removed.
void clearAttributes(const std::filesystem::path& folder) {
    std::error_code ignored;
    // The root folder is reset first because the iterator visits only the entries below it, not
    // the folder itself.
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
}

} // namespace

Installation::Installation(const std::wstring& folderName) {
    becomeDpiAware();
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // With process id 4242 and name "storm" this gives <temp>\zorbinka-rel-4242\storm, so test
    // processes running side by side never share a folder.
    folder_ = std::filesystem::path(temp) / (L"zorbinka-rel-" + std::to_wstring(GetCurrentProcessId())) /
              folderName;
    std::error_code ignored;
    if (std::filesystem::exists(folder_, ignored)) {
        // A folder left by an earlier object of this name may hold read-only files that would make
        // remove_all fail.
        clearAttributes(folder_);
        std::filesystem::remove_all(folder_, ignored);
    }
    std::filesystem::create_directories(folder_, ignored);
    // FALSE lets the copy overwrite an existing file; a failed copy leaves installed_ false, and
    // start then refuses to run.
    installed_ = CopyFileW(programUnderTest().c_str(), (folder_ / L"zorbinka.exe").c_str(), FALSE) != FALSE;
}

Installation::~Installation() {
    // The process is ended first because Windows will not delete the file of a program that is
    // still running.
    endProcess(process_);
    std::error_code ignored;
    clearAttributes(folder_);
    std::filesystem::remove_all(folder_, ignored);
}

bool Installation::writeViewMode(const std::string& bytes) const {
    // Truncating ensures that shorter bytes fully replace longer contents instead of leaving a
    // tail behind.
    std::ofstream file(viewModePath(), std::ios::binary | std::ios::trunc);
    file << bytes;
    return static_cast<bool>(file);
}

std::optional<std::string> Installation::viewModeBytes() const {
    std::error_code ignored;
    // A missing file, or a directory of that name, gives nullopt rather than an empty string.
    if (!std::filesystem::is_regular_file(viewModePath(), ignored))
        return std::nullopt;
    std::ifstream file(viewModePath(), std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

bool Installation::start(std::chrono::milliseconds timeout) {
    if (!installed_)
        return false;
    // The clock starts before the launch, so startTime includes creating the process.
    const auto started = Clock::now();
    // Started from another folder, so the program must find its file beside itself.
    const StartedProcess launched = startProcess(folder_ / L"zorbinka.exe", folder_.parent_path());
    if (!launched.process)
        return false;
    process_ = launched.process;
    processId_ = launched.processId;
    // Success means that any window formsOf finds for this process id is visible, whichever window
    // that is.
    const bool shown = pollUntil(
        [this] {
            for (HWND form : formsOf(processId_))
                if (IsWindowVisible(form))
                    return true;
            return false;
        },
        timeout);
    // This is recorded even when polling times out, so a failed start leaves a time close to the
    // timeout.
    startTime_ = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    return shown;
}

bool Installation::running() const {
    return stillRunning(process_);
}

HWND Installation::standardView() const {
    return standardViewOf(processId_);
}

HWND Installation::extendedView() const {
    return extendedViewOf(processId_);
}

HWND Installation::aboutWindow() const {
    return aboutWindowOf(processId_);
}

std::vector<HWND> Installation::dialogs() const {
    // "#32770" is the system window class used by message boxes and dialog boxes.
    return windowsOf(processId_, "#32770");
}

} // namespace zorbinka::reliability
