/*
 * Starts a copy of the program under test in a fresh temporary folder, optionally with a view-mode
 * file beside it. It gives the test that process, its windows and the file. The paths of the
 * executable and of other test files come from environment variables, or else from the test's own
 * folder. The destructor ends the process if it still runs and removes the folder. If the start
 * fails, process_ stays null and processId_ stays zero.
 */
#include "e2e/Program.h"

#include "e2e/Poll.h"
#include "e2e/WindowQuery.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <system_error>

namespace zorbinka::e2e {

namespace {

std::wstring environmentVariable(const wchar_t* name) {
    // The first call returns the size including the terminator, and the second returns the length
    // without it. For example, "abc" gives n = 4, resized to 3. An unset variable gives n = 0.
    const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0)
        return {};
    std::wstring value(n, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), n));
    return value;
}

std::filesystem::path ownFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

// The process id and a per-process counter give each Program its own folder, such as
// zorbinka-e2e-1234-1 and then -2. A leftover folder of the same name is removed first.
std::filesystem::path freshFolder() {
    static std::atomic<int> counter{0};
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const auto folder =
        std::filesystem::path(temp) /
        (L"zorbinka-e2e-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter));
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    return folder;
}

constexpr wchar_t viewModeName[] = L"nastaveni.dat";

} // namespace

std::filesystem::path testFile(const wchar_t* variable, const wchar_t* name) {
    std::wstring path = environmentVariable(variable);
    if (path.empty())
        return ownFolder() / name;
    // A path starting with '/' has its slashes turned and Z: prefixed. For example, "/tmp/a.dll"
    // becomes "Z:\tmp\a.dll".
    if (path.front() == L'/') {
        for (auto& c : path)
            if (c == L'/')
                c = L'\\';
        path = L"Z:" + path;
    }
    return path;
}

std::filesystem::path programUnderTest() {
    return testFile(L"ZORBINKA_EXE", L"zorbinka.exe");
}

StartedProcess startProcess(const std::filesystem::path& exe, const std::filesystem::path& workingFolder) {
    // The quotes keep a path with spaces as one argument. CreateProcessW needs a writable command
    // line, hence the std::wstring.
    std::wstring commandLine = L"\"" + exe.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        workingFolder.c_str(), &startup, &info))
        return {};
    // Only the process handle is kept. On failure the returned process is null.
    CloseHandle(info.hThread);
    return {info.hProcess, info.dwProcessId, info.dwThreadId};
}

bool stillRunning(HANDLE process) {
    // A zero wait that times out means the process has not ended.
    return process && WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
}

void endProcess(HANDLE process) {
    if (!process)
        return;
    if (stillRunning(process)) {
        // The process is terminated with exit code 1, then given up to ten seconds to end before
        // its handle is closed.
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 10000);
    }
    CloseHandle(process);
}

Program::Program(std::optional<std::string> viewModeFile) : folder_(freshFolder()) {
    becomeDpiAware();
    const auto exe = folder_ / L"zorbinka.exe";
    // Copying may overwrite an existing file. A failed copy leaves process_ null, so running() and
    // exits() return false.
    if (!CopyFileW(programUnderTest().c_str(), exe.c_str(), FALSE))
        return;
    if (viewModeFile) {
        std::ofstream file(folder_ / viewModeName, std::ios::binary);
        file << *viewModeFile;
    }
    // Started from another folder, so the program must find its file beside itself.
    const StartedProcess started = startProcess(exe, folder_.parent_path());
    if (!started.process)
        return;
    process_ = started.process;
    processId_ = started.processId;
    // Waits up to ten seconds for the program's first input idle.
    WaitForInputIdle(process_, 10000);
}

Program::~Program() {
    endProcess(process_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

bool Program::running() const {
    return stillRunning(process_);
}

bool Program::exits(std::chrono::milliseconds timeout) const {
    // True only when the process ends within `timeout`.
    return process_ && WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

std::optional<std::string> Program::viewModeFile() const {
    std::ifstream file(folder_ / viewModeName, std::ios::binary);
    if (!file)
        return std::nullopt;
    // Reads the whole file byte for byte.
    return std::string(std::istreambuf_iterator<char>(file), {});
}

FILETIME Program::viewModeFileTime() const {
    // The zeroed data makes a failed lookup return a zero FILETIME.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW((folder_ / viewModeName).c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

HWND Program::standardView() const {
    return standardViewOf(processId_);
}

HWND Program::extendedView() const {
    return extendedViewOf(processId_);
}

HWND Program::aboutWindow() const {
    return aboutWindowOf(processId_);
}

bool Program::menuShown() const {
    // "#32768" is the system class of pop-up menus.
    for (HWND menu : windowsOf(processId_, "#32768"))
        if (IsWindowVisible(menu))
            return true;
    return false;
}

// Allows 15 seconds, longer than the default timeout, for the first visible form.
bool Program::waitForFirstWindow() const {
    return pollUntil(
        [this] {
            for (HWND form : formsOf(processId_))
                if (IsWindowVisible(form))
                    return true;
            return false;
        },
        15s);
}

} // namespace zorbinka::e2e
