// ViewModeFile over arbitrary file contents: whatever bytes lie in nastaveni.dat, the
// read gives a bounded first line of them and never touches the file, and a word written
// back reads back unchanged.

#include "settings/ViewModeFile.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace {

using zorbinka::ViewModeFile;

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// One folder per fuzzing process, so parallel jobs never share the file.
struct Folder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zorbinka-fuzz-viewmode-" + std::to_string(getpid()));
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const Folder& folder() {
    static const Folder theFolder;
    return theFolder;
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    require(static_cast<bool>(out), "the fuzzer could not write its input file");
}

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ViewModeFile file(folder().path);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    writeBytes(file.path(), bytes);

    const std::string line = file.ReadViewMode();
    require(line.size() <= ViewModeFile::readLimit, "the line is longer than the read limit");
    require(bytes.compare(0, line.size(), line) == 0, "the line is not a prefix of the file");
    require(line.find('\n') == std::string::npos, "the line holds a line feed");
    // Nothing before the line end is lost: the line stops at the first LF (less a CR just
    // before it), or takes all that was read when no LF lies within the limit.
    const std::size_t lineFeed = bytes.find('\n');
    if (lineFeed == std::string::npos || lineFeed >= ViewModeFile::readLimit) {
        require(line.size() == std::min(size, ViewModeFile::readLimit),
                "a line without an end was cut short");
    } else {
        const bool crBefore = lineFeed > 0 && bytes[lineFeed - 1] == '\r';
        require(line.size() == lineFeed - (crBefore ? 1 : 0), "the line does not end at the first line end");
    }
    require(readBytes(file.path()) == bytes, "reading changed the file");

    // Whatever the program read can be written back and read again unchanged, as long as
    // the word and its CR LF fit within the limit.
    const std::string word = line.substr(0, ViewModeFile::readLimit - 2);
    require(file.WriteViewMode(word), "writing a word failed");
    require(readBytes(file.path()) == word + "\r\n", "the file is not the word and CR LF");
    require(file.ReadViewMode() == word, "the written word does not read back");
    return 0;
}
