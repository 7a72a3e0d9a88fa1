#pragma once

// Reading the processor time and memory Linux charges a process, from the texts of
// /proc, and the median the figures are taken as. Under Wine every Windows process is a
// Linux process, and this is where its processor time is accounted.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zorbinka::bench {

// User plus system time in clock ticks from the text of /proc/<pid>/stat.
std::optional<std::uint64_t> statProcessorTicks(std::string_view stat);

// Nanoseconds on a processor from the text of /proc/<pid>/task/<tid>/schedstat.
std::optional<std::uint64_t> schedstatRunNanoseconds(std::string_view schedstat);

// A "Key:   1234 kB" line of /proc/<pid>/status (VmRSS, VmHWM), in kibibytes.
std::optional<std::uint64_t> statusKibibytes(std::string_view status, std::string_view key);

// The middle value; the mean of the two middle ones for an even count; nothing for none.
std::optional<double> median(std::vector<double> values);

// Nearest rank: the smallest sample that at least this share of the samples do not
// exceed; nothing for none.
std::optional<double> percentile(std::vector<double> samples, double share);

} // namespace zorbinka::bench
