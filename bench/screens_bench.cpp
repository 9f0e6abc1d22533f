// One recalculate-and-redraw pass of each calculator on the console model: F9 leaves the field,
// the loop recalculates, redraws the results and opens the same field again.
#include <benchmark/benchmark.h>

#include "screens/screens.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"

namespace {

using Screen = CalculatorKind;

void recalculationPass(benchmark::State& state, Screen screen) {
    constexpr int passesPerVisit = 1000;
    Console console;
    FixedClock clock{ClockReading{}};
    PrintFile printFile{"/nonexistent-directory"};
    for (auto _ : state) {
        state.PauseTiming();
        ScriptedKeyboard keyboard;
        for (int i = 0; i < passesPerVisit; ++i) keyboard.press(scan::f9);
        Devices devices{console, keyboard, clock, printFile};
        DesignValues values;
        state.ResumeTiming();
        try {
            runCalculator(devices, values, screen);
        } catch (const EndOfScript&) {
        }
    }
    state.SetItemsProcessed(state.iterations() * passesPerVisit);
}

BENCHMARK_CAPTURE(recalculationPass, analyzeMicrostrip, CalculatorKind::analyzeMicrostrip);
BENCHMARK_CAPTURE(recalculationPass, designMicrostrip, CalculatorKind::designMicrostrip);
BENCHMARK_CAPTURE(recalculationPass, analyzeStripline, CalculatorKind::analyzeStripline);
BENCHMARK_CAPTURE(recalculationPass, designStripline, CalculatorKind::designStripline);

}  // namespace
