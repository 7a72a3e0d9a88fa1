#include "settings/ViewModeFile.h"

namespace zorbinka {

// Kept apart from the file's reading and writing: the program itself builds its path
// from wide text and does not need the conversion this brings in on Windows.
std::filesystem::path pathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace zorbinka
