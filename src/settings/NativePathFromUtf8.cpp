/*
 * Converts UTF-8 text into the platform's native path string, and uses that to build a
 * ViewModeFile from a UTF-8 folder. Where path characters are one byte wide, the bytes pass
 * through untouched. Otherwise decode reads one code point at a time, and the loop writes each one
 * as UTF-16, splitting code points above U+FFFF into a surrogate pair.
 */
#include "settings/ViewModeFile.h"

#include <cstdint>

namespace zorbinka {

namespace {

// Decodes one code point starting at `i`, moving `i` past it.
char32_t decode(std::string_view utf8, std::size_t& i) {
    constexpr char32_t replacement = 0xFFFD;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
    const unsigned char lead = byte(i++);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t code = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        code = lead & 0x07;
    } else {
        return replacement;
    }
    for (int k = 0; k < extra; ++k) {
        // A missing or wrong continuation byte gives U+FFFD without consuming that byte, so the
        // next call starts decoding from it.
        if (i >= utf8.size() || (byte(i) & 0xC0) != 0x80)
            return replacement;
        code = (code << 6) | (byte(i++) & 0x3F);
    }
    constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    // Overlong forms, values past U+10FFFF and surrogate halves also become U+FFFD;
    // smallest[extra] is the least value that needs that many continuation bytes.
    if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return replacement;
    return code;
}

} // namespace

std::filesystem::path::string_type nativePathFromUtf8(std::string_view utf8) {
    if constexpr (sizeof(std::filesystem::path::value_type) == 1) {
        // An iterator range compiles for either width; only this branch runs here.
        return std::filesystem::path::string_type(utf8.begin(), utf8.end());
    } else {
        std::filesystem::path::string_type wide;
        wide.reserve(utf8.size());
        for (std::size_t i = 0; i < utf8.size();) {
            const char32_t code = decode(utf8, i);
            if (code >= 0x10000) {
                // For example, U+1F600 minus 0x10000 is 0xF600; its top ten bits, 0x3D, give
                // 0xD83D, and its low ten bits, 0x200, give 0xDC00 + 0x200 = 0xDE00.
                wide += static_cast<std::filesystem::path::value_type>(0xD800 + ((code - 0x10000) >> 10));
                wide += static_cast<std::filesystem::path::value_type>(0xDC00 + ((code - 0x10000) & 0x3FF));
            } else {
                wide += static_cast<std::filesystem::path::value_type>(code);
            }
        }
        return wide;
    }
}

ViewModeFile ViewModeFile::inFolder(std::string_view utf8Folder) {
    return ViewModeFile(NativeFolder{nativePathFromUtf8(utf8Folder)});
}

} // namespace zorbinka
