#pragma once
// A text from outside (an argument, a terminal type, a value in an input file) as it may be
// written to a terminal: control characters would act on the terminal, so they show as codes.
//
//   printable("8mil")        -> "8mil"
//   printable("\x1b]0;x\a")  -> "\x1b]0;x\x07"
//   printable("a\x7f")       -> "a\x7f"

#include <string>
#include <string_view>

namespace korvat {

std::string printable(std::string_view text);

}  // namespace korvat
