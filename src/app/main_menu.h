#pragma once
#include "platform/devices.h"

// Runs the main menu until the user presses Q or Esc; the line values live for this call.
void mainMenu(Devices& devices);
