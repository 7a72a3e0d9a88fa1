#include "platform/wayland/RestoreToken.h"

#include <glib.h>
#include <glib/gstdio.h>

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
    gchar* contents = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr))
        return std::nullopt;
    std::string token(contents, length);
    g_free(contents);
    // A token is one line of printable text; anything else was not written by us.
    while (!token.empty() && (token.back() == '\n' || token.back() == '\r'))
        token.pop_back();
    if (token.empty())
        return std::nullopt;
    for (const char c : token)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7f)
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
