#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zorbinka {

// "nastaveni.dat" in the program's folder: one line, "Adv" or "Std", ended by CR LF.
// Every failure is silent; the file itself is the only record of the current view.
class ViewModeFile {
public:
    static constexpr std::string_view fileName = "nastaveni.dat";

    explicit ViewModeFile(const std::filesystem::path& programFolder);

    // The first line without its line end, or "" when the file is missing, empty or
    // cannot be read.
    std::string ReadViewMode() const;

    // Replaces the file's content with the word and CR LF. Returns false when a step
    // failed; callers may ignore it.
    bool WriteViewMode(std::string_view word) const;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace zorbinka
