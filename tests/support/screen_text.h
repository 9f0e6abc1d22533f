#pragma once
// Reading the console model back in tests.

#include <string>

#include "platform/console.h"

namespace korvat {

// Row text of the active page, or of the given page, with trailing blanks removed.
std::string rowText(const Console& console, int row);
std::string rowText(const Console& console, int page, int row);
// The text shown from a column on, length characters (cut at column 80).
std::string textAt(const Console& console, int row, int column, int length);
std::string textAt(const Console& console, int page, int row, int column, int length);

}  // namespace korvat
