#pragma once

// The lines a runner prints for scripts/bench.sh: a note ("# ...") for whatever the table
// leaves out, and one record per figure, tab-separated,
//
//   row <TAB> what <TAB> program <TAB> baseline <TAB> unit <TAB> goal kind <TAB> goal
//
// with the medians of the single runs, which a note lists first.

#include <optional>
#include <string>
#include <vector>

namespace zorbinka::bench {

void note(const std::string& text);

// The values for a note, with this many decimals, spaced; "none" for none.
std::string listOf(const std::vector<double>& values, int decimals = 3);

// `baseline` may be empty: the figure has none, and the record says "-".
void row(const char* what, const std::vector<double>& program, const std::vector<double>& baseline,
         const char* unit, const char* goalKind, double goal);

// A record of figures worked out already (a percentile of samples a note listed); an
// empty value prints "-".
void figureRow(const char* what, std::optional<double> program, std::optional<double> baseline,
               const char* unit, const char* goalKind, double goal);

} // namespace zorbinka::bench
