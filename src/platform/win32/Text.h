#pragma once

#include <string>
#include <string_view>

namespace zorbinka::win32 {

// UTF-8 inside the program, UTF-16 at the API boundary.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);

} // namespace zorbinka::win32
