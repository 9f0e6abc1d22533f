#pragma once
// The text console as a plain value: two pages of 80x25 cells of code page 437 bytes with colours,
// a cursor and the scrolling window of rows 1-24. Rows and columns are
// 1-based. The terminal backend only ever shows the visible page; everything else reads cells.
//
//   console.setColour(palette::brightText);
//   console.locate(1, 26);
//   console.printLine("Transmission Line Calculator");   // cursor now at row 2, column 1

#include <array>
#include <cstdint>
#include <string_view>

namespace korvat {

inline constexpr int consoleRows = 25;
inline constexpr int consoleColumns = 80;
inline constexpr int scrollBottomRow = 24;  // row 25 lies outside the scrolling window

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t fg = 7;  // 0-31; 16 and above blink
    std::uint8_t bg = 0;  // 0-7
    bool operator==(const Cell&) const = default;
};

using Page = std::array<std::array<Cell, consoleColumns>, consoleRows>;

// A foreground (0-31, 16 and above blink) on a background (0-7).
struct Colours {
    int foreground;
    int background;
};

// The colours the screens use, by what they are for.
namespace palette {
inline constexpr Colours normalText{7, 1};        // white on blue
inline constexpr Colours brightText{15, 1};       // titles and headings
inline constexpr Colours blinkingWarning{31, 1};  // the warning word
inline constexpr Colours greenNotice{15, 2};      // the report was appended
inline constexpr Colours redNotice{15, 4};        // the print file could not be written
inline constexpr Colours titlePanelName = brightText;
inline constexpr Colours titlePanelText = normalText;
}  // namespace palette

class Console {
public:
    void setColour(int foreground, int background);
    void setColour(Colours colours) { setColour(colours.foreground, colours.background); }
    int foreground() const { return fg_; }
    int background() const { return bg_; }

    // Rows 1-24 of the active page become blanks in the current colours; cursor to (1, 1).
    void cls();

    void locate(int row, int column);
    int cursorRow() const { return row_; }
    int cursorColumn() const;  // 1-80
    void showCursor(bool visible) { cursorVisible_ = visible; }
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorScanLines(int first, int last);
    int cursorFirstScanLine() const { return scanFirst_; }
    int cursorLastScanLine() const { return scanLast_; }

    // Write at the cursor. A text that does not fit in the rest of its row first moves to
    // column 1 of the next row, unless the cursor is already in column 1.
    void print(std::string_view text);
    void printLine(std::string_view text);  // print, then a line end
    void lineEnd();                         // column 1 of the next row; row 24 scrolls 1-24

    // Page 1 or 0 becomes the page that is written and shown; the other keeps its contents.
    void usePage(int page);
    int activePage() const { return active_; }

    // Code shown at a cell of the active page; an empty (code 0) cell reads as a blank.
    std::uint8_t readChar(int row, int column) const;
    const Cell& cell(int row, int column) const { return cellOf(active_, row, column); }
    const Cell& cellOf(int page, int row, int column) const { return pages_[page][row - 1][column - 1]; }
    const Page& visiblePage() const { return pages_[active_]; }

    // Bumped by every change that can alter what the terminal shows.
    std::uint64_t revision() const { return revision_; }

private:
    void advanceRow();
    void wrapPastTheLastColumn();
    void scrollWindow();

    std::array<Page, 2> pages_{};
    int active_ = 0;
    int row_ = 1;
    int column_ = 1;  // 81 after writing column 80: the next character wraps
    // Each page keeps its own cursor position, so coming back to page 0 finds it unchanged.
    std::array<std::array<int, 2>, 2> savedCursor_{{{1, 1}, {1, 1}}};
    int fg_ = 7;
    int bg_ = 0;
    bool cursorVisible_ = true;
    int scanFirst_ = 10;
    int scanLast_ = 12;
    std::uint64_t revision_ = 0;
};

}  // namespace korvat
