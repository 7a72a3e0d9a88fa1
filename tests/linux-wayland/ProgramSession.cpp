#include "linux-wayland/ProgramSession.h"

#include "linux-e2e/Poll.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace zorbinka::linux_wayland {

namespace fs = std::filesystem;

StateFolder::StateFolder()
    : folder_(fs::temp_directory_path() / ("zorbinka-state-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(folder_);
    setenv("XDG_STATE_HOME", folder_.c_str(), 1);
}

StateFolder::~StateFolder() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

void StateFolder::clear() {
    std::error_code ignored;
    fs::remove_all(folder_ / "zorbinka", ignored);
}

bool StateFolder::hasToken() const {
    std::error_code error;
    const auto size = fs::file_size(folder_ / "zorbinka" / "screencast-restore-token", error);
    return !error && size > 1;
}

std::string programStreamState() {
    FILE* dump = popen("pw-dump 2>/dev/null", "r");
    if (!dump)
        return {};
    std::string json;
    std::array<char, 4096> chunk{};
    while (const std::size_t read = std::fread(chunk.data(), 1, chunk.size(), dump))
        json.append(chunk.data(), read);
    pclose(dump);
    // A node's "state" comes before its properties within its "info".
    const std::size_t name = json.find("\"node.name\": \"zorbinka\"");
    if (name == std::string::npos)
        return {};
    const std::string key = "\"state\": \"";
    const std::size_t state = json.rfind(key, name);
    if (state == std::string::npos)
        return {};
    const std::size_t begin = state + key.size();
    return json.substr(begin, json.find('"', begin) - begin);
}

bool messageShown(linux_e2e::Ui& ui, const std::string& start) {
    return linux_e2e::pollUntil(
        [&] {
            const linux_e2e::Accessible application = ui.application();
            return application && application.find([&](const linux_e2e::Accessible& node) {
                return node.role() == ATSPI_ROLE_LABEL && node.name().rfind(start, 0) == 0 && node.shown();
            });
        },
        std::chrono::seconds(15));
}

bool endPortalBackend(const SessionBus& bus) {
    const char* backend = "org.freedesktop.impl.portal.desktop.gnome";
    const pid_t pid = bus.ownerProcess(backend);
    if (pid <= 0 || kill(pid, SIGTERM) != 0)
        return false;
    return linux_e2e::pollUntil([&] { return !bus.hasOwner(backend); }, std::chrono::seconds(10));
}

} // namespace zorbinka::linux_wayland
