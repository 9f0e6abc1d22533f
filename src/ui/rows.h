#pragma once
// Whole rows of the console: a row's text from a column to the end of the row, and a cleared row.

#include <string_view>

#include "platform/console.h"

namespace korvat {

// Writes `text` from (row, column) and blanks the rest of the row, all on that row: whatever an
// earlier, longer text left there is covered, and nothing spills onto the next row.
void writeWholeRow(Console& console, int row, int column, std::string_view text);
// Rows are cleared up to column 79; column 80 keeps what it held.
void clearRow(Console& console, int row);

}  // namespace korvat
