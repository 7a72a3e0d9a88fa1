#include "settings/ViewModeFile.h"

#include <cstdio>
#include <memory>
#include <utility>

#ifndef _WIN32
#include <cerrno>
#include <system_error>
#endif

namespace zorbinka {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// C stdio rather than file streams: the program stays small without the stream and
// locale machinery. On Windows the wide name keeps folders with Czech letters intact.
FileHandle openFile(const ViewModeFile::NativePath& path, bool forWriting) {
#ifdef _WIN32
    return FileHandle(_wfopen(path.c_str(), forWriting ? L"wb" : L"rb"));
#else
    return FileHandle(std::fopen(path.c_str(), forWriting ? "wb" : "rb"));
#endif
}

ViewModeFile::NativePath joinFileName(ViewModeFile::NativePath folder) {
#ifdef _WIN32
    constexpr auto name = L"nastaveni.dat";
    const auto isSeparator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
#else
    constexpr auto name = "nastaveni.dat";
    const auto isSeparator = [](char c) { return c == '/'; };
#endif
    // A bare drive ("C:") gets a separator too: "C:nastaveni.dat" would be relative to
    // that drive's current folder, and the file belongs in the drive's root.
    if (!folder.empty() && !isSeparator(folder.back()))
        folder += std::filesystem::path::preferred_separator;
    return folder + name;
}

} // namespace

ViewModeFile::ViewModeFile(NativeFolder programFolder) : path_(joinFileName(std::move(programFolder.text))) {}

std::string ViewModeFile::ReadViewMode() const {
    const FileHandle in = openFile(path_, false);
    if (!in)
        return {};
    std::string bytes(readLimit, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in.get()));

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
    FileHandle out = openFile(path_, true);
#ifndef _WIN32
    // Outside the program's folder (an installed program keeps its settings in the
    // user's configuration folder) the folder is made when the file is first written.
    if (!out && errno == ENOENT) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
        out = openFile(path_, true);
    }
#endif
    if (!out)
        return false;
    const bool written = std::fwrite(word.data(), 1, word.size(), out.get()) == word.size() &&
                         std::fwrite("\r\n", 1, 2, out.get()) == 2;
    return std::fclose(out.release()) == 0 && written;
}

} // namespace zorbinka
