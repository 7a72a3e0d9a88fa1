/*
 * Test helpers that look past the program's windows. StateFolder gives each program a temporary
 * $XDG_STATE_HOME whose restore token file can be checked, cleared or spoiled. programStreamState
 * scrapes the program's PipeWire node from pw-dump text, and the message helpers search the
 * accessibility tree for shown labels. A screen cast can be ended from outside in three ways: by
 * ending the portal backend, by closing its sessions over a SessionBus, or by restarting PipeWire
 * and wireplumber. Waits poll with pollUntil rather than react to signals.
 */
#include "linux-wayland/ProgramSession.h"

#include "linux-e2e/Poll.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>

namespace zorbinka::linux_wayland {

namespace fs = std::filesystem;

// The name ends in a number from random_device, and create_directories does not fail on a folder
// that already exists.
StateFolder::StateFolder()
    : folder_(fs::temp_directory_path() / ("zorbinka-state-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(folder_);
    // The 1 overwrites any earlier value, so only programs started after construction see this
    // folder.
    setenv("XDG_STATE_HOME", folder_.c_str(), 1);
}

StateFolder::~StateFolder() {
    // The error_code overload keeps a missing or busy folder from throwing out of a destructor.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

void StateFolder::clear() {
    std::error_code ignored;
    // Only the program's own subfolder goes, so the folder and the environment variable stay
    // usable.
    fs::remove_all(folder_ / "zorbinka", ignored);
}

void StateFolder::spoil(BadToken how) {
    // Clearing first frees the path, since mkfifo will not create a pipe over an existing file.
    clear();
    const fs::path file = folder_ / "zorbinka" / "screencast-restore-token";
    fs::create_directories(file.parent_path());
    switch (how) {
    case BadToken::NamedPipe:
        // Opening a pipe for reading blocks until some writer opens it, and none ever does here.
        mkfifo(file.c_str(), 0600);
        break;
    case BadToken::TooBig:
        // 10 * 1024 * 1024 gives 10,485,760 bytes of 'a'.
        std::ofstream(file) << std::string(10 * 1024 * 1024, 'a');
        break;
    case BadToken::NotAUuid:
        std::ofstream(file) << "8b770368-3896-4f8f\n";
        break;
    }
}

bool StateFolder::hasToken() const {
    std::error_code error;
    const auto size = fs::file_size(folder_ / "zorbinka" / "screencast-restore-token", error);
    // A size above 1 means an empty file or a lone newline counts as no token. file_size sets an
    // error for anything but a regular file, so a named pipe also counts as none.
    return !error && size > 1;
}

std::string programStreamState() {
    FILE* dump = popen("pw-dump 2>/dev/null", "r");
    if (!dump)
        return {};
    std::string json;
    std::array<char, 4096> chunk{};
    // fread returns 0 at end of output or on a read error, which ends the loop.
    while (const std::size_t read = std::fread(chunk.data(), 1, chunk.size(), dump))
        json.append(chunk.data(), read);
    pclose(dump);
    // A node's "state" comes before its properties within its "info".
    const std::size_t name = json.find("\"node.name\": \"zorbinka\"");
    if (name == std::string::npos)
        return {};
    const std::string key = "\"state\": \"";
    // Searching back from the name finds the nearest earlier "state" key, which by the order above
    // is this node's. For "state": "running" the substring starts after the key's opening quote
    // and ends before the next quote, giving running.
    const std::size_t state = json.rfind(key, name);
    if (state == std::string::npos)
        return {};
    const std::size_t begin = state + key.size();
    return json.substr(begin, json.find('"', begin) - begin);
}

namespace {

bool isMessage(const linux_e2e::Accessible& node, const std::string& start) {
    // rfind(start, 0) == 0 is a prefix test, so only labels whose text begins with start count.
    return node.role() == ATSPI_ROLE_LABEL && node.name().rfind(start, 0) == 0 && node.shown();
}

} // namespace

bool messageShown(linux_e2e::Ui& ui, const std::string& start, std::chrono::milliseconds timeout) {
    return linux_e2e::pollUntil(
        [&] {
            // The application is looked up again on each poll, because the program may not be in
            // the accessibility tree yet.
            const linux_e2e::Accessible application = ui.application();
            return application && application.find([&](const linux_e2e::Accessible& node) {
                return isMessage(node, start);
            });
        },
        timeout);
}

// Counts at one moment without waiting; 0 when the application is not found.
int messagesShown(linux_e2e::Ui& ui, const std::string& start) {
    const linux_e2e::Accessible application = ui.application();
    if (!application)
        return 0;
    return static_cast<int>(
        application.findAll([&](const linux_e2e::Accessible& node) { return isMessage(node, start); })
            .size());
}

bool endPortalBackend(const SessionBus& bus) {
    const char* backend = "org.freedesktop.impl.portal.desktop.gnome";
    const pid_t pid = bus.ownerProcess(backend);
    // An owner process of 0 means the name has no owner or the call failed. After SIGTERM, the
    // wait lasts up to 10 s for the name to lose its owner.
    if (pid <= 0 || kill(pid, SIGTERM) != 0)
        return false;
    return linux_e2e::pollUntil([&] { return !bus.hasOwner(backend); }, std::chrono::seconds(10));
}

namespace {

// The object paths below `path` that the backend serves, leaves first.
void sessionPaths(const SessionBus& bus, const char* backend, const std::string& path,
                  std::vector<std::string>& paths) {
    // Child paths in the introspection XML are relative, hence path + "/" + child in the
    // recursion.
    OwnedVariant xml =
        bus.call(backend, path.c_str(), "org.freedesktop.DBus.Introspectable", "Introspect", nullptr, "(s)");
    if (!xml)
        return;
    const gchar* text = nullptr;
    // "&s" borrows the string from the variant, so text is valid only while xml lives.
    g_variant_get(xml.get(), "(&s)", &text);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(text, nullptr);
    if (!node)
        return;
    bool isSession = false;
    for (GDBusInterfaceInfo** interface = node->interfaces; interface && *interface; ++interface)
        isSession = isSession || g_strcmp0((*interface)->name, "org.freedesktop.impl.portal.Session") == 0;
    // Children are visited before the node itself is pushed, which puts leaves first.
    for (GDBusNodeInfo** child = node->nodes; child && *child; ++child)
        sessionPaths(bus, backend, path + "/" + (*child)->path, paths);
    if (isSession)
        paths.push_back(path);
    g_dbus_node_info_unref(node);
}

std::vector<pid_t> processesNamed(const char* name) {
    std::vector<pid_t> pids;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string id = entry.path().filename();
        // Only all-digit entries in /proc are processes.
        if (id.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream comm(entry.path() / "comm");
        std::string command;
        // A process that ends between the listing and the read yields no line and is skipped.
        if (std::getline(comm, command) && command == name)
            pids.push_back(std::stoi(id));
    }
    return pids;
}

} // namespace

int stopSharingFromTheDesktop(const SessionBus& bus) {
    const char* backend = "org.freedesktop.impl.portal.desktop.gnome";
    std::vector<std::string> paths;
    sessionPaths(bus, backend, "/org/freedesktop/portal/desktop/session", paths);
    int closed = 0;
    // Only Close calls that return without an error are counted.
    for (const std::string& path : paths)
        if (bus.call(backend, path.c_str(), "org.freedesktop.impl.portal.Session", "Close", nullptr))
            ++closed;
    return closed;
}

RestartedPipeWire::~RestartedPipeWire() {
    // Reverse start order ends wireplumber before pipewire. waitpid reaps each child, since it was
    // spawned with DO_NOT_REAP_CHILD.
    for (auto it = started_.rbegin(); it != started_.rend(); ++it) {
        kill(*it, SIGTERM);
        waitpid(*it, nullptr, 0);
        g_spawn_close_pid(*it);
    }
}

bool RestartedPipeWire::restart() {
    // The session manager is signalled before pipewire. Both must be gone within 10 s before
    // anything starts.
    for (const char* name : {"wireplumber", "pipewire"})
        for (const pid_t pid : processesNamed(name))
            kill(pid, SIGTERM);
    if (!linux_e2e::pollUntil(
            [] { return processesNamed("pipewire").empty() && processesNamed("wireplumber").empty(); },
            std::chrono::seconds(10)))
        return false;
    for (const char* name : {"pipewire", "wireplumber"}) {
        gchar* argv[] = {const_cast<gchar*>(name), nullptr};
        GPid pid = 0;
        // Children are not reaped here so the destructor can wait for them; their output goes to
        // /dev/null.
        if (!g_spawn_async(nullptr, argv, nullptr,
                           static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                                    G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                           nullptr, nullptr, &pid, nullptr))
            return false;
        // The pid is kept before the readiness check, so a failed wait still leaves the process
        // for the destructor to end.
        started_.push_back(pid);
        // Wireplumber starts only once pw-cli can query object 0 on the new pipewire.
        if (std::string(name) == "pipewire" &&
            !linux_e2e::pollUntil([] { return std::system("pw-cli info 0 >/dev/null 2>&1") == 0; },
                                  std::chrono::seconds(10)))
            return false;
    }
    return true;
}

} // namespace zorbinka::linux_wayland
