// pixelart: turns the art files into the pictures the resource script embeds and the
// PNG icons the Linux program installs.
//
//   pixelart write <output folder> <art file>...   writes each picture under the name its art file gives
//   pixelart preview <art file> <out.png> [scale]  a scaled-up PNG to look at (scale 8 by default)
//   pixelart png <art file> <side> <out.png>       an RGBA icon of side x side pixels (1 to 256)

#include "PixelArt.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

namespace {

using namespace zorbinka::pixelart;

std::optional<Picture> Load(const std::filesystem::path& artFile) {
    std::ifstream in(artFile, std::ios::binary);
    if (!in) {
        std::cerr << artFile.string() << ": cannot be read\n";
        return std::nullopt;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto parsed = ParseArt(text);
    if (!parsed.ok()) {
        std::cerr << artFile.string() << ": " << parsed.error << '\n';
        return std::nullopt;
    }
    return std::move(parsed.picture);
}

bool Save(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::cerr << file.string() << ": cannot be written\n";
        return false;
    }
    return true;
}

int Usage() {
    std::cerr << "usage: pixelart write <output folder> <art file>...\n"
                 "       pixelart preview <art file> <out.png> [scale]\n"
                 "       pixelart png <art file> <side> <out.png>\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return Usage();
    }
    const std::string command = argv[1];
    if (command == "write" && argc >= 4) {
        const std::filesystem::path folder = argv[2];
        bool ok = true;
        for (int i = 3; i < argc; ++i) {
            const auto picture = Load(argv[i]);
            ok = picture && Save(folder / picture->fileName, EncodeIconFile(*picture)) && ok;
        }
        return ok ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    if (command == "preview" && (argc == 4 || argc == 5)) {
        const int scale = argc == 5 ? std::atoi(argv[4]) : 8;
        const auto picture = Load(argv[2]);
        return picture && Save(argv[3], EncodePreviewPng(*picture, scale)) ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    if (command == "png" && argc == 5) {
        const int side = std::atoi(argv[3]);
        const auto picture = Load(argv[2]);
        if (!picture) {
            return EXIT_FAILURE;
        }
        const auto png = EncodeIconPng(*picture, side);
        if (png.empty()) {
            std::cerr << argv[3] << ": not a side from 1 to 256\n";
            return EXIT_FAILURE;
        }
        return Save(argv[4], png) ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    return Usage();
}
