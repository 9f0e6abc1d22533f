/*
 * Prints one whole console row at a time, with the text fitted to the row beforehand.
 */
#include "ui/rows.h"

#include <string>

namespace korvat {

namespace {
constexpr int clearedColumns = consoleColumns - 1;
}  // namespace

void writeWholeRow(Console& console, int row, int column, std::string_view text) {
    console.locate(row, column);
    std::string line(text.substr(0, static_cast<std::size_t>(consoleColumns - column + 1)));
    // A short text is padded to the row's end: from column 30, 80 - 30 + 1 = 51 characters.
    line.resize(static_cast<std::size_t>(consoleColumns - column + 1), ' ');
    console.print(line);
    console.lineEnd();
}

void clearRow(Console& console, int row) {
    static const std::string rowOfBlanks(clearedColumns, ' ');
    console.locate(row, 1);
    console.print(rowOfBlanks);
    console.lineEnd();
}

}  // namespace korvat
