/*
 * Checks the /proc parsers and the two reductions against literal texts whose answers can be
 * traced by hand. Each test pairs good inputs with ones that must give nothing, so a parser that
 * answers zero instead of failing shows up.
 */
#include "runner/ProcStat.h"

#include <gtest/gtest.h>

namespace zorbinka::bench {
namespace {

TEST(StatProcessorTicks, AddsUserAndSystemTimeCountedFromTheLastParenthesis) {
    struct Case {
        const char* stat;
        std::optional<std::uint64_t> ticks;
    };
    // Fields 14 and 15 hold the ticks: 31 + 4 = 35, and in the second case, counted from the last
    // ")", 1000 + 250 = 1250.
    const Case cases[] = {
        {"2427 (zorbinka.exe) S 1 2427 2427 0 -1 4194560 6614 0 0 0 31 4 0 0 20 0 8 0", 35},
        // Wine names a process after its program, which may hold spaces and parentheses.
        {"77 (a) b (c).exe) R 1 77 77 0 -1 0 1 2 3 4 1000 250 0 0 20 0 1 0", 1250},
        {"77 (x) R 1 77", std::nullopt},
        {"no parenthesis here", std::nullopt},
    };
    // Streaming the stat text names the case that failed.
    for (const auto& c : cases)
        EXPECT_EQ(statProcessorTicks(c.stat), c.ticks) << c.stat;
}

TEST(SchedstatRunNanoseconds, TakesTheFirstField) {
    EXPECT_EQ(schedstatRunNanoseconds("77436959 66244403 464\n"), 77436959u);
    EXPECT_EQ(schedstatRunNanoseconds(""), std::nullopt);
}

TEST(StatusKibibytes, ReadsTheNamedLineOnly) {
    const char* status = "Name:\tzorbinka\nVmHWM:\t   24576 kB\nVmRSS:\t   20480 kB\nRssAnon:\t 4 kB\n";
    EXPECT_EQ(statusKibibytes(status, "VmRSS"), 20480u);
    EXPECT_EQ(statusKibibytes(status, "VmHWM"), 24576u);
    // A key that only begins another one's name is not that line.
    EXPECT_EQ(statusKibibytes(status, "Rss"), std::nullopt);
    // A matching key with nothing after its tabs gives nothing, not zero.
    EXPECT_EQ(statusKibibytes("VmRSS:\t\n", "VmRSS"), std::nullopt);
}

TEST(Median, MiddleValueOrMeanOfTheTwoMiddleOnes) {
    EXPECT_EQ(median({3.0, 1.0, 2.0}), 2.0);
    EXPECT_EQ(median({4.0, 1.0, 3.0, 2.0}), 2.5);
    EXPECT_EQ(median({}), std::nullopt);
}

TEST(Percentile, NearestRankOfTheSortedSamples) {
    const std::vector<double> samples{5, 1, 4, 2, 3, 10, 9, 8, 7, 6};
    EXPECT_EQ(percentile(samples, 0.5), 5.0);
    // 0.9 × 10 is rank 9, the ninth smallest of one to ten.
    EXPECT_EQ(percentile(samples, 0.9), 9.0);
    EXPECT_EQ(percentile(samples, 0.91), 10.0);
    EXPECT_EQ(percentile(samples, 0.0), 1.0) << "the first rank at least";
    // A single sample answers every share.
    EXPECT_EQ(percentile({4.0}, 0.9), 4.0);
    EXPECT_EQ(percentile({}, 0.5), std::nullopt);
}

} // namespace
} // namespace zorbinka::bench
