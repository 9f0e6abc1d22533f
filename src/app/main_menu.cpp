#include "app/main_menu.h"

#include <array>
#include <string_view>

#include "app/title_panel.h"
#include "screens/screens.h"

namespace korvat {

namespace {

constexpr int menuColumn = 14;
constexpr int firstMenuRow = 7;
constexpr int titleRow = 1;
constexpr int titleColumn = 26;

// Empty entries only move to the next row, so the panel's cells there stay.
constexpr std::array<std::string_view, 7> menuLines = {
    "(1)     Analyze Microstrip", "(2)     Design Microstrip", "",
    "(3)     Analyze Stripline",  "(4)     Design Stripline",  "",
    "(Q)     Exit Program",
};

// The title panel clears the screen first.
void drawMenu(Console& console) {
    showTitlePanel(console);
    console.setColour(palette::brightText);
    console.locate(titleRow, titleColumn);
    console.printLine("Transmission Line Calculator");
    console.setColour(palette::normalText);
    console.locate(firstMenuRow, menuColumn);
    for (std::string_view line : menuLines) {
        console.locate(console.cursorRow(), menuColumn);
        if (!line.empty()) console.print(line);
        console.lineEnd();
    }
}

// Waits for 1-4, Q or Esc; everything else, extended keys included, is ignored without a redraw.
char waitForChoice(Keyboard& keyboard) {
    for (;;) {
        const Key key = keyboard.waitKey();
        if (key.isExtended()) continue;
        char c = static_cast<char>(key.ch);
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if ((c >= '1' && c <= '4') || c == 'Q' || key.ch == keyEsc) return c;
    }
}

}  // namespace

void mainMenu(Devices& devices) {
    DesignValues values;
    for (;;) {
        drawMenu(devices.console);
        const char choice = waitForChoice(devices.keyboard);
        if (choice < '1' || choice > '4') return;  // Q or Esc ends the program
        // Keys 1 to 4 in the order of the calculators.
        runCalculator(devices, values, calculatorKinds[static_cast<std::size_t>(choice - '1')]);
    }
}

}  // namespace korvat
