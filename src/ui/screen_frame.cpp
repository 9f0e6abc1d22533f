#include "ui/screen_frame.h"

#include <array>
#include <cmath>
#include <string>

namespace korvat {

namespace {

constexpr std::array<std::string_view, 3> legendLines = {
    "Press F9 to Calc and Stay on the Same Line",
    "Press F10 to Save These Results to a File",
    "Press Esc to Exit to the Main Menu",
};
constexpr int firstLegendRow = 23;
constexpr int titleRow = 1;
constexpr int boxTopRow = 2;
constexpr int helpRow = 3;
constexpr int boxBottomRow = 4;

std::string borderLine() { return " " + std::string(78, '*'); }
std::string middleLine() { return " *" + std::string(76, ' ') + "*"; }

// The title with its two blanks is centred with ties to even: 17 characters -> 30.5 -> 30.
int titleColumn(std::string_view title) {
    return static_cast<int>(std::nearbyint(40.0 - static_cast<double>(title.size() + 2) / 2.0));
}

// Help texts start at 40 minus half their length, rounded down: 45 characters -> 18.
int helpColumn(std::string_view text) { return 40 - static_cast<int>(text.size() / 2); }

}  // namespace

void showTitleAndHelpBox(Console& console, std::string_view helpText, std::string_view screenTitle) {
    // The middle line goes first of all, so a shorter help text never shows the rest of a longer one.
    console.locate(boxTopRow, 1);
    console.printLine(borderLine());
    console.locate(helpRow, 1);
    console.printLine(middleLine());
    console.locate(boxBottomRow, 1);
    console.printLine(borderLine());

    console.setColour(palette::brightText);
    console.locate(titleRow, titleColumn(screenTitle));
    console.print(" " + std::string(screenTitle) + " ");
    console.setColour(palette::normalText);

    if (helpText.empty()) return;
    console.locate(helpRow, helpColumn(helpText));
    console.print(helpText);
}

void showKeyLegend(Console& console, int legendColumn) {
    // No line ends: one after row 24's line would scroll the whole window up.
    int row = firstLegendRow;
    for (std::string_view line : legendLines) {
        console.locate(row++, legendColumn);
        console.print(line);
    }
}

}  // namespace korvat
