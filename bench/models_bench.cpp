// One call of each line model on the start-up values; the screens run one per recalculation.

#include <benchmark/benchmark.h>

#include "models/microstrip.h"
#include "models/stripline.h"

namespace korvat {

namespace {

constexpr double er = 4.8;
constexpr double f = 1;
constexpr double h = 0.0625;
constexpr double t = 0.001;

void BM_MicrostripAnalysis(benchmark::State& state) {
    double W = 0.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(W);
        benchmark::DoNotOptimize(microstripAnalysis({.f = f, .h = h, .t = t, .W = W, .er = er}, {}));
    }
}
BENCHMARK(BM_MicrostripAnalysis);

void BM_MicrostripSynthesis(benchmark::State& state) {
    double z0 = 50;
    for (auto _ : state) {
        benchmark::DoNotOptimize(z0);
        benchmark::DoNotOptimize(microstripSynthesis({.f = f, .z0 = z0, .h = h, .t = t, .er = er}, {}));
    }
}
BENCHMARK(BM_MicrostripSynthesis);

// A negative width makes the impedance formula fault in both evaluations: the cost of the trap.
void BM_MicrostripAnalysisFaulting(benchmark::State& state) {
    double W = -0.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(W);
        benchmark::DoNotOptimize(microstripAnalysis({.f = f, .h = h, .t = t, .W = W, .er = er}, {}));
    }
}
BENCHMARK(BM_MicrostripAnalysisFaulting);

void BM_StriplineAnalysis(benchmark::State& state) {
    double W = 0.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(W);
        benchmark::DoNotOptimize(striplineAnalysis({.f = f, .h = h, .t = t, .W = W, .er = er}, {}));
    }
}
BENCHMARK(BM_StriplineAnalysis);

void BM_StriplineSynthesis(benchmark::State& state) {
    double z0 = 75;  // takes the narrow-strip inversion
    for (auto _ : state) {
        benchmark::DoNotOptimize(z0);
        benchmark::DoNotOptimize(striplineSynthesis({.f = f, .z0 = z0, .h = h, .t = t, .er = er}, {}));
    }
}
BENCHMARK(BM_StriplineSynthesis);

}  // namespace

}  // namespace korvat
