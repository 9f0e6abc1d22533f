#pragma once
// `korvat SUBCOMMAND [OPTION...]`: a calculator run from the command line, without a terminal.
//
//   korvat analyze-microstrip --width 8mil --height 1.6mm     one case: a line per figure
//   korvat dm --z0 40:60:5 --format csv                       five rows of CSV
//   korvat as --input cases.csv --format json                 one JSON object per line
//
// Status: 0 done, 1 a bad line of --input or output that could not be written, 2 a bad option
// or value (then nothing is written to `out`). A reader that goes away ends it quietly, which
// needs SIGPIPE ignored by the program (its write then fails with EPIPE instead), and a file-size
// limit is reported as a failed write when SIGXFSZ is ignored too: the program's entry point
// decides both.

#include <cstdio>
#include <optional>

namespace korvat {

// Runs the subcommand that argv[1] names; nothing when it names none.
std::optional<int> runSubcommand(int argc, const char* const* argv, std::FILE* in, std::FILE* out,
                                 std::FILE* err);

}  // namespace korvat
