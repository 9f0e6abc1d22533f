#pragma once
// The fixed frame of a calculator screen: the title on row 1, the asterisk box on rows 2-4 with
// the help text of the field being edited, and the three-line key legend on rows 23-25.
//
//   showTitleAndHelpBox(console, "The Operating Frequency in MHz", "Analyze Microstrip");
//   // row 1: " Analyze Microstrip " from column 30 in 15 on 1
//   // row 3: " *" ... "The Operating Frequency in MHz" from column 25 ... "*"
//   showKeyLegend(console, 20);   // "Press F9 ...", "Press F10 ...", "Press Esc ..." at column 20

#include <string_view>

#include "platform/console.h"

namespace korvat {

// Draws the title and the box with `helpText` centred in it (an empty text leaves it empty). The
// box is drawn in the colours in force; the procedure ends in 7 on 1 with the cursor after its
// last text.
void showTitleAndHelpBox(Console& console, std::string_view helpText, std::string_view screenTitle);

// Writes the legend lines at legendColumn of rows 23, 24 and 25, clearing nothing.
void showKeyLegend(Console& console, int legendColumn);

}  // namespace korvat
