#include "platform/wayland/RestoreToken.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

namespace zorbinka::wayland {

std::string restoreTokenPath(const char* xdgStateHome, const char* home) {
    std::string folder;
    if (xdgStateHome && g_path_is_absolute(xdgStateHome))
        folder = xdgStateHome;
    else
        folder = std::string(home && *home ? home : "/") + "/.local/state";
    return folder + "/zorbinka/screencast-restore-token";
}

std::optional<std::string> loadRestoreToken(const std::string& path) {
    // Only a small regular file is read: a named pipe or a device would block the start,
    // and a large file is no token. Nothing waits on opening either.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    std::string token;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= maxRestoreTokenFileSize) {
        std::array<char, maxRestoreTokenFileSize + 1> bytes{};
        const ssize_t length = read(fd, bytes.data(), bytes.size());
        if (length > 0 && length <= maxRestoreTokenFileSize)
            token.assign(bytes.data(), static_cast<std::size_t>(length));
    }
    close(fd);
    // A token is one line holding a UUID, as the desktop's portal hands them out; anything
    // else was not written by us, and the portal would refuse it.
    while (!token.empty() && (token.back() == '\n' || token.back() == '\r'))
        token.pop_back();
    if (token.empty() || !g_uuid_string_is_valid(token.c_str()))
        return std::nullopt;
    return token;
}

bool storeRestoreToken(const std::string& path, const std::string& token) {
    if (token.empty())
        return g_remove(path.c_str()) == 0;
    gchar* folder = g_path_get_dirname(path.c_str());
    const bool made = g_mkdir_with_parents(folder, 0700) == 0;
    g_free(folder);
    if (!made)
        return false;
    const std::string line = token + "\n";
    return g_file_set_contents_full(path.c_str(), line.data(), static_cast<gssize>(line.size()),
                                    G_FILE_SET_CONTENTS_CONSISTENT, 0600, nullptr);
}

} // namespace zorbinka::wayland
