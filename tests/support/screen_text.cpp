#include "support/screen_text.h"

namespace korvat {

std::string rowText(const Console& console, int row) { return rowText(console, console.activePage(), row); }

std::string rowText(const Console& console, int page, int row) {
    std::string text = textAt(console, page, row, 1, consoleColumns);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string textAt(const Console& console, int row, int column, int length) {
    return textAt(console, console.activePage(), row, column, length);
}

// Code 0 reads as a blank, as the report reads it.
std::string textAt(const Console& console, int page, int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length && c <= consoleColumns; ++c) {
        const std::uint8_t ch = console.cellOf(page, row, c).ch;
        text += static_cast<char>(ch == 0 ? ' ' : ch);
    }
    return text;
}

}  // namespace korvat
