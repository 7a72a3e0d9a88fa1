#include "LaunchedProgram.h"

#include "ProcStat.h"
#include "e2e/Program.h"

#include <psapi.h>

#include <string>
#include <system_error>
#include <vector>

namespace zorbinka::bench {

namespace {

HMODULE ntdll() {
    return GetModuleHandleW(L"ntdll.dll");
}

// Linux counts /proc/<pid>/stat times in units of 1/100 s on every architecture Wine runs on.
constexpr std::int64_t linuxTicksPerSecond = 100;

// The Windows name of a Linux path, through Wine's own mapping of the root (drive Z:
// in a default prefix).
std::wstring linuxPath(const std::string& path) {
    static const std::wstring root = [] {
        using ToDos = WCHAR*(CDECL*)(LPCSTR);
        auto toDos = reinterpret_cast<ToDos>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
        std::wstring name = L"Z:";
        if (WCHAR* dos = toDos ? toDos("/") : nullptr) {
            name = dos;
            HeapFree(GetProcessHeap(), 0, dos);
            while (!name.empty() && name.back() == L'\\')
                name.pop_back();
        }
        return name;
    }();
    std::wstring result = root;
    for (char c : path)
        result += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return result;
}

std::optional<std::string> readLinuxFile(const std::string& path) {
    // Files of /proc report no size: read until the end.
    HANDLE file = CreateFileW(linuxPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        text.append(buffer, read);
    CloseHandle(file);
    return text;
}

// The names in a Linux folder that are numbers: processes in /proc, threads in a task folder.
std::vector<std::string> numberedEntries(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((linuxPath(folder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::string name;
        for (const wchar_t* c = found.cFileName; *c; ++c) {
            if (*c < L'0' || *c > L'9') {
                name.clear();
                break;
            }
            name += static_cast<char>(*c);
        }
        if (!name.empty())
            names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// The Linux process whose command line names the given folder.
int linuxPidWithCommandLine(const std::string& token) {
    for (const std::string& pid : numberedEntries("/proc")) {
        const auto commandLine = readLinuxFile("/proc/" + pid + "/cmdline");
        if (commandLine && commandLine->find(token) != std::string::npos)
            return std::stoi(pid);
    }
    return 0;
}

std::chrono::nanoseconds fromFileTime(const FILETIME& time) {
    const auto hundreds = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return std::chrono::nanoseconds(static_cast<std::int64_t>(hundreds) * 100);
}

std::string asciiOf(const std::wstring& name) {
    std::string ascii;
    for (wchar_t c : name)
        ascii += static_cast<char>(c);
    return ascii;
}

} // namespace

bool underWine() {
    static const bool wine = GetProcAddress(ntdll(), "wine_get_version") != nullptr;
    return wine;
}

LaunchedProgram::LaunchedProgram(const std::filesystem::path& exe) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Unique beyond this Wine prefix too: other prefixes on the machine number their
    // processes from the same start, and the folder is how the Linux process is found.
    const std::wstring name = L"zorbinka-bench-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(static_cast<unsigned long long>(now.QuadPart));
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::filesystem::path(temp) / name;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    const auto copy = folder_ / exe.filename();
    if (error || !CopyFileW(exe.c_str(), copy.c_str(), FALSE))
        return;

    launchedAt_ = Clock::now();
    const e2e::StartedProcess started = e2e::startProcess(copy, folder_.parent_path());
    if (!started.process)
        return;
    process_ = started.process;
    processId_ = started.processId;
    threadId_ = started.threadId;
    folderName_ = asciiOf(name);
}

LaunchedProgram::~LaunchedProgram() {
    e2e::endProcess(process_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::optional<std::chrono::nanoseconds> LaunchedProgram::processorTime() {
    if (!process_)
        return std::nullopt;
    // Wine answers GetProcessTimes for another process with nothing useful, so there
    // the Linux process's own accounting is read.
    if (underWine())
        return linuxProcessorTime();
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(process_, &created, &ended, &kernel, &user))
        return std::nullopt;
    return fromFileTime(kernel) + fromFileTime(user);
}

std::optional<std::chrono::nanoseconds> LaunchedProgram::linuxProcessorTime() {
    // Looked up on first use, so that timing a start never waits for the search.
    if (linuxPid_ == 0)
        linuxPid_ = linuxPidWithCommandLine(folderName_);
    if (linuxPid_ == 0)
        return std::nullopt;
    const std::string process = "/proc/" + std::to_string(linuxPid_);
    // Each thread's run time in nanoseconds; the whole process's figure in /proc/<pid>/stat
    // counts only in hundredths of a second, too coarse for a few per cent of a core.
    std::uint64_t total = 0;
    bool complete = true;
    const auto threads = numberedEntries(process + "/task");
    for (const std::string& thread : threads) {
        const auto text = readLinuxFile(process + "/task/" + thread + "/schedstat");
        const auto ran = text ? schedstatRunNanoseconds(*text) : std::nullopt;
        if (!ran) {
            complete = false;
            break;
        }
        total += *ran;
    }
    if (!threads.empty() && complete)
        return std::chrono::nanoseconds(static_cast<std::int64_t>(total));
    const auto stat = readLinuxFile(process + "/stat");
    const auto ticks = stat ? statProcessorTicks(*stat) : std::nullopt;
    if (!ticks)
        return std::nullopt;
    return std::chrono::nanoseconds(static_cast<std::int64_t>(*ticks) *
                                    (1'000'000'000 / linuxTicksPerSecond));
}

std::optional<PeakMemory> LaunchedProgram::peakMemory() const {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!process_ || !GetProcessMemoryInfo(process_, &counters, sizeof counters))
        return std::nullopt;
    return PeakMemory{counters.PeakWorkingSetSize, counters.PeakPagefileUsage};
}

} // namespace zorbinka::bench
