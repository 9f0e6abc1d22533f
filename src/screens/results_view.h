#pragma once
// The screens' own header: the results block and its warnings, as texts and on the console.

#include <vector>

#include "platform/console.h"
#include "screens/calculator_table.h"

namespace korvat {

// Each result line's label, text and unit as the screen shows them.
std::vector<ShownResult> shownResults(const ResultsBlock& block, const DesignValues& values,
                                      const ScreenResults& results);

// Whether the warning shown turns every figure to "?".
bool resultsHidden(const ResultsBlock& block, Warning warning);

// The lines of the warning shown, after the warning word; none without one.
std::vector<std::string_view> shownWarning(const ResultsBlock& block, Warning warning);

// The heading, each line filling its row, then the warning rows cleared and the warning shown,
// if there is one.
void showResults(Console& console, const ResultsBlock& block, const DesignValues& values,
                 const ScreenResults& results);

// The last screen row a report of the calculator shows: its last result line, or the last line
// of the warning shown.
int lastImageRow(const Calculator& calculator, Warning warning);

}  // namespace korvat
