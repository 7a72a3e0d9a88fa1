#pragma once

#include <optional>
#include <string>

namespace zorbinka::wayland {

// The screen cast portal's restore token: the desktop's note that the user already chose
// what to share, so a later start asks nothing. It lives in the user's state folder
// ($XDG_STATE_HOME/zorbinka/screencast-restore-token; ~/.local/state when that is unset,
// empty or relative), readable by the user alone, and never in the view-mode file. The
// environment values are passed in, nullptr when unset; without a home, "/" stands in.
std::string restoreTokenPath(const char* xdgStateHome, const char* home);

// A token file is never larger than this.
inline constexpr int maxRestoreTokenFileSize = 4096;

// Nothing when there is no token: no file, one that cannot be read, is no regular file,
// is larger than a token file, or holds anything but one line with a UUID.
std::optional<std::string> loadRestoreToken(const std::string& path);
// Each token serves one start, so each new one replaces the last; an empty one removes
// the file. False when it cannot be written.
bool storeRestoreToken(const std::string& path, const std::string& token);

} // namespace zorbinka::wayland
