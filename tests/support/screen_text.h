#pragma once
// Reading the console model back in tests.

#include <string>

#include "platform/console.h"

// Row text of the active page with trailing blanks removed.
std::string rowText(const Console& console, int row);
// The text shown from a column on, length characters.
std::string textAt(const Console& console, int row, int column, int length);
