// One call of each line model on the start-up values; the screens run one per recalculation.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "models/microstrip.h"
#include "models/stripline.h"

namespace {

constexpr double er = 4.8;
constexpr double f = 1;
constexpr double h = 0.0625;
constexpr double t = 0.001;

void BM_MicrostripAnalysis(benchmark::State& state) {
    double W = 0.1;
    double z0 = 0;
    double effectiveEr = 0;
    double wavelength = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(W);
        microstripAnalysis(f, z0, h, t, W, er, effectiveEr, wavelength);
        benchmark::DoNotOptimize(z0);
        benchmark::DoNotOptimize(effectiveEr);
        benchmark::DoNotOptimize(wavelength);
    }
}
BENCHMARK(BM_MicrostripAnalysis);

void BM_MicrostripSynthesis(benchmark::State& state) {
    double z0 = 50;
    double W = 0;
    double effectiveEr = 0;
    double wavelength = 0;
    std::int16_t warningCode = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(z0);
        microstripSynthesis(f, z0, h, t, W, er, effectiveEr, wavelength, warningCode);
        benchmark::DoNotOptimize(W);
        benchmark::DoNotOptimize(effectiveEr);
        benchmark::DoNotOptimize(wavelength);
        benchmark::DoNotOptimize(warningCode);
    }
}
BENCHMARK(BM_MicrostripSynthesis);

// A negative width makes the impedance formula fault in both evaluations: the cost of the trap.
void BM_MicrostripAnalysisFaulting(benchmark::State& state) {
    double W = -0.1;
    double z0 = 0;
    double effectiveEr = 0;
    double wavelength = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(W);
        microstripAnalysis(f, z0, h, t, W, er, effectiveEr, wavelength);
        benchmark::DoNotOptimize(z0);
    }
}
BENCHMARK(BM_MicrostripAnalysisFaulting);

void BM_StriplineAnalysis(benchmark::State& state) {
    double W = 0.1;
    double z0 = 0;
    double wavelength = 0;
    std::int16_t warningCode = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(W);
        striplineAnalysis(f, z0, h, t, W, er, wavelength, warningCode);
        benchmark::DoNotOptimize(z0);
        benchmark::DoNotOptimize(wavelength);
        benchmark::DoNotOptimize(warningCode);
    }
}
BENCHMARK(BM_StriplineAnalysis);

void BM_StriplineSynthesis(benchmark::State& state) {
    double z0 = 75;  // takes the narrow-strip inversion
    double W = 0;
    double wavelength = 0;
    std::int16_t warningCode = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(z0);
        striplineSynthesis(f, z0, h, t, W, er, wavelength, warningCode);
        benchmark::DoNotOptimize(W);
        benchmark::DoNotOptimize(wavelength);
        benchmark::DoNotOptimize(warningCode);
    }
}
BENCHMARK(BM_StriplineSynthesis);

}  // namespace
