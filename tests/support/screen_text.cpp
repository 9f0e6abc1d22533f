#include "support/screen_text.h"

std::string rowText(const Console& console, int row) {
    std::string text = textAt(console, row, 1, consoleColumns);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string textAt(const Console& console, int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length && c <= consoleColumns; ++c)
        text += static_cast<char>(console.readChar(row, c));
    return text;
}
