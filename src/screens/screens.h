#pragma once
// The four calculators on the screen. runCalculator(devices, values,
// CalculatorKind::analyzeMicrostrip) returns when the user leaves it with Esc; the line values
// it changed stay changed for the next one.

#include "platform/devices.h"
#include "screens/calculator_run.h"
#include "screens/design_values.h"

namespace korvat {

void runCalculator(Devices& devices, DesignValues& values, CalculatorKind kind);

}  // namespace korvat
