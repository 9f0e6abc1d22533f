#pragma once
#include "platform/devices.h"
#include "screens/design_values.h"

// The four calculators. Each returns when the user leaves it with Esc; the line values it
// changed stay changed for the next one.
void analyzeMicrostripScreen(Devices& devices, DesignValues& values);
void designMicrostripScreen(Devices& devices, DesignValues& values);
void analyzeStriplineScreen(Devices& devices, DesignValues& values);
void designStriplineScreen(Devices& devices, DesignValues& values);
