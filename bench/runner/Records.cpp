/*
 * Prints the runner's lines on standard output, flushing after each so a reader sees them as they
 * come. row first notes the single runs, then hands their medians to figureRow, which prints a
 * missing figure as "-", present ones with four decimals, and the goal with %g.
 */
#include "Records.h"

#include "ProcStat.h"

#include <cstdio>
#include <optional>

namespace zorbinka::bench {

namespace {

std::string figure(std::optional<double> value) {
    if (!value)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", *value);
    return text;
}

} // namespace

std::string listOf(const std::vector<double>& values, int decimals) {
    std::string text;
    char number[40];
    for (double value : values) {
        // The separator is chosen by whether text is still empty, so values read "1.000 2.500"
        // with no leading space.
        std::snprintf(number, sizeof number, "%s%.*f", text.empty() ? "" : " ", decimals, value);
        text += number;
    }
    return text.empty() ? "none" : text;
}

void note(const std::string& text) {
    std::printf("# %s\n", text.c_str());
    std::fflush(stdout);
}

void row(const char* what, const std::vector<double>& program, const std::vector<double>& baseline,
         const char* unit, const char* goalKind, double goal) {
    // Without baseline runs the baseline part is left out, and its median prints "-".
    note(std::string(what) + ": program runs " + listOf(program) +
         (baseline.empty() ? "" : "; baseline runs " + listOf(baseline)));
    figureRow(what, median(program), median(baseline), unit, goalKind, goal);
}

void figureRow(const char* what, std::optional<double> program, std::optional<double> baseline,
               const char* unit, const char* goalKind, double goal) {
    std::printf("row\t%s\t%s\t%s\t%s\t%s\t%g\n", what, figure(program).c_str(), figure(baseline).c_str(),
                unit, goalKind, goal);
    std::fflush(stdout);
}

} // namespace zorbinka::bench
