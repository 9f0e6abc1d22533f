#include "app/title_panel.h"

#include <array>
#include <string>
#include <string_view>

#include "app/version.h"

namespace korvat {

namespace {

// Written as one run from row 10: the last line ends scroll the window, leaving the panel on
// rows 7 to 23. An empty entry is a line end alone.
constexpr std::array<std::string_view, 17> panelRun = {
    "Veltrona",
    "RF System Consultants",
    "",
    "Darvenholt",
    "info@veltrona.example",
    "(555) 555-0142",
    "",
    "Wireless Design",
    "RF System Analysis",
    "Receivers",
    "Transmitters",
    "Frequency Synthesizers",
    "Modulators",
    "RF Modems",
    "DSP",
    "Spread Spectrum",
    "Your System",
};

constexpr std::array<std::string_view, 2> dateLines = {"10-21-2001", "11-03-1986"};

constexpr int panelColumn = 56;
constexpr int panelRow = 10;
constexpr int versionRow = 1;
constexpr int versionColumn = 69;

}  // namespace

void showTitlePanel(Console& console) {
    console.setColour(palette::normalText);
    console.cls();
    console.locate(panelRow, panelColumn);
    for (std::size_t i = 0; i < panelRun.size(); ++i) {
        const std::string_view line = panelRun[i];
        if (line.empty()) {
            console.lineEnd();
            continue;
        }
        console.locate(console.cursorRow(), panelColumn);
        console.setColour(i == 0 ? palette::titlePanelName : palette::titlePanelText);
        console.printLine(line);
    }
    console.setColour(palette::normalText);
    console.locate(versionRow, versionColumn);
    console.printLine("Version " + std::string(programVersion));
    for (int row = 2; row <= 3; ++row) {
        console.locate(row, versionColumn);
        console.printLine(dateLines[row - 2]);
    }
    console.setColour(palette::normalText);
    console.locate(4, 1);
}

}  // namespace korvat
