#pragma once

// What the Linux benchmark runners share on their command lines: "--name=value" options
// and the programs they find beside themselves.

#include <filesystem>
#include <optional>
#include <string>

namespace zorbinka::bench {

inline std::filesystem::path besideThisProgram(const char* name) {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / name;
}

// The value of `--name=value`, or nothing when `argument` is another option.
inline std::optional<std::string> optionValue(const std::string& argument, const char* name) {
    const std::string prefix = std::string(name) + "=";
    if (argument.rfind(prefix, 0) != 0)
        return std::nullopt;
    return argument.substr(prefix.size());
}

} // namespace zorbinka::bench
