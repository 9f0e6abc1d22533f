#pragma once
#include <string_view>

namespace korvat {

// The program's version: the title panel shows it as "Version 2.0", `korvat --version` prints
// it after the program's name.
inline constexpr std::string_view programVersion = "2.0";

}  // namespace korvat
