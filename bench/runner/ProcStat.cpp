/*
 * Parses the texts of /proc into numbers and reduces runs of samples to one figure. Each parser
 * walks a string_view with a position and leaves digits to numberAt, so a missing or malformed
 * field gives nothing rather than zero. median and percentile take their vectors by value and
 * reorder only their own.
 */
#include "ProcStat.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zorbinka::bench {

namespace {

// Skips spaces but not tabs, then parses an unsigned decimal; pos moves past the last digit only
// on success. A leading minus fails, since from_chars takes no sign for unsigned types.
std::optional<std::uint64_t> numberAt(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data() + pos, text.data() + text.size(), value);
    if (error != std::errc{})
        return std::nullopt;
    pos = static_cast<std::size_t>(end - text.data());
    return value;
}

} // namespace

std::optional<std::uint64_t> statProcessorTicks(std::string_view stat) {
    // The command name in parentheses may itself hold spaces and parentheses: the
    // fields are counted from the last closing one, where field 3 (the state) follows.
    const std::size_t close = stat.rfind(')');
    if (close == std::string_view::npos)
        return std::nullopt;
    // Each pass skips the spaces before a field and stops on the space after it, so pos ends just
    // before utime: "... 0 0 0 31 4 ..." gives 31 + 4 = 35 ticks.
    std::size_t pos = close + 1;
    // Fields 3 to 13 come before utime (14) and stime (15).
    for (int field = 3; field <= 13; ++field) {
        while (pos < stat.size() && stat[pos] == ' ')
            ++pos;
        const std::size_t next = stat.find(' ', pos);
        // A text ending before field 14 fails here, as "77 (x) R 1 77" does at field 5.
        if (next == std::string_view::npos)
            return std::nullopt;
        pos = next;
    }
    const auto user = numberAt(stat, pos);
    const auto system = user ? numberAt(stat, pos) : std::nullopt;
    if (!system)
        return std::nullopt;
    return *user + *system;
}

std::optional<std::uint64_t> schedstatRunNanoseconds(std::string_view schedstat) {
    std::size_t pos = 0;
    return numberAt(schedstat, pos);
}

std::optional<std::uint64_t> statusKibibytes(std::string_view status, std::string_view key) {
    for (std::size_t start = 0; start < status.size();) {
        const std::size_t end = std::min(status.find('\n', start), status.size());
        const std::string_view line = status.substr(start, end - start);
        start = end + 1;
        // The key must be followed straight by a colon, so "Rss" skips "RssAnon:"; a last line
        // without a newline ends at the text's end.
        if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':')
            continue;
        std::size_t pos = key.size() + 1;
        while (pos < line.size() && line[pos] == '\t')
            ++pos;
        // The first matching line decides: if its number fails, later lines are not tried.
        return numberAt(line, pos);
    }
    return std::nullopt;
}

std::optional<double> median(std::vector<double> values) {
    if (values.empty())
        return std::nullopt;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    // nth_element leaves the upper middle at size/2 with nothing larger before it, so for
    // {4,1,3,2} that is 3, the largest below is 2, and the mean 2.5.
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1)
        return *middle;
    const double below = *std::max_element(values.begin(), middle);
    return (below + *middle) / 2;
}

std::optional<double> percentile(std::vector<double> samples, double share) {
    if (samples.empty())
        return std::nullopt;
    std::sort(samples.begin(), samples.end());
    // Rank is 1-based: ceil(0.91 × 10) = 10 picks the last of ten; a share of 0 gives rank 0,
    // clamped to the first.
    const auto rank = static_cast<std::size_t>(std::ceil(share * double(samples.size())));
    return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

} // namespace zorbinka::bench
