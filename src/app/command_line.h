#pragma once
#include <cstdio>
#include <optional>

namespace korvat {

// The command line: a subcommand (korvat analyze-microstrip --width 8mil) runs that calculator
// without a terminal, reading `in` for --input -; --help (-h) and --version answer on standard
// output without a terminal; any other argument is refused with one line on standard error.
// Returns the exit status when the program ends here, nothing when it goes on to run (no
// argument).
std::optional<int> answerCommandLine(int argc, const char* const* argv, std::FILE* in, std::FILE* out,
                                     std::FILE* err);

}  // namespace korvat
