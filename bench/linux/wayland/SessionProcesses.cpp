/*
 * Lists every process under /proc with its parent. It keeps those whose chain of parents reaches
 * `sessionShell` and whose argv[0], without its folders, is one of the fixed names. Results come
 * in pid order, and a name running in several matching processes is listed once for each.
 */
#include "SessionProcesses.h"

#include "runner/ProcStat.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

namespace zorbinka::bench {

namespace {

// The executable's name from argv[0]: /proc/<pid>/comm cuts names at 15 characters,
// which leaves both portals "xdg-desktop-por".
std::string executableName(pid_t pid) {
    // cmdline holds NUL-separated arguments, so the first field is argv[0]; a process without
    // arguments, such as a kernel thread, gives an empty name.
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
    std::string first;
    std::getline(file, first, '\0');
    const auto slash = first.rfind('/');
    return slash == std::string::npos ? first : first.substr(slash + 1);
}

std::optional<pid_t> parentOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // "pid (comm) state ppid ...": the name may hold spaces and parentheses.
    const auto close = stat.rfind(')');
    if (close == std::string::npos || close + 4 >= stat.size())
        return std::nullopt;
    // Past the last ')' come a space, the state letter and a space: in ") S 45 ...", close + 4
    // points at 45.
    return static_cast<pid_t>(std::atol(stat.c_str() + close + 4));
}

std::map<pid_t, pid_t> parentsOfAll() {
    std::map<pid_t, pid_t> parents;
    DIR* folder = opendir("/proc");
    if (!folder)
        return parents;
    while (const dirent* entry = readdir(folder)) {
        const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
        // Entries that are not numbers, such as "self", parse to 0 and are skipped; a process gone
        // before its stat is read gives nothing and is left out.
        if (pid <= 0)
            continue;
        if (const auto parent = parentOf(pid))
            parents[pid] = *parent;
    }
    closedir(folder);
    return parents;
}

bool descendsFrom(pid_t pid, pid_t ancestor, const std::map<pid_t, pid_t>& parents) {
    // Walks up at most 64 parents, stopping at pid 1, a parent of 0 or an unknown process. E.g.
    // with {900: 800, 800: 700} and ancestor 700, 900's parent is 800, then 800's parent is 700,
    // giving true.
    for (int depth = 0; depth < 64; ++depth) {
        const auto parent = parents.find(pid);
        if (parent == parents.end() || parent->second <= 1)
            return false;
        if (parent->second == ancestor)
            return true;
        pid = parent->second;
    }
    return false;
}

} // namespace

const std::vector<std::string>& sessionProcessNames() {
    static const std::vector<std::string> names{
        "mutter", "Xwayland", "pipewire", "wireplumber", "xdg-desktop-portal", "xdg-desktop-portal-gnome"};
    return names;
}

std::vector<SessionProcess> findSessionProcesses(pid_t sessionShell) {
    const auto parents = parentsOfAll();
    std::vector<SessionProcess> found;
    for (const auto& [pid, parent] : parents) {
        if (!descendsFrom(pid, sessionShell, parents))
            continue;
        const std::string name = executableName(pid);
        const auto& names = sessionProcessNames();
        if (std::find(names.begin(), names.end(), name) != names.end())
            found.push_back({name, pid});
    }
    return found;
}

} // namespace zorbinka::bench
