/*
 * Writes text as coloured cells on the active page, with the cursor and colours as state the
 * methods share. Filling a row leaves column_ at 81, and the move to the next row waits for more
 * text or a line end. Both go through advanceRow, which scrolls when the cursor is on row 24. The
 * private helpers leave revision_ to their callers.
 */
#include "platform/console.h"

#include <algorithm>

namespace korvat {

void Console::setColour(int foreground, int background) {
    fg_ = foreground & 31;
    bg_ = background & 7;
}

void Console::cls() {
    const Cell blank{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
    for (int r = 0; r < scrollBottomRow; ++r) pages_[active_][r].fill(blank);
    row_ = 1;
    column_ = 1;
    ++revision_;
}

void Console::locate(int row, int column) {
    row_ = std::clamp(row, 1, consoleRows);
    column_ = std::clamp(column, 1, consoleColumns);
    ++revision_;
}

// Hides the pending wrap: 81 is reported as 80.
int Console::cursorColumn() const { return std::min(column_, consoleColumns); }

void Console::setCursorScanLines(int first, int last) {
    scanFirst_ = first & 31;
    scanLast_ = last & 31;
    ++revision_;
}

void Console::print(std::string_view text) {
    if (text.empty()) return;
    const int room = consoleColumns - column_ + 1;
    // At column 75 there is room for 6 characters, so a text of 7 starts on the next row. At
    // column 81 the room is 0 and the pending wrap happens here.
    if (column_ != 1 && static_cast<int>(text.size()) > room) lineEnd();
    // A row's worth at a time: this is the inner loop of every redraw.
    const Cell pen{0, static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
    while (!text.empty()) {
        // Brings column_ back within 1-80 before it indexes a cell; texts longer than a row come
        // through here again.
        wrapPastTheLastColumn();
        const std::size_t fit = std::min(text.size(), static_cast<std::size_t>(consoleColumns - column_ + 1));
        Cell* cell = &pages_[active_][row_ - 1][column_ - 1];
        for (std::size_t i = 0; i < fit; ++i) {
            cell[i] = pen;
            cell[i].ch = static_cast<std::uint8_t>(text[i]);
        }
        column_ += static_cast<int>(fit);
        text.remove_prefix(fit);
    }
    ++revision_;
}

void Console::printLine(std::string_view text) {
    print(text);
    lineEnd();
}

void Console::lineEnd() {
    advanceRow();
    ++revision_;
}

void Console::usePage(int page) {
    // Must come before active_ changes, or the old page's cursor would overwrite the new page's.
    // Colours are not saved per page.
    savedCursor_[active_] = {row_, column_};
    active_ = page == 0 ? 0 : 1;
    row_ = savedCursor_[active_][0];
    column_ = savedCursor_[active_][1];
    ++revision_;
}

std::uint8_t Console::readChar(int row, int column) const {
    const std::uint8_t ch = cell(row, column).ch;
    return ch == 0 ? ' ' : ch;
}

// Column 1 of the next row; past row 24 the window scrolls, and row 25 stays where it is.
void Console::advanceRow() {
    column_ = 1;
    // On row 25 neither branch applies, so a line end only returns to column 1.
    if (row_ == scrollBottomRow) {
        scrollWindow();
    } else if (row_ < consoleRows) {
        ++row_;
    }
}

// The cursor stays past the last column until the next character, which goes to the next row.
void Console::wrapPastTheLastColumn() {
    if (column_ > consoleColumns) advanceRow();
}

void Console::scrollWindow() {
    auto& page = pages_[active_];
    std::move(page.begin() + 1, page.begin() + scrollBottomRow, page.begin());
    const Cell blank{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
    page[scrollBottomRow - 1].fill(blank);
}

}  // namespace korvat
