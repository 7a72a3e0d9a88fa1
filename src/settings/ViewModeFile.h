#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace zorbinka {

// A path from UTF-8 text, such as the program folder the toolkit reports; on Windows
// this keeps letters outside the ANSI code page intact.
std::filesystem::path pathFromUtf8(std::string_view utf8);

// The same as native path text, without path objects (on Windows they would bring the
// locale machinery into the executable). Malformed UTF-8 becomes U+FFFD.
std::filesystem::path::string_type nativePathFromUtf8(std::string_view utf8);

// "nastaveni.dat" in the program's folder: one line, "Adv" or "Std", ended by CR LF.
// Every failure is silent; the file itself is the only record of the current view.
class ViewModeFile {
public:
    static constexpr std::string_view fileName = "nastaveni.dat";

    // Only this much of the file is ever read: just the first line can matter, and a
    // first line this long is not a mode word anyway.
    static constexpr std::size_t readLimit = 4096;

    // The folder as the platform spells paths (UTF-16 on Windows).
    using NativePath = std::filesystem::path::string_type;
    struct NativeFolder {
        NativePath text;
    };

    // The program builds its path from native text alone: on Windows, path objects
    // would bring the locale machinery into the executable.
    explicit ViewModeFile(NativeFolder programFolder);
    explicit ViewModeFile(const std::filesystem::path& programFolder)
        : ViewModeFile(NativeFolder{programFolder.native()}) {}
    // The folder as UTF-8 text, as the toolkit reports it.
    static ViewModeFile inFolder(std::string_view utf8Folder);

    // The first line without its line end, or "" when the file is missing, empty or
    // cannot be read. A line ends at the first LF, and a CR right before that LF is
    // dropped with it; a lone CR is part of the line. A file without any line end
    // gives all its bytes. The result is cut at readLimit bytes. Never creates the file.
    std::string ReadViewMode() const;

    // Replaces the file's content with the word and CR LF. Returns false when a step
    // failed; callers may ignore it.
    bool WriteViewMode(std::string_view word) const;

    std::filesystem::path path() const { return std::filesystem::path(path_); }

private:
    NativePath path_;
};

} // namespace zorbinka
