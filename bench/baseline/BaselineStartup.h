#pragma once

// What the start-up baseline shows, so the runner knows when it is done.

namespace zorbinka::bench {

inline constexpr wchar_t baselineStartupClass[] = L"ZorbinkaBaselineStartup";
inline constexpr int baselineFieldId = 100;
inline constexpr wchar_t baselineFieldText[] = L"16777215";

} // namespace zorbinka::bench
