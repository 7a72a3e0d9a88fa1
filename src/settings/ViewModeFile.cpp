#include "settings/ViewModeFile.h"

#include <algorithm>
#include <fstream>

namespace zorbinka {

std::filesystem::path pathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

namespace {

std::filesystem::path joinFileName(std::filesystem::path folder) {
    // A bare drive ("C:") would join to "C:nastaveni.dat", a path relative to that
    // drive's current folder; the file belongs in the drive's root.
    if (folder.has_root_name() && !folder.has_root_directory() && folder.relative_path().empty())
        folder += std::filesystem::path::preferred_separator;
    return folder / ViewModeFile::fileName;
}

} // namespace

ViewModeFile::ViewModeFile(const std::filesystem::path& programFolder) : path_(joinFileName(programFolder)) {}

std::string ViewModeFile::ReadViewMode() const {
    std::ifstream in(path_, std::ios::in | std::ios::binary);
    if (!in)
        return {};
    std::string bytes(readLimit, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));

    const auto lineEnd = bytes.find('\n');
    if (lineEnd == std::string::npos)
        return bytes;
    bytes.resize(lineEnd);
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    return bytes;
}

bool ViewModeFile::WriteViewMode(std::string_view word) const {
    // Binary mode: the file holds exactly the word and CR LF on every platform.
    std::ofstream out(path_, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out)
        return false;
    out.write(word.data(), static_cast<std::streamsize>(word.size()));
    out.write("\r\n", 2);
    if (!out)
        return false;
    out.close();
    return !out.fail();
}

} // namespace zorbinka
