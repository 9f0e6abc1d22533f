#pragma once
#include "platform/console.h"

namespace korvat {

// Clears the screen and draws the contact panel and the version lines beside the main menu.
// Leaves the colours at 7 on 1 and the cursor at row 4, column 1.
void showTitlePanel(Console& console);

}  // namespace korvat
