// One recalculate-and-redraw pass of each calculator on the console model: F9 leaves the field,
// the loop recalculates, redraws the results and opens the same field again.
#include <benchmark/benchmark.h>

#include "screens/calculator_run.h"
#include "screens/screens.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"

namespace korvat {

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

namespace {

// One case of a sweep without a console: open a calculator, enter its five values, read the
// results. `typed` enters them as text (rounded as the screen rounds), otherwise as numbers.
void headlessCase(benchmark::State& state, CalculatorKind kind, bool typed) {
    const auto& fields = calculatorFields(kind);
    const DesignValues start;
    const char* texts[] = {"50", "4.5", "0.0625", "0.0014", "1000"};
    int n = 0;
    for (auto _ : state) {
        CalculatorRun run(kind, start);
        for (int i = 0; i < calculatorFieldCount; ++i) {
            if (typed) {
                run.enter(i, texts[i]);
            } else {
                const double value = start.*fields[static_cast<std::size_t>(i)].value;
                run.enterValue(i, value * (1 + (n % 7) * 0.01));
            }
        }
        benchmark::DoNotOptimize(run.results());
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(headlessCase, analyzeMicrostripValues, CalculatorKind::analyzeMicrostrip, false);
BENCHMARK_CAPTURE(headlessCase, designStriplineValues, CalculatorKind::designStripline, false);
BENCHMARK_CAPTURE(headlessCase, analyzeMicrostripTyped, CalculatorKind::analyzeMicrostrip, true);

}  // namespace

}  // namespace korvat
