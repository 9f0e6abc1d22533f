#pragma once
// What the terminal type and the locale say, for the session and the renderer.

#include <string>

namespace korvat {

// A string capability of the terminal type set up for curses; "" where it has none.
std::string terminfoString(const char* name);
// Whether the locale's character set is UTF-8, for what is drawn and what is read.
bool localeIsUtf8();

}  // namespace korvat
