#pragma once
// The four calculators. runCalculator(devices, values, analyzeMicrostrip) returns when the user
// leaves it with Esc; the line values it changed stay changed for the next one.

#include "screens/calculator.h"

extern const Calculator analyzeMicrostrip;
extern const Calculator designMicrostrip;
extern const Calculator analyzeStripline;
extern const Calculator designStripline;
