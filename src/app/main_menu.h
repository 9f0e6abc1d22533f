#pragma once
#include "platform/devices.h"

namespace korvat {

// Runs the main menu until the user presses Q or Esc; the line values live for this call.
void mainMenu(Devices& devices);

}  // namespace korvat
